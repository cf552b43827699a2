// Date texts: month lengths, validation, the two orders, slashes, today's date and the time.
#include "base/base.h"

#include "platform/plat_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The leap rule is a plain division by 4, so years 0 and 1900 both give February 29 days. A month
// outside 1 to 12 gives 0.
TEST(Dates, MonthLengths) {
    EXPECT_EQ(DATJOURSMOIS(2, 0), 29);
    EXPECT_EQ(DATJOURSMOIS(2, 1), 28);
    EXPECT_EQ(DATJOURSMOIS(2, 1900), 29); // every year divisible by 4
    EXPECT_EQ(DATJOURSMOIS(13, 0), 0);
    EXPECT_EQ(DATJOURSMOIS(0, 0), 0);
    const int longueurs[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(DATJOURSMOIS(m, 1), longueurs[m - 1]);
}

// The text is year, month, day in two characters each. Blanks count as zeros and are rewritten in
// place, so " 0 1 1" becomes "000101". A letter passes in the first year position but not in the
// month, and a length other than six is refused with the text unchanged.
TEST(Dates, Valid) {
    struct Cas {
        const char* texte;
        int attendu;
        const char* apres;
    } cas[] = {
        {"920230", 0, "920230"}, {"920229", 1, "920229"},   {" 0 1 1", 1, "000101"},
        {"9202", 0, "9202"},     {"9202011", 0, "9202011"}, {"92020", 0, "92020"},
        {"921301", 0, "921301"}, {"920100", 0, "920100"},   {"930229", 0, "930229"},
        {"a20101", 1, "a20101"}, {"92a101", 0, "92a101"},   {"991231", 1, "991231"},
    };
    for (const auto& c : cas) {
        // DATVALIDE may rewrite its argument, so each case works on its own copy.
        char t[16];
        std::strcpy(t, c.texte);
        EXPECT_EQ(DATVALIDE(t), c.attendu) << c.texte;
        EXPECT_STREQ(t, c.apres);
    }
}

// The swap exchanges the first and last pairs and leaves the middle one, so doing it twice
// restores the text. Empty and short texts pass through unchanged. The buffers hold 9 bytes
// because the slashes lengthen six characters to eight, plus the terminator.
TEST(Dates, SwapSlashes) {
    char t[9] = "311299";
    DATPERMUTER(t);
    EXPECT_STREQ(t, "991231");
    DATPERMUTER(t);
    EXPECT_STREQ(t, "311299");
    char vide[9] = "";
    DATPERMUTER(vide);
    DATBARRES(vide);
    DATSANSBARRES(vide);
    EXPECT_STREQ(vide, "");
    char court[9] = "123";
    DATPERMUTER(court);
    EXPECT_STREQ(court, "123");
    DATBARRES(court);
    EXPECT_STREQ(court, "123");

    char b[9] = "311299";
    DATBARRES(b);
    EXPECT_STREQ(b, "31/12/99");
    DATSANSBARRES(b);
    EXPECT_STREQ(b, "311299");
}

TEST(Dates, TodayAndTime) {
    plat::clockSetVirtual(true);
    plat::DateTime fixe{};
    fixe.year = 2007;
    fixe.month = 3;
    fixe.day = 9;
    fixe.weekday = 5;
    plat::clockSetDate(&fixe);
    char t[9];
    DATTEXTE(t);
    EXPECT_STREQ(t, "09/03/07");
    char j[4];
    DATJOUR(j);
    EXPECT_STREQ(j, "Ven");
    plat::clockSetDate(nullptr);

    // The time of day is that of the tick count: move the virtual clock to 01:02:03.
    uint32_t cible = static_cast<uint32_t>((3600 + 2 * 60 + 3) * plat::kTicksPerSecond) + 1;
    const uint32_t jour = 0x1800B0;
    // Adding a full day before subtracting keeps the unsigned difference from wrapping when the
    // target is already past: from tick 150 to tick 100, the clock advances by a day less 50
    // ticks. The extra tick in the target makes up for any fraction the cast dropped, which could
    // leave the time one second short.
    plat::clockAdvance((cible + jour - plat::clockTicks()) % jour);
    char h[9];
    DATHEURE(h);
    EXPECT_STREQ(h, "01:02:03");
}

} // namespace

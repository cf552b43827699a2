// Numbers: reading and writing decimal texts in 16 bits, bounds and intervals.
#include "base/base.h"

#include <gtest/gtest.h>

namespace {

// Digits accumulate modulo 65536 and the result is taken as signed: 70000 leaves 4464, 60000 gives
// -5536 and 99999999999 leaves E7FFh, which is -6145. Only a "-" may come before the digits, and
// reading stops at the first other character.
TEST(Numbers, Read) {
    struct Cas {
        const char* texte;
        int attendu;
    } cas[] = {
        {"-12", -12},
        {"007", 7},
        {"65536", 0},
        {"70000", 4464},
        {" 5", 0},
        {"+5", 0},
        {"", 0},
        {"12ab", 12},
        {"-", 0},
        {"32767", 32767},
        {"-32768", -32768},
        {"60000", static_cast<int16_t>(60000)},
        {"99999999999", static_cast<int16_t>(static_cast<uint32_t>(99999999999ull))},
        {"--1", 0},
    };
    for (const auto& c : cas) EXPECT_EQ(NUMLIRE(c.texte), c.attendu) << '"' << c.texte << '"';
    // The bits survive the sign, so a caller that wants 0 to 65535 casts the result back.
    EXPECT_EQ(static_cast<uint16_t>(NUMLIRE("60000")), 60000);
}

TEST(Numbers, Write) {
    struct Cas {
        int16_t valeur;
        const char* attendu;
    } cas[] = {{0, "0"},           {-5, "-5"}, {32767, "32767"},
               {-32768, "-32768"}, {10, "10"}, {-100, "-100"}};
    for (const auto& c : cas) {
        // Exactly enough for the longest text, "-32768": six characters and the NUL.
        char t[7];
        NUMECRIRE(c.valeur, t);
        EXPECT_STREQ(t, c.attendu);
    }
}

TEST(Numbers, AbsBoundsInterval) {
    EXPECT_EQ(NUMABS(-7), 7);
    EXPECT_EQ(NUMABS(7), 7);
    EXPECT_EQ(NUMBORNER(5, 10, 1), 10); // the low bound wins when the bounds are crossed
    EXPECT_EQ(NUMBORNER(50, 1, 10), 10);
    EXPECT_EQ(NUMBORNER(5, 1, 10), 5);

    // The pair is put in ascending order first, then clipped to the range: 7, 3 becomes 3, 7 and
    // then 3, 5. An interval wholly outside answers 0 and is not clipped.
    int16_t a = 7, b = 3;
    EXPECT_EQ(NUMINTERVALLE(&a, &b, 0, 5), 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    a = 8, b = 9;
    EXPECT_EQ(NUMINTERVALLE(&a, &b, 0, 5), 0);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 9);
    a = -3, b = 2;
    EXPECT_EQ(NUMINTERVALLE(&a, &b, 0, 5), 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    a = 5, b = -2;
    EXPECT_EQ(NUMINTERVALLE(&a, &b, 10, 20), 0);
    EXPECT_EQ(a, -2); // swapped, then left so
    EXPECT_EQ(b, 5);
}

} // namespace

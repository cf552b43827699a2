// Field formats: numbers, dates and texts, shown and application forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screens/formats.h"

namespace {

// Runs tables of inputs through CHAFMTAFF, which makes the shown form, and CHAFMTAPP, which makes
// the application form. aff() and app() each copy an entry to a buffer, have it rewritten in place
// and return it. The first format byte selects number, date or text, and the meaning of the others
// depends on it.
struct Cas {
    const char* entree;
    uint8_t format[4];
    int16_t largeur;
    const char* attendu;
};

std::string aff(const Cas& c) {
    char tampon[128] = {};
    std::strcpy(tampon, c.entree);
    CHAFMTAFF(tampon, c.format, c.largeur);
    return tampon;
}

std::string app(const Cas& c) {
    char tampon[128] = {};
    std::strcpy(tampon, c.entree);
    CHAFMTAPP(tampon, c.format, c.largeur);
    return tampon;
}

TEST(FormatNombre, Normalises) {
    // After 'N' come a byte that drops the minus sign when 1, the largest count of integer digits,
    // and the decimals, 255 keeping those typed. Extra decimals are cut, not rounded: 12.99 with 0
    // gives 12.
    const Cas cas[] = {
        {"  -0012,5", {'N', 0, 5, 2}, 10, "-12,50"},
        {"  -0012,5", {'N', 1, 5, 2}, 10, "12,50"},
        {"+7", {'N', 0, 5, 2}, 10, "7.00"},
        {".5", {'N', 0, 5, 2}, 10, "0.50"},
        {"000", {'N', 0, 5, 2}, 10, "0.00"},
        {"abc", {'N', 0, 5, 2}, 10, ""},
        {"-", {'N', 0, 5, 2}, 10, ""},
        {"- ", {'N', 0, 5, 2}, 10, ""},
        {"   ", {'N', 0, 5, 2}, 10, ""},
        {"123456", {'N', 0, 5, 2}, 10, ""},
        {"12.345", {'N', 0, 5, 2}, 10, "12.34"},
        {"12.99", {'N', 0, 5, 0}, 10, "12"},
        {"12.345", {'N', 0, 5, 255}, 10, "12.345"},
        {"12", {'N', 0, 5, 255}, 10, "12"},
        {"12.", {'N', 0, 5, 255}, 10, "12"},
        {"1 234", {'N', 0, 5, 2}, 10, "1.00"},
        {"12345.67", {'N', 0, 5, 2}, 6, "12345."}, // the result is cut to the width
        {"12345.67", {'N', 0, 5, 2}, 4, "1234"},   // the text is cut first: "1234.00", cut again
    };
    for (const Cas& c : cas) EXPECT_EQ(aff(c), c.attendu) << c.entree;
}

TEST(FormatNombre, TextOf81CharactersOrMoreGivesAnEmptyResult) {
    std::string quatreVingt(80, '1'), long81(81, '1');
    char tampon[200];
    // 255 digits and a width of 150 keep the other two limits out of the way, so only the length
    // decides.
    uint8_t f[4] = {'N', 0, 255, 0};
    std::strcpy(tampon, quatreVingt.c_str());
    CHAFMTAFF(tampon, f, 150);
    EXPECT_EQ(std::string(tampon), quatreVingt);
    std::strcpy(tampon, long81.c_str());
    CHAFMTAFF(tampon, f, 150);
    EXPECT_STREQ(tampon, "");
}

TEST(FormatNombre, ApplicationFormIsTheShownForm) {
    Cas c{"  -0012,5", {'N', 0, 5, 2}, 10, ""};
    EXPECT_EQ(app(c), "-12,50");
}

TEST(FormatDate, ShownForm) {
    // Blanks count as zeros, and a rejected date gives the empty mask: 29/02 passes for 92 but not
    // for 91, no leap year. Width 6 cannot hold the mask's eight characters, so the result is
    // empty.
    const Cas cas[] = {
        {"050391", {'D'}, 8, "05/03/91"},
        {" 5 391", {'D'}, 8, "05/03/91"},
        {"290292", {'D'}, 8, "29/02/92"},
        {"290291", {'D'}, 8, "  /  /  "},
        {"", {'D'}, 8, "  /  /  "},
        {"310491", {'D'}, 8, "  /  /  "},
        {"05/03/91", {'D'}, 8, "  /  /  "},
        {"050391", {'D'}, 6, ""},
        {"0503912345", {'D'}, 10, "05/03/91"},
    };
    for (const Cas& c : cas) EXPECT_EQ(aff(c), c.attendu) << c.entree << " " << c.largeur;
}

TEST(FormatDate, ApplicationForm) {
    // Here a rejected date gives an empty string, not the mask, and the text must be exactly eight
    // characters: seven or eleven are refused.
    const Cas cas[] = {
        {"05/03/91", {'D'}, 8, "050391"},
        {" 5/ 3/91", {'D'}, 8, "050391"},
        {"  /  /  ", {'D'}, 8, ""},
        {"31/04/91", {'D'}, 8, ""},
        {"", {'D'}, 8, ""},
        {"05/03/9", {'D'}, 8, ""},
        {"05/03/91xyz", {'D'}, 12, ""},
    };
    for (const Cas& c : cas) EXPECT_EQ(app(c), c.attendu) << c.entree;
}

TEST(FormatTexte, FoldsAndFilters) {
    // With 3 the accents are folded before the filter runs, so the letters survive as E; with 2
    // the accented bytes are dropped.
    const Cas cas[] = {
        {"\x82l\x8Ave 3b", {'T', 1}, 20, "ELEVE 3B"},
        {"\x82l\x8Ave 3b", {'T', 3}, 20, "ELEVE3B"},
        {"\x82l\x8Ave 3b", {'T', 2}, 20, "lve3b"},
        {"\x82l\x8Ave 3b", {'T', 0}, 20, "\x82l\x8Ave 3b"},
        {"abcdef", {'T', 0}, 3, "abc"},
    };
    for (const Cas& c : cas) EXPECT_EQ(aff(c), c.attendu) << c.entree;
    Cas inchange{"abc d\x82", {'T', 3}, 20, ""};
    EXPECT_EQ(app(inchange), "abc d\x82");
}

TEST(FormatInconnu, LeavesTheTextCutToTheWidth) {
    Cas c{"abcdef", {'Q'}, 4, ""};
    EXPECT_EQ(aff(c), "abcd");
    EXPECT_EQ(app(c), "abcdef");
}

} // namespace

// Widgets: frames in their styles, variants and drivers, buttons, input fields, lists, icons,
// selection marks, title bars and palettes, as exact driver calls and pixels.
#include <cstring>

#include "affichage_fixture.h"

namespace afftest {
namespace {

using Appels = std::vector<std::string>;

class Widgets : public AffTest {
  protected:
    void SetUp() override {
        AffTest::SetUp();
        ASSERT_EQ(MMINI(20000, 0, 0, 200, 0, 0, 0, ""), 1);
    }
    // An MM object holding the given bytes.
    static int16_t objet(const std::vector<uint8_t>& octets) {
        int16_t n = mmcre(uint16_t(octets.size()), 0);
        EXPECT_GT(n, 0);
        mmdebut();
        EXPECT_TRUE(mmuti(n));
        std::memcpy(mmAdresses[n], octets.data(), octets.size());
        mmmodif(n);
        mmfin();
        return n;
    }
    // A one-plane strip of 11 icons of cell height h; icon k's rows all hold the byte k + 1.
    static int16_t bande(int h) {
        std::vector<uint8_t> o = {0, 0, 2, 0, uint8_t(11 * h), 0, 1, 0};
        for (int k = 0; k < 11; ++k)
            for (int r = 0; r < 2 * h; ++r) o.push_back(uint8_t(k + 1));
        return objet(o);
    }
};

TEST_F(Widgets, RaisedDoubleFrameOnEga) {
    charger("EGA");
    AFFCADRE(5, 5, 75, 23, 1, 1, 0, 0);
    EXPECT_EQ(appels(), (Appels{"l(8,40,287,607,287)", "l(8,607,60,607,287)", "l(15,40,60,607,60)",
                                "l(15,40,60,40,287)", "l(8,41,286,606,286)", "l(8,606,61,606,286)",
                                "l(15,41,61,606,61)", "l(15,41,61,41,286)"}));
    struct Point {
        int x, y, c;
    } const points[] = {{40, 60, 15},  {607, 60, 15}, {40, 287, 15}, {607, 287, 8}, {300, 287, 8},
                        {607, 100, 8}, {41, 61, 15},  {606, 286, 8}, {606, 61, 15}, {42, 62, 0}};
    for (const Point& p : points) EXPECT_EQ(pixel(p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST_F(Widgets, MonochromeDriversDrawAnOutlineThenRelief) {
    for (const char* p : {"CGA", "HER"}) {
        SCOPED_TRACE(p);
        charger(p);
        int h = affEtat.hauteurCellule;
        int y0 = 5 * h, y1 = 23 * h + h - 1;
        AFFCADRE(5, 5, 75, 23, 1, 1, 0, 0);
        auto l = [](int c, int a, int b, int d, int e) {
            return "l(" + std::to_string(c) + "," + std::to_string(a) + "," + std::to_string(b) +
                   "," + std::to_string(d) + "," + std::to_string(e) + ")";
        };
        EXPECT_EQ(appels(), (Appels{l(0, 40, y0, 40, y1), l(0, 40, y1, 607, y1),
                                    l(0, 607, y0, 607, y1), l(0, 40, y0, 607, y0),
                                    l(0, 41, y1 - 1, 606, y1 - 1), l(0, 606, y0 + 1, 606, y1 - 1),
                                    l(7, 41, y0 + 1, 606, y0 + 1), l(7, 41, y0 + 1, 41, y1 - 1)}));
        // Monochrome: every colour but 0 is white.
        EXPECT_EQ(pixel(100, y0 + 1), 15);
        EXPECT_EQ(pixel(100, y0), 0);
        AFFFIN();
    }
}

TEST_F(Widgets, FrameStylesAndVariants) {
    charger("EGA");
    struct Cas {
        uint8_t style;
        int8_t variante;
        Appels attendu;
    } const cas[] = {
        // Sunken double along the inner edges: widened by one pixel, deeper shadow top and left.
        {0,
         -1,
         {"l(15,13,37,25,37)", "l(15,25,22,25,37)", "l(8,13,22,25,22)", "l(8,13,22,13,37)",
          "l(8,14,23,24,23)", "l(8,14,23,14,36)"}},
        {2, 0, {"l(15,13,40,26,40)", "l(15,26,19,26,40)", "l(8,13,19,26,19)", "l(8,13,19,13,40)"}},
        {3, 1, {"l(8,8,47,31,47)", "l(8,31,12,31,47)", "l(15,8,12,31,12)", "l(15,8,12,8,47)"}},
        {6,
         0,
         {"l(8,13,40,26,40)", "l(8,26,19,26,40)", "l(8,13,19,26,19)", "l(8,13,19,13,40)",
          "l(8,14,39,25,39)", "l(8,25,20,25,39)", "l(8,14,20,25,20)", "l(8,14,20,14,39)"}},
        {4, 0, {"l(8,13,19,13,40)", "l(8,13,40,26,40)", "l(8,26,19,26,40)", "l(8,13,19,26,19)"}},
        {9, 0, {"l(8,13,19,13,40)", "l(8,13,40,26,40)", "l(8,26,19,26,40)", "l(8,13,19,26,19)"}},
        {5, 0, {}},
        // A variant byte of 255 is -1; styles 4 and 5 are not widened.
        {4,
         int8_t(255),
         {"l(8,14,23,14,36)", "l(8,14,36,24,36)", "l(8,24,23,24,36)", "l(8,14,23,24,23)"}},
    };
    for (const Cas& c : cas) {
        vider();
        AFFCADRE(1, 1, 3, 3, c.style, c.variante, 0, 0);
        EXPECT_EQ(appels(), c.attendu) << int(c.style) << "/" << int(c.variante);
    }
    // The fill comes first, over the frame's rectangle.
    vider();
    AFFCADRE(1, 1, 3, 3, 5, 1, 6, 1);
    EXPECT_EQ(appels(), (Appels{"r(6,12,1,36,2)", "l(6,24,12,24,47)", "l(6,25,12,25,47)",
                                "l(6,26,12,26,47)", "l(6,27,12,27,47)", "l(6,28,12,28,47)",
                                "l(6,29,12,29,47)", "l(6,30,12,30,47)", "l(6,31,12,31,47)"}));
}

TEST_F(Widgets, FramePlacementFollowsTheDriver) {
    struct Cas {
        const char* pilote;
        int8_t variante;
        const char* premier; // the bottom edge of a style 3 frame over cells (1,1)-(3,3)
    } const cas[] = {{"VGA", 1, "l(0,8,63,31,63)"},
                     {"VG2", 0, "l(0,13,47,26,47)"},
                     {"EG2", -1, "l(8,14,30,24,30)"},
                     {"HER", 0, "l(0,13,33,26,33)"},
                     {"CGA", -1, "l(0,14,24,24,24)"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pilote);
        charger(c.pilote);
        AFFCADRE(1, 1, 3, 3, 4, c.variante, 0, 0);
        ASSERT_FALSE(appels().empty());
        EXPECT_EQ(appels()[1], c.premier);
        AFFFIN();
    }
}

TEST_F(Widgets, PressedButtonIsSunkenWithoutBrightBits) {
    charger("EGA");
    affOrigine = {10, 4, 5, 70, 20};
    AFFBOUTON(2, 1, 10, 3, 0, 17, 0, "OK");
    auto a = appels();
    ASSERT_FALSE(a.empty());
    // Face 0Bh becomes 3, attribute B0h becomes 30h, the driver receives style 1.
    EXPECT_EQ(a.front().substr(0, 4), "l(3,");
    EXPECT_NE(std::find(a.begin(), a.end(), "a(7,16,\"OK\",2,48,1,0)"), a.end());
    // Sunken: the first relief line (bottom edge) is light.
    size_t i = 0;
    while (i < a.size() && a[i].substr(0, 4) == "l(3,") ++i;
    while (i < a.size() && a[i][0] == 'r') ++i;
    while (i < a.size() && a[i].substr(0, 4) == "l(3,") ++i;
    ASSERT_LT(i, a.size());
    EXPECT_EQ(a[i].substr(0, 5), "l(15,");
    // Released: face 0Bh, attribute B0h, style 0, raised.
    vider();
    AFFBOUTON(2, 1, 10, 3, 0, 0, 0, "OK");
    a = appels();
    EXPECT_EQ(a.front().substr(0, 5), "l(11,");
    EXPECT_NE(std::find(a.begin(), a.end(), "a(7,16,\"OK\",2,176,0,0)"), a.end());
    // Variant -1: single frame, drawn again after the label.
    vider();
    AFFBOUTON(0, 0, 4, 1, 1, 0, -1, "ANNULER");
    a = appels();
    auto texte = std::find(a.begin(), a.end(), "a(5,10,\"ANNU\",4,160,0,0)");
    ASSERT_NE(texte, a.end());
    EXPECT_EQ(a.end() - texte - 1, 4); // the frame's four lines again
}

TEST_F(Widgets, InputFields) {
    charger("EGA");
    AFFSAISIE(0, 0, 10, 3, 0, 6, 0x08, "ABC");
    auto a = appels();
    // The frame (sunken, inner edges) around columns 0-9, rows 0-2; then the margin line in the
    // background colour; then 5 blanks and the text in columns 1-8 of row 1.
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.front(), "l(15,5,25,73,25)");
    EXPECT_EQ(a[a.size() - 2], "l(7,7,12,7,23)");
    EXPECT_EQ(a.back(), "a(1,1,\"     ABC\",8,112,0,0)");
    struct Cas {
        int16_t largeur;
        uint8_t style;
        const char* texte;
        const char* attendu;
    } const cas[] = {{6, 0x00, "AB", "a(4,2,\"AB    \",6,112,0,0)"},
                     {6, 0x10, "AB", "a(4,2,\"  AB  \",6,112,0,0)"},
                     {6, 0x14, "ABCDEFGH", "a(4,2,\"ABCDEF\",6,112,4,0)"},
                     {6, 0x18, "AB", "a(4,2,\"      \",6,112,0,0)"},
                     {5, 0x08, "AB", "a(4,2,\"   AB\",5,112,0,0)"}};
    for (const Cas& c : cas) {
        vider();
        AFFSAISIE(2, 4, c.largeur, 1, 0x80, 0, c.style, c.texte);
        EXPECT_EQ(appels(), Appels{c.attendu}) << c.texte;
    }
    vider();
    AFFSAISIE(0, 0, 81, 1, 0, 0, 0, "X");
    EXPECT_EQ(appels(), Appels{});
}

TEST_F(Widgets, ListRowsWithHighlight) {
    charger("EGA");
    const int w = 6;
    std::vector<uint8_t> contenu;
    const char* textes[] = {"UN", "DEUX", "TROIS", "QUATRE"};
    for (int i = 0; i < 4; ++i) {
        uint8_t rec[w + 2] = {};
        rec[0] = i == 1 ? 7 : 0xFF;
        std::memcpy(rec + 1, textes[i], std::strlen(textes[i]));
        contenu.insert(contenu.end(), rec, rec + w + 2);
    }
    int16_t n = objet(contenu);
    affOrigine = {0, 0, 2, 79, 28};
    AFFLISTE(1, 0, w, 4, 0, 0, 0, n, -1, 2);
    EXPECT_EQ(appels(),
              (Appels{"a(2,1,\"UN\",2,112,0,0)", "r(7,24,3,12,4)", "a(3,1,\"DEUX\",4,119,0,0)",
                      "r(7,36,5,12,2)", "a(4,1,\"TROIS\",5,7,0,0)", "r(0,48,6,12,1)",
                      "a(5,1,\"QUATRE\",6,112,0,0)"}));
    // Row 2: foreground and background exchanged, the rest in the former foreground colour.
    EXPECT_EQ(pixel(8 * 6, 48), 0);
    EXPECT_EQ(pixel(8 * 6 + 7, 59), 0);
    // One row; out-of-range rows draw nothing; no content fills the rows.
    vider();
    AFFLISTE(1, 0, w, 4, 0, 0, 0, n, 3, 2);
    EXPECT_EQ(appels(), Appels{"a(5,1,\"QUATRE\",6,112,0,0)"});
    vider();
    AFFLISTE(1, 0, w, 4, 0, 0, 0, n, 4, 2);
    AFFLISTE(1, 0, w, 4, 0, 0, 0, n, -2, 2);
    EXPECT_EQ(appels(), Appels{});
    AFFLISTE(1, 0, w, 2, 0, 0, 0, -1, -1, 1);
    EXPECT_EQ(appels(), (Appels{"r(7,24,1,12,6)", "r(0,36,1,12,6)"}));
    // A content object shorter than the rows: the rows it lacks are filled.
    vider();
    int16_t court = objet(std::vector<uint8_t>(contenu.begin(), contenu.begin() + w + 2));
    AFFLISTE(1, 0, w, 2, 0, 0, 0, court, -1, -1);
    EXPECT_EQ(appels(), (Appels{"a(2,1,\"UN\",2,112,0,0)", "r(7,24,3,12,4)", "r(7,36,1,12,6)"}));
}

TEST_F(Widgets, CheckAndChoiceItemsUseTheirIcons) {
    charger("EGA");
    affIcones = bande(12);
    affOrigine = {4, 1, 2, 70, 20};
    AFFCASE(1, 0, 10, 3, 0, 0, 0, 1, "Option");
    const auto& r = AFFENREGISTREMENT();
    ASSERT_EQ(r.size(), 13u); // 12 icon rows and the label
    EXPECT_EQ(AFFAPPELTEXTE(r.front()), "b(47,5,2,2,0)");
    EXPECT_EQ(static_cast<const uint8_t*>(r.front().adresse)[0], 2); // icon 1
    EXPECT_EQ(AFFAPPELTEXTE(r.back()), "a(3,8,\"Option\",6,112,0,0)");
    vider();
    AFFCHOIX(1, 0, 3, 1, 0, 0, 0, 1, "Sans");
    ASSERT_EQ(r.size(), 12u);                                        // no room for the label
    EXPECT_EQ(static_cast<const uint8_t*>(r.front().adresse)[0], 4); // icon 3
    // Without a strip the icon is left out.
    affIcones = 0;
    vider();
    AFFCASE(1, 0, 10, 1, 0, 0, 0, 0, "Option");
    EXPECT_EQ(appels(), Appels{"a(2,8,\"Option\",6,112,0,0)"});
}

// Icons the strip does not hold are left out, never read past the strip: an index outside the
// table, an icon beyond the strip's bytes, a strip shorter than its header, a freed strip.
TEST_F(Widgets, IconsOutsideTheStripAreLeftOut) {
    charger("EGA");
    affOrigine = {4, 1, 2, 70, 20};
    const int16_t entiere = bande(12);
    std::vector<uint8_t> o = {0, 0, 2, 0, 12, 0, 1, 0};
    o.resize(8 + 2 * 12, 1); // the first icon only: 12 rows of 2 bytes
    const int16_t courte = objet(o);
    const int16_t entete = objet({0, 0, 2, 0});
    const int16_t liberee = bande(12);
    ASSERT_EQ(mmlib(liberee), 1);
    const struct {
        int16_t bande, icone;
        size_t lignes;
    } cas[] = {
        {entiere, 0, 12}, {entiere, -1, 0}, {entiere, 11, 0}, {courte, 0, 12},
        {courte, 1, 0},   {entete, 0, 0},   {liberee, 0, 0},
    };
    for (const auto& c : cas) {
        affIcones = c.bande;
        vider();
        AFFICONE(1, 0, c.icone);
        size_t lignes = 0;
        for (const AffAppel& a : AFFENREGISTREMENT()) lignes += a.lettre == 'b';
        EXPECT_EQ(lignes, c.lignes) << c.bande << " " << c.icone;
    }
    affIcones = 0;
}

TEST_F(Widgets, TitleBarIsCutUnderTheCloseBox) {
    charger("EGA");
    affIcones = bande(12);
    affOrigine = {10, 2, 3, 30, 20};
    AFFTITRE("UN TITRE BIEN TROP LONG POUR LA FENETRE   ", 1, 0);
    const auto& r = AFFENREGISTREMENT();
    auto a = appels();
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a[0], "r(1,24,10,12,21)");
    EXPECT_EQ(a[1], "a(2,11,\"UN TITRE BIEN TROP \",19,31,0,0)");
    // The close box over the last two columns, after the text; then the relief.
    EXPECT_EQ(a[2], "b(35,29,2,2,0)");
    EXPECT_EQ(static_cast<const uint8_t*>(r[2].adresse)[0], 5);
    EXPECT_EQ(a.size(), 2 + 12 + 4u);
    EXPECT_EQ(a.back(), "l(15,80,24,80,35)");
    // Inactive: the window's background with foreground 0.
    vider();
    affIcones = 0;
    AFFTITRE("FICHE  ", 0, 1);
    EXPECT_EQ(appels()[0], "r(3,24,10,12,21)");
    EXPECT_EQ(appels()[1], "a(2,11,\"FICHE\",5,48,0,0)");
}

TEST_F(Widgets, SelectionMarksInvertAndRestore) {
    charger("VGA");
    affOrigine = {2, 1, 2, 70, 20};
    AFFMARQUES(0, 0, 3, 1);
    EXPECT_EQ(appels().size(), 4u * 5); // each block: 5 pixels wide, lines only
    EXPECT_EQ(appels()[0], "l(-1,16,32,16,40)");
    EXPECT_EQ(allumes(), 4 * 5 * 9);
    AFFMARQUES(0, 0, 3, 1);
    EXPECT_EQ(allumes(), 0);
}

TEST_F(Widgets, PalettesAndAttributes) {
    charger("CGA");
    uint8_t palette[kAffPalette];
    for (int i = 0; i < kAffPalette; ++i) palette[i] = uint8_t(i);
    palette[0] = 1;
    EXPECT_EQ(AFFPALTAILLE(), 32);
    AFFPALETTE(palette);
    EXPECT_EQ(affEtat.relief, 0); // CGA keeps its flat frames
    EXPECT_EQ(affTableCouleurs[0], 1);
    EXPECT_EQ(affTableCouleurs[30], 31);
    AFFFIN();
    charger("EGA");
    EXPECT_EQ(affEtat.relief, 1);
    palette[0] = 0;
    AFFPALETTE(palette);
    EXPECT_EQ(affEtat.relief, 0);
    // With that table entry k is k + 1: the attribute wraps at 256; indices outside read as 0.
    struct Cas {
        uint8_t avant, arriere, attendu;
    } const cas[] = {{0, 0, 0x19}, {7, 7, 0x90}, {7, 15, 0x10}, {200, 1, 0x20}, {0, 200, 0x09}};
    for (const Cas& c : cas) EXPECT_EQ(AFFATTR(c.avant, c.arriere), c.attendu);
}

TEST_F(Widgets, InactiveTextIsGreyed) {
    charger("EGA");
    AFFTEXTE(0, 0, 0, "\xDB", 0x70, 4); // a full block, style of an inactive object
    EXPECT_EQ(pixel(3, 5), 8);
    AFFTEXTE(1, 0, 0, "\xDB", 0x70, 6); // bit 1 set: not greyed
    EXPECT_EQ(pixel(11, 5), 0);
    AFFFIN();
    charger("CGA");
    AFFTEXTE(0, 0, 0, "\xDB", 0x07, 4); // monochrome: every second pixel
    EXPECT_EQ(pixel(0, 0), 15);
    EXPECT_EQ(pixel(1, 0), 0);
    EXPECT_EQ(pixel(1, 1), 15);
}

} // namespace
} // namespace afftest

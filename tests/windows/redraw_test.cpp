// Region redraw over overlapping windows: every cell drawn by its topmost window only, the
// result equal to drawing the stack from the bottom up; failures; and palettes, which redraw
// the whole screen in their new colours.
#include "fixture.h"

#include <cstring>
#include <filesystem>

namespace ecrtest {
namespace {

std::string fenetre(int col, int row, int w, int h, int fond, int titre = 0) {
    std::string s = "window col=" + std::to_string(col) + " row=" + std::to_string(row) +
                    " width=" + std::to_string(w) + " height=" + std::to_string(h) +
                    " background=" + std::to_string(fond) +
                    " current=-1 movable=1 title_flag=" + std::to_string(titre);
    if (titre) s += " title=\"Fenetre\"";
    return s + "\n";
}

// Opens a screen at absolute cells (through a file, then moved by reopening it as cells).
class RedrawTest : public EcrTest {
  protected:
    void SetUp() override {
        demarrer("VGA");
        ASSERT_EQ(PALCHARGER("VGA"), 0);
    }
    // The pixels of a rectangle of cells.
    static std::vector<uint8_t> image(int c0, int l0, int c1, int l1) {
        const plat::VideoMemory& v = plat::videoMemory();
        const int h = affEtat.hauteurCellule;
        std::vector<uint8_t> r;
        for (int y = l0 * h; y < (l1 + 1) * h; y++)
            r.insert(r.end(), v.pixels + size_t(y) * v.width + c0 * 8,
                     v.pixels + size_t(y) * v.width + (c1 + 1) * 8);
        return r;
    }
    // Draws the whole stack from the bottom up, each window clipped to itself.
    static void toutDessiner() {
        EcrPile& pile = ECRPILE();
        for (int16_t i = 0; i < pile.nombre; i++) {
            ECRLIREPILE(i, &pile.sommet);
            ECRORIGINE();
            AFFZONE(pile.sommet.gauche, pile.sommet.droite, pile.sommet.titre, pile.sommet.bas);
            ECRAFFFENETRE(pile.sommet.ecran, i == pile.nombre - 1, pile.sommet.fond);
        }
        ECRSOMMET();
        ECRZONESOMMET();
    }
};

TEST_F(RedrawTest, LShapedOverlapDrawsEachCellOnceByItsTopmostWindow) {
    // A: columns 10-39, rows 5-14; B: columns 20-49, rows 10-19 (no titles).
    int16_t a = ouvrir(fenetre(10 * 1000 / 80 - 0, 0, 30, 10, 2), false);
    ASSERT_GT(a, 0);
    EcrPile& pile = ECRPILE();
    EcrEntree ea{a, 10, 5, 5, 39, 14, 2};
    ASSERT_EQ(ECRECRIREPILE(1, &ea), 1);
    int16_t b = ouvrir(fenetre(0, 0, 30, 10, 4), false);
    EcrEntree eb{b, 20, 10, 10, 49, 19, 4};
    ASSERT_EQ(ECRECRIREPILE(2, &eb), 1);
    ECRSOMMET();

    toutDessiner();
    const std::vector<uint8_t> attendu = image(10, 5, 49, 19);
    std::memset(plat::videoMemory().pixels, 9, sizeof plat::videoMemory().pixels);

    AFFENREGISTRER(true);
    ASSERT_EQ(ECRREAFF(10, 5, 49, 19), 1);
    EXPECT_TRUE(image(10, 5, 49, 19) == attendu);
    // Fills in the colours of A (white) and B (yellow): B once, A once per rectangle it owns
    // (rows 5-9 across its width, then rows 10-14 left of B), and together with the desktop
    // exactly the cells of the area.
    int fillsA = 0, fillsB = 0;
    long cellules = 0;
    const int h = affEtat.hauteurCellule;
    for (const AffAppel& r : appels('r')) {
        if (r.mots[0] == affTableCouleurs[2]) fillsA++;
        if (r.mots[0] == affTableCouleurs[4]) fillsB++;
        cellules += long(r.mots[3] / h) * r.mots[4];
    }
    EXPECT_EQ(fillsB, 1);
    EXPECT_EQ(fillsA, 2);
    EXPECT_EQ(cellules, 40L * 15);
    EXPECT_EQ(pile.sommet.ecran, b); // the top window is current again
    EXPECT_EQ(affZone.colonne0, 20);
    EXPECT_EQ(affOrigine.gauche, 20);
}

TEST_F(RedrawTest, TitleBarIsActiveOnlyForTheTopWindow) {
    int16_t a = ouvrir(fenetre(200, 200, 30, 8, 0, 1));
    int16_t b = ouvrir(fenetre(700, 600, 30, 8, 0, 1));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EcrEntree ea{}, eb{};
    ECRLIREPILE(1, &ea);
    ECRLIREPILE(2, &eb);
    ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 1);
    EXPECT_EQ(cellule(ea.gauche + 5, ea.titre), affTableCouleurs[0]);
    EXPECT_EQ(cellule(eb.gauche + 5, eb.titre), affTableCouleurs[30] >> 4);
}

TEST_F(RedrawTest, AreaOfTheDesktopAloneDrawsOnlyTheDesktop) {
    ouvrir(fenetre(100, 100, 20, 5, 2));
    AFFENREGISTRER(true);
    ASSERT_EQ(ECRREAFF(60, 20, 70, 25), 1);
    EXPECT_EQ(AFFENREGISTREMENTTEXTES(), std::vector<std::string>{"r(3,320,60,96,11)"});
}

TEST_F(RedrawTest, ScreenThatCannotBeMadeUsableStopsTheRedraw) {
    int16_t a = ouvrir(fenetre(100, 100, 20, 5, 2));
    int16_t b = ouvrir(fenetre(600, 600, 20, 5, 4));
    EcrEntree e{};
    ECRLIREPILE(1, &e);
    e.ecran = 199; // the window's screen is gone
    ASSERT_EQ(ECRECRIREPILE(1, &e), 1);
    ASSERT_GT(a, 0);
    ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 0);
    EXPECT_EQ(ECRCODEERREUR(), 13);
    EXPECT_EQ(ECRPILE().sommet.ecran, b);
    EXPECT_EQ(affZone.colonne0, ECRPILE().sommet.gauche);
}

TEST_F(EcrTest, PaletteSearchOrderAndShortFiles) {
    auto palette = [&](const std::string& nom, uint8_t relief, uint8_t premier,
                       size_t taille = 32) {
        std::string o(taille, char(5));
        o[0] = char(relief);
        if (taille > 1) o[1] = char(premier);
        dir_.write(nom, o);
    };
    std::filesystem::create_directories("VEK3");
    std::filesystem::create_directories("REP");
    palette("EGA.PAL", 0, 9);
    EXPECT_EQ(PALCHARGER(""), 0); // the driver's name
    EXPECT_EQ(affTableCouleurs[0], 9);
    EXPECT_EQ(affEtat.relief, 0);
    palette("REP/BLEU.PAL", 1, 1);
    palette("VEK3/BLEU.PAL", 1, 2);
    ECRREPERTOIRE("REP"); // not searched
    EXPECT_EQ(PALCHARGER("BLEU"), 0);
    EXPECT_EQ(affTableCouleurs[0], 2);
    palette("BLEU.PAL", 1, 3, 31); // too short: passed over
    EXPECT_EQ(PALCHARGER("BLEU"), 0);
    EXPECT_EQ(affTableCouleurs[0], 2);
    palette("BLEU.PAL.PAL", 1, 4, 40); // the extension is added even after a "."
    EXPECT_EQ(PALCHARGER("BLEU.PAL"), 0);
    EXPECT_EQ(affTableCouleurs[0], 4);
    EXPECT_EQ(PALCHARGER("ABSENT"), 2);
    EXPECT_EQ(affTableCouleurs[0], 4);
}

TEST_F(EcrTest, PaletteKeepsTheReliefOfBlackAndWhiteDrivers) {
    redemarrer("CGA");
    std::string o(32, char(7));
    o[0] = 1;
    dir_.write("CGA.PAL", o);
    const uint8_t relief = affEtat.relief;
    EXPECT_EQ(PALCHARGER(""), 0);
    EXPECT_EQ(affEtat.relief, relief);
    EXPECT_EQ(affTableCouleurs[21], 7);
}

TEST_F(EcrTest, AppliedPaletteRedrawsTheWholeScreenOnce) {
    fichierPg("A.PG", fenetre(400, 400, 20, 5, 2));
    ASSERT_EQ(ECROUVRIR("A", 0, 1), 1);
    AFFENREGISTRER(true);
    ASSERT_EQ(PALCHARGER("EGA"), 0);
    std::vector<std::string> vu = AFFENREGISTREMENTTEXTES();
    ASSERT_GE(vu.size(), 2u);
    // The window once (it owns its rectangle), then the desktop's four rectangles around it.
    const std::string fond = "r(" + std::to_string(affTableCouleurs[7]) + ",";
    int desktop = 0;
    for (const std::string& s : vu) desktop += s.rfind(fond, 0) == 0;
    EXPECT_EQ(desktop, 4); // above, left, right and below the window
}

TEST_F(EcrTest, InstalledPalettesGiveVisibleWindowsOnEveryDriver) {
    for (const char* pilote : {"CGA", "HER", "EGA", "EG2", "VGA", "VG2"}) {
        redemarrer(pilote);
        ASSERT_EQ(PALCHARGER(""), 0) << pilote;
        // What the adapter shows: black and white ones show every colour but black as white.
        const bool mono = std::string(pilote) == "CGA" || std::string(pilote) == "HER";
        auto vu = [&](int entree) {
            const int c = entree == 30 ? affTableCouleurs[30] >> 4 : affTableCouleurs[entree];
            return mono ? (c ? 15 : 0) : c;
        };
        // Window background, desktop, text and title bar colours differ where they meet: the
        // title bar stands out from the desktop, texts from the window.
        EXPECT_NE(vu(0), vu(8)) << pilote;
        EXPECT_NE(vu(20), vu(21)) << pilote;
        EXPECT_NE(affTableCouleurs[30] >> 4, affTableCouleurs[30] & 15) << pilote;
        EXPECT_NE(vu(30), vu(7)) << pilote << ": the title bar merges into the desktop";
        EXPECT_NE(vu(0), vu(7)) << pilote << ": the window merges into the desktop";
        // On colour adapters flat entry fields (background 6) and lists of background 2 stand out
        // from the window; on black and white ones they need their frame.
        if (!mono) {
            EXPECT_NE(vu(6), vu(0)) << pilote << ": entry fields";
            EXPECT_NE(vu(2), vu(0)) << pilote << ": lists of background 2";
        }
    }
}

} // namespace
} // namespace ecrtest

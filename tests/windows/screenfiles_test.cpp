// Screen files: the search order, size limits and refused files, window placement from
// thousandths, titles at the top of the screen, a full stack, formatting of entry fields at
// opening and the drawing order of a window's records.
#include "fixture.h"

#include <filesystem>

namespace ecrtest {
namespace {

std::string fenetre(int col, int row, int w, int h, int titre, const std::string& reste = "") {
    std::string s = "window col=" + std::to_string(col) + " row=" + std::to_string(row) +
                    " width=" + std::to_string(w) + " height=" + std::to_string(h) +
                    " background=0 current=-1 movable=1 title_flag=" + std::to_string(titre);
    if (titre) s += " title=\"Titre\"";
    return s + "\n" + reste;
}

TEST_F(EcrTest, WindowIsPlacedFromThousandthsOfTheScreen) {
    redemarrer("VGA"); // 80 x 30 cells
    struct Cas {
        int col, row, w, h, titre;
        int gauche, droite, ligneTitre, haut, bas;
    } cas[] = {
        {480, 495, 40, 10, 1, 20, 59, 9, 10, 19}, // centre of the screen, title row above
        {0, 0, 90, 5, 0, 0, 89, 0, 0, 4},         // wider than the screen: column 0
        {995, 0, 10, 5, 0, 70, 79, 0, 0, 4},      // centre at 1000: against the right edge
        {0, 0, 20, 5, 1, 0, 19, 0, 1, 5},         // title at the top: content moves down
        {0, 0, 20, 5, 0, 0, 19, 0, 0, 4},
        {500, 990, 20, 6, 0, 30, 49, 24, 24, 29}, // low: against the bottom edge
    };
    for (const Cas& k : cas) {
        int16_t ecran = ouvrir(fenetre(k.col, k.row, k.w, k.h, k.titre), false);
        ASSERT_GT(ecran, 0);
        const EcrEntree& e = ECRPILE().sommet;
        EXPECT_EQ(e.gauche, k.gauche) << k.col << "," << k.row;
        EXPECT_EQ(e.droite, k.droite) << k.col << "," << k.row;
        EXPECT_EQ(e.titre, k.ligneTitre) << k.col << "," << k.row;
        EXPECT_EQ(e.haut, k.haut) << k.col << "," << k.row;
        EXPECT_EQ(e.bas, k.bas) << k.col << "," << k.row;
        // The record now holds the absolute content origin.
        mmdebut();
        mmuti(ecran);
        CHALIRE(CHAADRESSE(ecran, 0));
        EXPECT_EQ(chaObjet.colonne, k.gauche);
        EXPECT_EQ(chaObjet.ligne, k.haut);
        mmfin();
        // Opening an open screen again takes its position as cells.
        ASSERT_EQ(ECROUVRIR("", ecran, 0), 1);
        EXPECT_EQ(ECRPILE().sommet.gauche, k.gauche);
    }
    EXPECT_EQ(affZone.colonne0, ECRPILE().sommet.gauche); // clip on the new top window
}

TEST_F(EcrTest, ScreenFilesAreSearchedInTheKernelsOrder) {
    std::filesystem::create_directories("REP");
    std::filesystem::create_directories("VEK3");
    fichierPg("VEK3/LOIN.PG", fenetre(0, 0, 11, 3, 0));
    ASSERT_GT(ouvrir(fenetre(0, 0, 10, 3, 0)), 0);
    EXPECT_EQ(ECROUVRIR("LOIN", 0, 0), 1);
    EXPECT_EQ(ECRPILE().sommet.droite, 10);

    fichierPg("ICI.PG", fenetre(0, 0, 12, 3, 0));
    fichierPg("REP/ICI.PG", fenetre(0, 0, 13, 3, 0));
    ECRREPERTOIRE("REP");
    ASSERT_EQ(ECROUVRIR("ICI", 0, 0), 1); // the default directory comes first
    EXPECT_EQ(ECRPILE().sommet.droite, 12);
    ASSERT_EQ(ECROUVRIR("VEK3\\LOIN", 0, 0), 1); // a "\" keeps the default directory out
    EXPECT_EQ(ECRPILE().sommet.droite, 10);
    fichierPg("AUTRE.ECR", fenetre(0, 0, 14, 3, 0));
    fichierPg("REP/AUTRE.ECR", fenetre(0, 0, 15, 3, 0));
    ASSERT_EQ(ECROUVRIR("AUTRE.ECR", 0, 0), 1); // no extension added after a "."
    EXPECT_EQ(ECRPILE().sommet.droite, 14);
    ECRREPERTOIRE("");
    ASSERT_EQ(ECROUVRIR("AUTRE.ECR", 0, 0), 1);
    EXPECT_EQ(ECRPILE().sommet.droite, 13);
    EXPECT_EQ(ECROUVRIR("ABSENT", 0, 0), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);
}

TEST_F(EcrTest, ScreenFileSizeLimitAndDamagedFiles) {
    // A window and one text whose label fills the file to the size wanted.
    auto ecranDeTaille = [&](size_t taille) {
        std::vector<uint8_t> base = compiler(
            fenetre(0, 0, 10, 3, 0, "text col=0 row=0 width=5 height=1 fg=0 style=0 label=\"\"\n"));
        std::string label((taille - base.size()), 'x');
        return fenetre(0, 0, 10, 3, 0,
                       "text col=0 row=0 width=5 height=1 fg=0 style=0 label=\"" + label + "\"\n");
    };
    fichierPg("GRAND.PG", ecranDeTaille(39999));
    dir_.write("TROP.PG", dir_.read("GRAND.PG") + "x"); // refused on its size alone
    EXPECT_EQ(std::filesystem::file_size("GRAND.PG"), 39999u);
    EXPECT_EQ(ECROUVRIR("GRAND", 0, 0), 1);
    // A window record beyond offset 32767 is found like any other.
    fichierPg("LOIN.PG", "text col=0 row=0 width=5 height=1 fg=0 style=0 label=\"" +
                             std::string(35000, 'y') + "\"\n" + fenetre(0, 0, 17, 3, 1));
    EXPECT_EQ(ECROUVRIR("LOIN", 0, 1), 1);
    EXPECT_EQ(ECRPILE().sommet.droite, 16);
    EXPECT_EQ(ECROUVRIR("TROP", 0, 0), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);
    dir_.write("VIDE.PG", "");
    EXPECT_EQ(ECROUVRIR("VIDE", 0, 0), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);

    std::vector<uint8_t> o = compiler(fenetre(0, 0, 10, 3, 0));
    o.back() ^= 1; // trailer no longer equal to the length
    dir_.write("ABIME.PG", std::string(o.begin(), o.end()));
    const int16_t avant = ECRPILE().nombre;
    EXPECT_EQ(ECROUVRIR("ABIME", 0, 0), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);
    fichierPg("SANS.PG", "box col=0 row=0 width=2 height=2 colour=1\n");
    EXPECT_EQ(ECROUVRIR("SANS", 0, 0), 0);
    EXPECT_EQ(ECRPILE().nombre, avant);
}

TEST_F(EcrTest, FullStackFreesTheScreenAndKeepsTheTopWindow) {
    fichierPg("PETIT.PG", fenetre(0, 0, 4, 2, 0));
    for (int i = 1; i < kEcrPileEntrees; i++) ASSERT_EQ(ECROUVRIR("PETIT", 0, 0), 1) << i;
    const int16_t sommet = ECRPILE().sommet.ecran;
    EXPECT_EQ(ECROUVRIR("PETIT", 0, 1), 0);
    EXPECT_EQ(ECRCODEERREUR(), 12);
    EXPECT_EQ(ECRPILE().nombre, 50);
    EXPECT_EQ(ECRPILE().sommet.ecran, sommet);
}

TEST_F(EcrTest, EntryFieldsAreFormattedWhenTheFileIsOpened) {
    int16_t ecran =
        ouvrir(fenetre(0, 0, 30, 5, 0,
                       "field col=1 row=1 width=10 height=1 name=\"PRIX\" fg=0 style=0 state=0 "
                       "key=\"\" format=\"N\" flags=0 digits=5 decimals=2 content=\"  -0012,5\"\n"
                       "field col=1 row=2 width=8 height=1 name=\"DATE\" fg=0 style=0 state=0 "
                       "key=\"\" format=\"D\" flags=0 digits=0 decimals=0 content=\"050391\"\n"
                       "field col=1 row=3 width=8 height=1 name=\"NOM\" fg=0 style=0 state=0 "
                       "key=\"\" format=\"T\" flags=1 digits=0 decimals=0 content=\"dupont\"\n"),
               false);
    ASSERT_GT(ecran, 0);
    mmdebut();
    mmuti(ecran);
    const char* attendus[] = {"-12,50", "05/03/91", "DUPONT"};
    int i = 0;
    for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
        CHALIRE(CHAADRESSE(ecran, p));
        if (chaObjet.type == kChaSaisie) {
            EXPECT_STREQ(chaObjet.texte, attendus[i++]);
        }
    }
    EXPECT_EQ(i, 3);
    mmfin();
}

TEST_F(EcrTest, RecordsBeforeTheWindowRecordArePaintedOver) {
    redemarrer("VGA");
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    ouvrir("box col=2 row=2 width=4 height=2 colour=4\n" + fenetre(0, 0, 20, 8, 0) +
           "box col=8 row=2 width=4 height=2 colour=4\n");
    const EcrEntree e = ECRPILE().sommet;
    EXPECT_EQ(cellule(e.gauche + 3, e.haut + 2),
              affTableCouleurs[0]); // under the window background
    EXPECT_EQ(cellule(e.gauche + 9, e.haut + 2), affTableCouleurs[4]);
}

TEST_F(EcrTest, OpeningMakesTheFormerTopWindowInactive) {
    redemarrer("VGA");
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    ouvrir(fenetre(100, 100, 30, 8, 1));
    const EcrEntree a = ECRPILE().sommet;
    EXPECT_EQ(cellule(a.gauche + 10, a.titre), affTableCouleurs[30] >> 4); // active title bar
    ouvrir(fenetre(700, 700, 20, 6, 1));
    EXPECT_EQ(cellule(a.gauche + 10, a.titre), affTableCouleurs[0]); // now inactive
}

TEST_F(EcrTest, InitFindsTheIconStripAndRefusesAMalformedOne) {
    EXPECT_GT(ECRICONES(), 0);
    EXPECT_EQ(affIcones, ECRICONES());
    fichierPmp("VEK_EGA.PMP", 3, 60, 4); // 3 bytes wide: not a strip
    redemarrer("EGA");
    EXPECT_EQ(ECRICONES(), 0);
    fichierPmp("VEK_EGA.PMP", 2, 20, 4); // fewer rows than five icons
    redemarrer("EGA");
    EXPECT_EQ(ECRICONES(), 0);
    dir_.write("VEK_EGA.PMP", std::string(5, '\x02')); // shorter than its header
    redemarrer("EGA");
    EXPECT_EQ(ECRICONES(), 0);
    fichierPmp("VEK_EGA.PMP", 0, 200, 1); // rows of no bytes
    redemarrer("EGA");
    EXPECT_EQ(ECRICONES(), 0);
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

TEST_F(EcrTest, ClosingRedrawsTheUncoveredCellsAndProtectsTheBase) {
    redemarrer("VGA");
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    EXPECT_EQ(ECRFERMER(), 0); // only the desktop
    EXPECT_EQ(ECRCODEERREUR(), 10);
    int16_t fond = ouvrir(fenetre(500, 500, 80, 30, 0));
    ASSERT_GT(fond, 0);
    ECRBASE(); // a background screen, as the initialisation opens it
    int16_t haut = ouvrir(
        fenetre(500, 500, 20, 6, 1,
                "picture col=1 row=1 width=4 height=2 bitmap=\"LOGO\" fg=0 style=0 label=\"\"\n"));
    ASSERT_GT(haut, 0);
    EXPECT_EQ(ECRNOMBREBM(), 1);
    const EcrEntree e = ECRPILE().sommet;
    EXPECT_NE(cellule(e.gauche + 10, e.titre), affTableCouleurs[0]);

    AFFENREGISTRER(true);
    ASSERT_EQ(ECRFERMER(), 1);
    EXPECT_EQ(ECRPILE().nombre, 2);
    EXPECT_EQ(ECRPILE().sommet.ecran, fond);
    EXPECT_EQ(ECRNOMBREBM(), 0);                                     // its bitmap use is released
    EXPECT_EQ(mmtai(haut), 0);                                       // its screen freed
    EXPECT_EQ(cellule(e.gauche + 10, e.titre), affTableCouleurs[0]); // the background shows
    // Nothing outside the closed window's rectangle was drawn.
    const int h = affEtat.hauteurCellule;
    for (const AffAppel& r : appels('r')) {
        EXPECT_GE(r.mots[1], e.titre * h);
        EXPECT_LE(r.mots[1] + r.mots[3], (e.bas + 1) * h);
        EXPECT_GE(r.mots[2], e.gauche);
        EXPECT_LE(r.mots[2] + r.mots[4], e.droite + 1);
    }
    EXPECT_EQ(ECRFERMER(), 0); // the background screen is protected
    EXPECT_EQ(ECRCODEERREUR(), 10);
    EXPECT_EQ(ECRPILE().nombre, 2);
}

// A protected background brought forward over a window is still protected, and the window it
// passed can still be closed.
TEST_F(EcrTest, AProtectedWindowBroughtForwardStaysProtected) {
    redemarrer("VGA");
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    const int16_t fond = ouvrir(fenetre(500, 500, 80, 30, 0));
    ASSERT_GT(fond, 0);
    ECRBASE();
    const int16_t a = ouvrir(fenetre(500, 500, 20, 6, 1));
    ASSERT_GT(a, 0);
    ASSERT_EQ(ECRPREMIERPLAN(fond), 1);
    EXPECT_EQ(ECRPILE().sommet.ecran, fond);
    EXPECT_EQ(ECRFERMER(), 0); // still the protected background
    EXPECT_EQ(ECRCODEERREUR(), 10);
    EXPECT_EQ(ECRPILE().nombre, 3);
    ASSERT_EQ(ECRPREMIERPLAN(a), 1);
    EXPECT_EQ(ECRFERMER(), 1); // the window it had passed closes
    EXPECT_GT(mmtai(fond), 0);
    EXPECT_EQ(ECRPILE().sommet.ecran, fond);
    EXPECT_EQ(ECRFERMER(), 0);
    EXPECT_EQ(ECRPILE().nombre, 2);
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// What is not a usable screen is neither drawn nor given a title, and draws nothing.
TEST_F(EcrTest, AScreenThatIsNotUsableIsNotDrawn) {
    const int16_t ecran = ouvrir(fenetre(0, 0, 20, 5, 1), false);
    ASSERT_GT(ecran, 0);
    mmdebut();
    const int16_t libre = mmcre(10, 0);
    ASSERT_EQ(mmlib(libre), 1); // a number with no object behind it
    mmfin();
    AFFENREGISTRER(true);
    for (int16_t n : {int16_t(-1), libre}) {
        EXPECT_EQ(ECRAFFFENETRE(n, 1, 0), 0) << n;
        ECRAFFTITRE(n, 1, 0);
    }
    EXPECT_TRUE(AFFENREGISTREMENT().empty());
    EXPECT_EQ(ECRAFFFENETRE(ecran, 1, 0), 1);
    EXPECT_FALSE(AFFENREGISTREMENT().empty());
}

// Before any driver was loaded there is no screen size to take thousandths of: the position is
// not stored.
TEST_F(EcrTest, NoPositionIsStoredWithoutADriver) {
    const int16_t ecran = ouvrir(fenetre(480, 495, 20, 5, 0), false);
    ASSERT_GT(ecran, 0);
    mmdebut();
    ASSERT_EQ(mmuti(ecran), 1);
    const uint8_t* e = CHAADRESSE(ecran, CHATYPE(ecran, kChaFenetre));
    const uint16_t colonne = CHAMOT(e + kChaOffColonne);
    mmfin();
    const int16_t colonnes = affEtat.colonnes;
    affEtat.colonnes = 0; // as before the first driver
    EXPECT_EQ(ECRPOSRELATIVE(ecran), 0);
    affEtat.colonnes = colonnes;
    EXPECT_EQ(ECRCODEERREUR(), 1);
    mmdebut();
    ASSERT_EQ(mmuti(ecran), 1);
    e = CHAADRESSE(ecran, CHATYPE(ecran, kChaFenetre));
    EXPECT_EQ(CHAMOT(e + kChaOffColonne), colonne);
    mmfin();
}

} // namespace
} // namespace ecrtest

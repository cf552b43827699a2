// Window operations: exactly what each one repaints (a map of the cells drawn over a screen filled
// with a colour no window uses, and the recorded fills), the title-row press rules, the rubber
// bands, the position stored back in thousandths, and screens with missing or damaged records.
#include "fixture.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "input/input.h"
#include "platform/headless/input_script.h"

namespace ecrtest {
namespace {

using Cellules = std::set<std::pair<int, int>>; // (column, row)

constexpr uint8_t kTemoin = 13; // no window, title or desktop of these tests uses it

Cellules rect(int c0, int l0, int c1, int l1) {
    Cellules r;
    for (int l = l0; l <= l1; l++)
        for (int c = c0; c <= c1; c++) r.insert({c, l});
    return r;
}
Cellules unir(Cellules a, const Cellules& b) {
    a.insert(b.begin(), b.end());
    return a;
}
Cellules moins(Cellules a, const Cellules& b) {
    for (const auto& c : b) a.erase(c);
    return a;
}

class WindowOpsTest : public EcrTest {
  protected:
    void SetUp() override {
        demarrer("VGA"); // 80 x 30 cells of 16 pixels
        ASSERT_EQ(PALCHARGER("VGA"), 0);
        sourisDemarrer();
    }
    void TearDown() override {
        sourisArreter();
        EcrTest::TearDown();
    }

    static std::string source(int w, int h, int fond, bool titre, bool deplacable = true) {
        std::string s = "window col=0 row=0 width=" + std::to_string(w) +
                        " height=" + std::to_string(h) + " background=" + std::to_string(fond) +
                        " current=-1 movable=" + (deplacable ? "1" : "0") +
                        " title_flag=" + (titre ? "1 title=\"Titre\"" : "0");
        return s + "\n";
    }
    // A window whose rectangle starts at (gauche, ligne): the title row there when it has one.
    int16_t fenetreEn(int gauche, int ligne, int w, int h, int fond, bool titre,
                      bool deplacable = true) {
        int16_t ecran = ouvrir(source(w, h, fond, titre, deplacable), false);
        EXPECT_GT(ecran, 0);
        EcrPile& pile = ECRPILE();
        const int haut = ligne + (titre ? 1 : 0);
        EcrEntree e{ecran,
                    uint8_t(gauche),
                    uint8_t(ligne),
                    uint8_t(haut),
                    uint8_t(gauche + w - 1),
                    uint8_t(haut + h - 1),
                    uint8_t(fond)};
        EXPECT_EQ(ECRECRIREPILE(pile.nombre - 1, &e), 1);
        ECRSOMMET();
        ECRZONESOMMET();
        return ecran;
    }
    // The whole stack drawn, then every pixel set to the witness colour and the recording started.
    static void preparer() {
        ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 1);
        plat::VideoMemory& v = plat::videoMemory();
        std::memset(v.pixels, kTemoin, sizeof v.pixels);
        AFFENREGISTRER(true);
    }
    // The cells of which some pixel is no longer the witness colour.
    static Cellules peintes() {
        const plat::VideoMemory& v = plat::videoMemory();
        const int h = affEtat.hauteurCellule;
        Cellules r;
        for (int l = 0; l < affEtat.lignes; l++)
            for (int c = 0; c < affEtat.colonnes; c++) {
                bool touchee = false;
                for (int y = l * h; y < (l + 1) * h && !touchee; y++)
                    for (int x = c * 8; x < c * 8 + 8 && !touchee; x++)
                        touchee = v.pixels[size_t(y) * v.width + x] != kTemoin;
                if (touchee) r.insert({c, l});
            }
        return r;
    }
    // Recorded fills of one colour index: their number and the cells they cover.
    static std::pair<int, long> remplissages(uint8_t indice) {
        const int h = affEtat.hauteurCellule;
        int n = 0;
        long cellules = 0;
        for (const AffAppel& r : appels('r'))
            if (r.mots.size() == 5 && r.mots[0] == affTableCouleurs[indice]) {
                n++;
                cellules += long(r.mots[3] / h) * r.mots[4];
            }
        return {n, cellules};
    }
    // Mouse events as the driver reports them, at the middle of a cell.
    static void souris(uint16_t conditions, uint16_t boutons, int colonne, int ligne) {
        SOURISGESTIONNAIRE(conditions, boutons, int16_t(colonne * 8 + 4),
                           int16_t(ligne * affEtat.hauteurCellule + affEtat.hauteurCellule / 2));
    }
    // A left press at a cell, read by the poll as the dialog loop does.
    static void appuyer(int colonne, int ligne) {
        souris(kEvtGaucheAppui, kBoutonGauche, colonne, ligne);
        ASSERT_EQ(EVTLIRE(), kEvtAppui);
    }
    static void glisser(int colonne, int ligne) {
        souris(kEvtBougee, kBoutonGauche, colonne, ligne);
    }
    static void relacher(int colonne, int ligne) { souris(kEvtGaucheRelache, 0, colonne, ligne); }
};

TEST_F(WindowOpsTest, DragRepaintsTheNewRectangleAndOnlyTheStripItLeft) {
    struct Cas {
        const char* nom;
        int versColonne, versLigne; // where the press at (15, 4) is released
        int gauche, titre;          // the new place of the window
        Cellules bande;             // uncovered cells, owned by the desktop
    } cas[] = {
        {"three columns right", 18, 4, 13, 4, rect(10, 4, 12, 14)},
        {"one row up", 15, 3, 10, 3, rect(10, 14, 39, 14)},
        {"three left, two down", 12, 6, 7, 6, unir(rect(37, 4, 39, 14), rect(10, 4, 36, 5))},
        {"no overlap", 45, 18, 40, 18, rect(10, 4, 39, 14)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        redemarrer("VGA");
        ASSERT_EQ(PALCHARGER("VGA"), 0);
        EVTVIDER();
        const int16_t ecran = fenetreEn(10, 4, 30, 10, 2, true); // columns 10-39, rows 4-14
        preparer();
        appuyer(15, 4);
        glisser(c.versColonne - 1, c.versLigne);
        glisser(c.versColonne, c.versLigne);
        relacher(c.versColonne, c.versLigne);
        ASSERT_EQ(ECRTIRER(), 1);

        const EcrPile& pile = ECRPILE();
        EXPECT_EQ(pile.sommet.ecran, ecran);
        EXPECT_EQ(pile.sommet.gauche, c.gauche);
        EXPECT_EQ(pile.sommet.titre, c.titre);
        EXPECT_EQ(pile.sommet.haut, c.titre + 1);
        EXPECT_EQ(pile.sommet.droite, c.gauche + 29);
        EXPECT_EQ(pile.sommet.bas, c.titre + 10);
        const Cellules nouveau = rect(c.gauche, c.titre, c.gauche + 29, c.titre + 10);
        EXPECT_EQ(peintes(), unir(nouveau, c.bande));
        // The window is drawn once, the desktop only over the strip.
        const long contenu = 30 * 10; // the background fill leaves the title row to the bar
        EXPECT_EQ(remplissages(2), std::make_pair(1, contenu));
        EXPECT_EQ(remplissages(7).second, long(c.bande.size()));
        // The window record holds the new left column and first content row; clip and origin
        // are the window's.
        const uint8_t* e = CHAADRESSE(ecran, CHATYPE(ecran, kChaFenetre));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(CHAMOT(e + kChaOffColonne), c.gauche);
        EXPECT_EQ(CHAMOT(e + kChaOffLigne), c.titre + 1);
        EXPECT_EQ(affZone.colonne0, c.gauche);
        EXPECT_EQ(affZone.ligne0, c.titre);
        EXPECT_EQ(affOrigine.premiere, c.titre + 1);
        EXPECT_EQ(CURSEURSIMBRICATION(), -1); // the drawing bracket is balanced
    }
}

// On EGA and VG2 the pointer's lowest pixel rows give a row one past the last (350 / 29 = 12,
// 480 / 34 = 14): a title row dragged there would take the whole window off the screen.
TEST_F(WindowOpsTest, TitleRowDraggedToTheBottomPixelStaysOnTheScreen) {
    for (const char* pilote : {"EGA", "VG2"}) {
        SCOPED_TRACE(pilote);
        redemarrer(pilote);
        ASSERT_EQ(PALCHARGER(pilote), 0);
        EVTVIDER();
        fenetreEn(10, 4, 30, 10, 2, true);
        ASSERT_EQ(ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1), 1);
        appuyer(15, 4);
        SOURISGESTIONNAIRE(kEvtBougee, kBoutonGauche, 15 * 8 + 4, int16_t(affEtat.hauteur - 1));
        SOURISGESTIONNAIRE(kEvtGaucheRelache, 0, 15 * 8 + 4, int16_t(affEtat.hauteur - 1));
        ASSERT_EQ(ECRTIRER(), 1);
        const EcrPile& pile = ECRPILE();
        EXPECT_EQ(pile.sommet.titre, affEtat.lignes - 1);
        EXPECT_EQ(pile.sommet.gauche, 10);
        // The title bar shows and is the clip's first row: the window can be grabbed again.
        EXPECT_EQ(affZone.ligne0, affEtat.lignes - 1);
        EXPECT_NE(cellule(20, affEtat.lignes - 1), cellule(5, 0));
    }
}

TEST_F(WindowOpsTest, PressOnTheTitleRowAnswersByPlaceAndFlags) {
    // Titled movable window: columns 10-39, title row 4; its close box is columns 38-39.
    fenetreEn(10, 4, 30, 10, 2, true);
    struct Cas {
        int colonne, ligne;
        int attendu;
    } cas[] = {
        {37, 4, 2}, // the title row, released without moving
        {38, 4, 0}, // the close box: the dialog's business
        {39, 4, 0},
        {9, 4, 0},  // left of the window
        {15, 5, 0}, // a content row
    };
    for (const Cas& c : cas) {
        EVTVIDER();
        appuyer(c.colonne, c.ligne);
        relacher(c.colonne, c.ligne);
        EXPECT_EQ(ECRTIRER(), c.attendu) << c.colonne << "," << c.ligne;
    }
    // Not a press: nothing.
    EVTVIDER();
    souris(kEvtBougee, 0, 15, 4);
    EVTLIRE();
    EXPECT_EQ(ECRTIRER(), 0);
}

TEST_F(WindowOpsTest, WindowThatIsNotMovableAnswersTwoOrThreeAfterADoubleClick) {
    fenetreEn(10, 4, 30, 10, 2, true, false);
    preparer();
    appuyer(15, 4);
    relacher(15, 4);
    EXPECT_EQ(ECRTIRER(), 2);
    EVTLIRE(); // the release
    appuyer(15, 4);
    ASSERT_EQ(EVTDOUBLE(), 1);
    glisser(20, 8);
    relacher(20, 8);
    EXPECT_EQ(ECRTIRER(), 3);
    EXPECT_EQ(ECRPILE().sommet.gauche, 10);
    EXPECT_TRUE(peintes().empty());
    // An untitled window is pressed on its first content row and has no close box.
    fenetreEn(50, 10, 20, 5, 2, false);
    EVTVIDER();
    appuyer(69, 10);
    relacher(69, 10);
    EXPECT_EQ(ECRTIRER(), 2);
}

TEST_F(WindowOpsTest, DamagedOrMissingWindowRecordStopsTheDragWithNothingChanged) {
    for (int degat = 0; degat < 2; degat++) {
        redemarrer("VGA");
        EVTVIDER();
        const int16_t ecran = fenetreEn(10, 4, 30, 10, 2, true);
        const EcrEntree avant = ECRPILE().sommet;
        uint8_t* e = CHAADRESSE(ecran, 0);
        ASSERT_NE(e, nullptr);
        if (degat == 0)
            e[0] = kChaPave; // the window record is gone
        else
            CHAMOTPOSER(e + kChaOffLongueur, 3); // its length is broken
        preparer();
        appuyer(15, 4);
        glisser(30, 10);
        relacher(30, 10);
        EXPECT_EQ(ECRTIRER(), 0) << degat;
        EXPECT_EQ(ECRCODEERREUR(), 1);
        EXPECT_EQ(std::memcmp(&ECRPILE().sommet, &avant, sizeof avant), 0);
        EXPECT_TRUE(peintes().empty());
        EXPECT_EQ(EVTNOMBRE(), 2); // the drag was never started: its events still wait
    }
}

TEST_F(WindowOpsTest, RubberBandsFollowThePointerWithinTheirBounds) {
    EcrEntree e{};
    auto rectangle = [&](uint8_t g, uint8_t t, uint8_t d, uint8_t b) {
        e.gauche = g;
        e.titre = t;
        e.droite = d;
        e.bas = b;
    };
    // Move: the grab offset is kept, the left/top cell limited to the bounds.
    rectangle(10, 5, 19, 9);
    appuyer(12, 6);
    glisser(40, 20);
    relacher(40, 20);
    EXPECT_EQ(ECRDEPLACER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 30, 15), 1);
    EXPECT_EQ(std::vector<int>({e.gauche, e.titre, e.droite, e.bas}),
              std::vector<int>({30, 15, 39, 19}));
    // Resize: the corner follows the pointer, never left of or above the rectangle.
    rectangle(10, 5, 19, 9);
    appuyer(19, 9);
    glisser(25, 2);
    relacher(25, 2);
    EXPECT_EQ(ECRRETAILLER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 79, 29), 1);
    EXPECT_EQ(std::vector<int>({e.gauche, e.titre, e.droite, e.bas}),
              std::vector<int>({10, 5, 25, 5}));
    // A rectangle far right of the grab point, moved with a bound that would let its right column
    // or last row pass cell 255: it stops where it still fits in 8-bit cells.
    rectangle(200, 200, 250, 250);
    appuyer(70, 20);
    glisser(79, 29);
    relacher(79, 29);
    EXPECT_EQ(ECRDEPLACER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 230, 230), 1);
    EXPECT_EQ(std::vector<int>({e.gauche, e.titre, e.droite, e.bas}),
              std::vector<int>({205, 205, 255, 255}));
    // A release lost to a full queue: the next event read shows the left button up, which ends
    // the band where the last drag left it.
    rectangle(10, 5, 19, 9);
    appuyer(12, 6);
    glisser(14, 8);
    souris(kEvtBougee, 0, 60, 25); // no button held any more, and no release queued
    EXPECT_EQ(ECRDEPLACER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 79, 29), 1);
    EXPECT_EQ(std::vector<int>({e.gauche, e.titre, e.droite, e.bas}),
              std::vector<int>({12, 7, 21, 11}));
    // Released where pressed: nothing changed, and the outline is gone from the screen.
    preparer();
    rectangle(10, 5, 19, 9);
    appuyer(19, 9);
    relacher(19, 9);
    EXPECT_EQ(ECRRETAILLER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 79, 29), 0);
    EXPECT_TRUE(peintes().empty());
    EXPECT_EQ(appels('l').size(), 16u); // the outline drawn and removed, inverted lines
    EXPECT_TRUE(appels('r').empty());
}

TEST_F(WindowOpsTest, InvertedOutlineInCellsAndPixels) {
    AFFZONEECRAN();
    AFFENREGISTRER(true);
    ECRCADREXOR(1, 2, 3, 4, 5);
    ECRCADREXOR(0, 10, 20, 30, 40);
    // Each outline: four inverted lines and the four corners once more, over these pixels.
    const std::vector<std::string> attendu = {
        "l(-1,16,48,16,95)", "l(-1,16,95,39,95)", "l(-1,39,48,39,95)", "l(-1,16,48,39,48)",
        "l(-1,16,48,16,48)", "l(-1,16,95,16,95)", "l(-1,39,95,39,95)", "l(-1,39,48,39,48)",
        "l(-1,10,20,10,40)", "l(-1,10,40,30,40)", "l(-1,30,20,30,40)", "l(-1,10,20,30,20)",
        "l(-1,10,20,10,20)", "l(-1,10,40,10,40)", "l(-1,30,40,30,40)", "l(-1,30,20,30,20)"};
    EXPECT_EQ(AFFENREGISTREMENTTEXTES(), attendu);
    preparer();
    ECRCADREXOR(1, 2, 3, 4, 5);
    EXPECT_EQ(peintes(), moins(rect(2, 3, 4, 5), rect(3, 4, 3, 4))); // the border cells
    ECRCADREXOR(1, 2, 3, 4, 5);
    EXPECT_TRUE(peintes().empty()); // twice restores the screen
}

TEST_F(WindowOpsTest, BringingWindowOneOfFourForwardRepaintsItsTitleAndWhatWasAbove) {
    const int16_t un = fenetreEn(10, 4, 30, 12, 2, true); // columns 10-39, rows 4-16
    fenetreEn(30, 8, 20, 5, 4, false);                    // columns 30-49, rows 8-12
    fenetreEn(5, 14, 10, 6, 4, false);                    // columns 5-14, rows 14-19
    preparer();
    ASSERT_EQ(ECRPREMIERPLAN(un), 1);
    const Cellules attendu =
        unir(rect(10, 4, 39, 4), unir(rect(30, 8, 39, 12), rect(10, 14, 14, 16)));
    EXPECT_EQ(peintes(), attendu);
    const EcrPile& pile = ECRPILE();
    EXPECT_EQ(pile.nombre, 4);
    EXPECT_EQ(pile.sommet.ecran, un);
    EXPECT_EQ(ECRFENETREPOINT(12, 15), 3);
    EXPECT_EQ(affZone.colonne0, 10);
    EXPECT_EQ(affZone.ligne1, 16);

    // The top window's own screen: success, nothing drawn. The desktop and unknown screens fail.
    AFFENREGISTREMENTVIDER();
    EXPECT_EQ(ECRPREMIERPLAN(un), 2);
    EXPECT_TRUE(AFFENREGISTREMENT().empty());
    for (int16_t ecran : {int16_t(0), int16_t(199)}) {
        EXPECT_EQ(ECRPREMIERPLAN(ecran), 0) << ecran;
        EXPECT_EQ(ECRCODEERREUR(), 10);
        EXPECT_EQ(ECRPILE().sommet.ecran, un);
    }
}

TEST_F(WindowOpsTest, ChangingToASmallerScreenRepaintsExactlyTheCellsItNoLongerCovers) {
    const int16_t ancien = fenetreEn(10, 5, 40, 15, 2, false); // columns 10-49, rows 5-19
    // The window record of an open screen holds cells.
    fichierPg("PETIT.PG", "window col=20 row=8 width=20 height=6 background=4 current=-1 "
                          "movable=1 title_flag=0\n");
    const int16_t petit = ECRCHARGERPG("PETIT");
    ASSERT_GT(petit, 0);
    preparer();
    ASSERT_EQ(ECRCHANGER(petit, 1), 1);
    const EcrPile& pile = ECRPILE();
    ASSERT_EQ(pile.sommet.ecran, petit);
    EXPECT_EQ(pile.nombre, 2);
    const Cellules nouveau = rect(pile.sommet.gauche, pile.sommet.titre, pile.sommet.droite,
                                  pile.sommet.bas);
    const Cellules decouvert = moins(rect(10, 5, 49, 19), nouveau);
    EXPECT_EQ(peintes(), unir(nouveau, decouvert));
    EXPECT_EQ(remplissages(4), std::make_pair(1, long(nouveau.size()))); // the new one, once
    EXPECT_EQ(remplissages(7).second, long(decouvert.size()));
    EXPECT_EQ(mmuti(ancien), 0); // the old screen is freed
}

TEST_F(WindowOpsTest, ReplacementThatCannotBeOpenedChangesNothing) {
    const int16_t ancien = fenetreEn(10, 5, 40, 15, 2, false);
    fichierPg("AUTRE.PG", "window col=400 row=400 width=20 height=6 background=4 current=-1 "
                          "movable=1 title_flag=0\n");
    const int16_t sansFenetre = ECRCHARGERPG("AUTRE");
    ASSERT_GT(sansFenetre, 0);
    CHAADRESSE(sansFenetre, 0)[0] = kChaPave; // no window record any more
    const int16_t pasEcran = mmcre(100, 0);   // bytes that are no screen
    struct Cas {
        int16_t ecran;
        int16_t code;
    } cas[] = {{sansFenetre, 1}, {pasEcran, 1}, {ancien, 1}, {0, 1}, {199, 1}};
    const EcrEntree avant = ECRPILE().sommet;
    preparer();
    for (const Cas& c : cas) {
        EXPECT_EQ(ECRCHANGER(c.ecran, 1), 0) << c.ecran;
        EXPECT_EQ(ECRCODEERREUR(), c.code) << c.ecran;
        EXPECT_EQ(ECRPILE().nombre, 2);
        EXPECT_EQ(std::memcmp(&ECRPILE().sommet, &avant, sizeof avant), 0);
        EXPECT_EQ(mmuti(ancien), 1);
    }
    EXPECT_TRUE(peintes().empty());
    // The desktop is never replaced.
    ASSERT_EQ(ECRFERMER(), 1);
    fichierPg("B.PG", "window col=400 row=400 width=20 height=6 background=4 current=-1 "
                      "movable=1 title_flag=0\n");
    EXPECT_EQ(ECRCHANGER(ECRCHARGERPG("B"), 1), 0);
    EXPECT_EQ(ECRCODEERREUR(), 10);
    EXPECT_EQ(ECRCHANGER(-1, 1), 0);
}

TEST_F(WindowOpsTest, StoredPositionAfterThePlacementExampleIsThousandthsAgain) {
    fichierPg("EXEMPLE.PG", "window col=480 row=495 width=40 height=10 background=0 current=-1 "
                            "movable=1 title_flag=1 title=\"Exemple\"\n");
    ASSERT_EQ(ECROUVRIR("EXEMPLE", 0, 1), 1);
    const int16_t ecran = ECRPILE().sommet.ecran;
    auto mots = [&] {
        const uint8_t* e = CHAADRESSE(ecran, CHATYPE(ecran, kChaFenetre));
        return std::make_pair(int(CHAMOT(e + kChaOffColonne)), int(CHAMOT(e + kChaOffLigne)));
    };
    EXPECT_EQ(mots(), std::make_pair(20, 10));
    const EcrEntree avant = ECRPILE().sommet;
    EXPECT_EQ(ECRCHANGER(-1, 0), 1);
    EXPECT_EQ(mots(), std::make_pair(480, 495));
    EXPECT_EQ(std::memcmp(&ECRPILE().sommet, &avant, sizeof avant), 0); // the window stays
}

TEST_F(WindowOpsTest, ClosingRepaintsTheClosedRectangleAndActivatesTheWindowBelow) {
    fenetreEn(10, 4, 30, 10, 2, true);  // columns 10-39, rows 4-14
    fenetreEn(20, 8, 30, 10, 4, false); // columns 20-49, rows 8-17
    preparer();
    ASSERT_EQ(ECRFERMER(), 1);
    // The closed rectangle, then the new top window's title bar (active).
    EXPECT_EQ(peintes(), unir(rect(20, 8, 49, 17), rect(10, 4, 39, 4)));
    EXPECT_EQ(ECRPILE().nombre, 2);
    EXPECT_EQ(affZone.colonne0, 10);
}

TEST_F(WindowOpsTest, WindowDraggedByItsTitleWithAnInputScript) {
    // A form over a second window; the user drags the form by its title 20 columns right and 6
    // rows down, with a screenshot before and after.
    fenetreEn(44, 2, 30, 8, 4, true);
    const int16_t ecran = ouvrir(
        "window col=0 row=0 width=36 height=12 background=2 current=-1 movable=1 title_flag=1 "
        "title=\"Client\"\n"
        "text col=2 row=1 width=10 height=1 fg=0 style=0 label=\"Nom :\"\n"
        "field col=12 row=1 width=20 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" "
        "format=\"T\" flags=1 digits=0 decimals=0 content=\"Dupont\"\n"
        "button col=22 row=8 width=12 height=3 name=\"OK\" colours=0 style=3 state=0 key=\"RC\" "
        "label=\"Valider\" action=\"\"\n",
        false);
    ASSERT_GT(ecran, 0);
    EcrPile& pile = ECRPILE();
    EcrEntree e{ecran, 4, 4, 5, 39, 16, 2}; // columns 4-39, title row 4
    ASSERT_EQ(ECRECRIREPILE(pile.nombre - 1, &e), 1);
    ECRSOMMET();
    ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 1);

    const std::string avant = std::string(VEK_TEST_SORTIE) + "/glisser-avant.png";
    const std::string apres = std::string(VEK_TEST_SORTIE) + "/glisser-apres.png";
    // The title row is pixel row 64-79; the press at column 10, then moves to column 30, row 10.
    plat::scriptLoadText("ecran \"" + avant + "\"\nappui 84 72\nsouris 124 104\nsouris 244 168\n"
                         "relache 244 168\necran \"" + apres + "\"\nattendre 1\n");
    EVTATTENTE(true);
    int16_t code = kEvtRien;
    while (code != kEvtAppui) code = EVTLIRE();
    EXPECT_EQ(ECRTIRER(), 1);
    EXPECT_EQ(pile.sommet.gauche, 24);
    EXPECT_EQ(pile.sommet.titre, 10);
    EXPECT_EQ(pile.sommet.bas, 22);
    // The screenshot after is taken while the kernel waits again.
    for (int i = 0; i < 100 && plat::scriptPending(); i++) EVTLIRE();
    plat::scriptReset();
    EXPECT_TRUE(std::filesystem::exists(avant));
    EXPECT_TRUE(std::filesystem::exists(apres));
    // The form shows its content at the new place, the window behind it where it was uncovered.
    EXPECT_EQ(cellule(30, 11), affTableCouleurs[2]);
    EXPECT_EQ(cellule(60, 5), affTableCouleurs[4]);
    EXPECT_EQ(cellule(5, 10), affTableCouleurs[7]);
}

} // namespace
} // namespace ecrtest

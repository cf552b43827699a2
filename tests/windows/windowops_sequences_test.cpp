// Window operations in long random sequences on every driver: windows opened at random places,
// dragged by their title rows (also to the lowest pixel row), brought forward, closed and
// replaced. After each operation the screen must be exactly what a full redraw of the stack
// shows, and the stack, the window records, the clip, the origin and the drawing bracket must
// agree with the top window.
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/input.h"

namespace ecrtest {
namespace {

class WindowOpsSequenceTest : public EcrTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        demarrer(GetParam());
        ASSERT_EQ(PALCHARGER(""), 0);
        sourisDemarrer();
    }
    void TearDown() override {
        sourisArreter();
        EcrTest::TearDown();
    }

    std::mt19937 alea_{20261220};
    int tirer(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(alea_); }

    // A screen file NAME.PG: a window of random size, colour and flags, stored in thousandths.
    void ecrireFenetre(const std::string& nom) {
        fichierPg(nom + ".PG",
                  "window col=" + std::to_string(tirer(0, 1000)) +
                      " row=" + std::to_string(tirer(0, 1000)) +
                      " width=" + std::to_string(tirer(3, 50)) +
                      " height=" + std::to_string(tirer(1, 15)) +
                      " background=" + std::to_string(tirer(0, 6)) +
                      " current=-1 movable=" + (tirer(0, 4) ? "1" : "0") +
                      " title_flag=" + (tirer(0, 1) ? "1 title=\"T\"" : "0") +
                      "\ntext col=0 row=0 width=3 height=1 fg=0 style=0 label=\"abc\"\n");
    }
    // A pointer event at the middle of a cell's columns, near the top of its row (the lowest
    // pixel row for the row one past the last).
    static void souris(uint16_t conditions, uint16_t boutons, int colonne, int ligne) {
        SOURISGESTIONNAIRE(
            conditions, boutons, int16_t(colonne * 8 + 4),
            int16_t(std::min(ligne * affEtat.hauteurCellule + 2, affEtat.hauteur - 1)));
    }
    // A press somewhere on the top window's title row, a move and the release.
    void tirerFenetre() {
        const EcrEntree t = ECRPILE().sommet;
        const int colonne = tirer(t.gauche, std::min<int>(t.droite, affEtat.colonnes - 1));
        EVTVIDER();
        souris(kEvtGaucheAppui, kBoutonGauche, colonne, t.titre);
        EVTLIRE();
        const int versColonne = std::clamp(colonne + tirer(-20, 20), 0, affEtat.colonnes - 1);
        const int versLigne = std::clamp(t.titre + tirer(-10, 10), 0, int(affEtat.lignes));
        souris(kEvtBougee, kBoutonGauche, versColonne, versLigne);
        souris(kEvtGaucheRelache, 0, versColonne, versLigne);
        ECRTIRER();
    }
    // What every operation leaves: the top copy, origin and clip of the top window, the bracket
    // closed, its title row on the screen, each window record holding its entry's place, no screen on
// two entries.
    static void verifierPile() {
        const EcrPile& pile = ECRPILE();
        EXPECT_EQ(CURSEURSIMBRICATION(), -1);
        EcrEntree haut{};
        ASSERT_EQ(ECRLIREPILE(pile.nombre - 1, &haut), 1);
        EXPECT_EQ(std::memcmp(&haut, &pile.sommet, sizeof haut), 0);
        EXPECT_EQ(affOrigine.gauche, haut.gauche);
        EXPECT_EQ(affOrigine.premiere, haut.haut);
        // Its title row and left column show: it can be seen and grabbed.
        EXPECT_LT(haut.titre, affEtat.lignes);
        EXPECT_LT(haut.gauche, affEtat.colonnes);
        mmdebut();
        for (int16_t i = 1; i < pile.nombre; i++) {
            EcrEntree e{};
            ECRLIREPILE(i, &e);
            EXPECT_EQ(ECRINDICEOBJ(e.ecran), i);
            ASSERT_EQ(mmuti(e.ecran), 1);
            const uint8_t* enregistrement = CHAADRESSE(e.ecran, CHATYPE(e.ecran, kChaFenetre));
            ASSERT_NE(enregistrement, nullptr);
            EXPECT_EQ(CHAMOT(enregistrement + kChaOffColonne), e.gauche) << i;
            EXPECT_EQ(CHAMOT(enregistrement + kChaOffLigne), e.haut) << i;
        }
        mmfin();
    }
};

TEST_P(WindowOpsSequenceTest, EveryOperationLeavesWhatAFullRedrawShows) {
    const EcrPile& pile = ECRPILE();
    const plat::VideoMemory& v = plat::videoMemory();
    const size_t pixels = size_t(v.width) * v.height;
    for (int pas = 0; pas < 600 && !HasFailure(); pas++) {
        const std::string nom = "F" + std::to_string(pas);
        const int operation = tirer(0, 9);
        std::string quoi;
        if (operation <= 2 || pile.nombre < 2) {
            if (pile.nombre >= 12) continue;
            quoi = "open";
            ecrireFenetre(nom);
            ASSERT_EQ(ECROUVRIR(nom.c_str(), 0, 1), 1);
        } else if (operation <= 4) {
            quoi = "drag";
            tirerFenetre();
        } else if (operation <= 6) {
            quoi = "bring forward";
            EcrEntree e{};
            ECRLIREPILE(int16_t(tirer(0, pile.nombre - 1)), &e);
            ECRPREMIERPLAN(e.ecran);
        } else if (operation == 7) {
            quoi = "close";
            ECRFERMER();
        } else {
            quoi = "replace";
            ecrireFenetre(nom);
            const int16_t ecran = ECRCHARGERPG(nom.c_str());
            ASSERT_GT(ecran, 0);
            // A screen given by number keeps its record's place as cells.
            uint8_t* enregistrement = CHAADRESSE(ecran, CHATYPE(ecran, kChaFenetre));
            CHAMOTPOSER(enregistrement + kChaOffColonne, uint16_t(tirer(0, affEtat.colonnes - 10)));
            CHAMOTPOSER(enregistrement + kChaOffLigne, uint16_t(tirer(1, affEtat.lignes - 4)));
            if (!ECRCHANGER(ecran, 1)) mmlib(ecran);
        }
        SCOPED_TRACE(quoi + ", step " + std::to_string(pas));
        verifierPile();
        const std::vector<uint8_t> vu(v.pixels, v.pixels + pixels);
        const AffZone zone = affZone;
        ASSERT_EQ(ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1), 1);
        EXPECT_EQ(std::memcmp(&zone, &affZone, sizeof zone), 0); // the clip was the top window's
        EXPECT_EQ(std::memcmp(vu.data(), v.pixels, pixels), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pilotes, WindowOpsSequenceTest,
                         ::testing::Values("CGA", "HER", "EGA", "EG2", "VGA", "VG2"));

} // namespace
} // namespace ecrtest

// A disk error in the middle of a window drag: with a working memory far smaller than the open
// screens, the drag's repaint swaps screens out to the swap file, whose write fails once. The box
// shows over the half-repainted screen, R completes the write and the drag, and the repaint the
// dialog then does leaves exactly what a full redraw shows.
#include "fixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "diskerror/diskerror.h"
#include "input/input.h"
#include "platform/headless/input_script.h"
#include "platform/plat_files.h"

namespace ecrtest {
namespace {

class GlisserPendantErreur : public EcrTest {
  protected:
    void SetUp() override {
        demarrer("VGA", 6000, 4, 256);
        ASSERT_EQ(PALCHARGER(""), 0);
        sourisDemarrer();
        ERRDISQUEPOSERDRAPEAU(false);
    }
    void TearDown() override {
        plat::faultClear();
        plat::scriptReset();
        ERRDISQUERETIRER();
        ERRDISQUEPOSERDRAPEAU(false);
        sourisArreter();
        EcrTest::TearDown();
    }
    // A pointer event at the middle of a cell.
    static void souris(uint16_t conditions, uint16_t boutons, int colonne, int ligne) {
        SOURISGESTIONNAIRE(conditions, boutons, int16_t(colonne * 8 + 4),
                           int16_t(ligne * affEtat.hauteurCellule + affEtat.hauteurCellule / 2));
    }
};

TEST_F(GlisserPendantErreur, BoxDuringTheDragsRepaintThenRetryAndTheDialogsRepaint) {
    // Ten overlapping windows of forty texts each: far more than the working memory holds.
    for (int i = 0; i < 10; i++) {
        std::string s = "window col=" + std::to_string(80 * i) + " row=" + std::to_string(60 * i) +
                        " width=40 height=15 background=" + std::to_string(i % 6) +
                        " current=-1 movable=1 title_flag=1 title=\"T\"\n";
        for (int k = 0; k < 40; k++)
            s += "text col=1 row=" + std::to_string(k % 14 + 1) +
                 " width=30 height=1 fg=0 style=0 label=\"ligne de texte " + std::to_string(k) +
                 "\"\n";
        ASSERT_GT(ouvrir(s), 0) << i;
    }
    const EcrPile& pile = ECRPILE();
    const EcrEntree avant = pile.sommet;
    // The top window pressed on its title, dragged 20 columns left and 8 rows up.
    EVTVIDER();
    souris(kEvtGaucheAppui, kBoutonGauche, avant.gauche + 3, avant.titre);
    ASSERT_EQ(EVTLIRE(), kEvtAppui);
    souris(kEvtBougee, kBoutonGauche, avant.gauche - 17, avant.titre - 8);
    souris(kEvtGaucheRelache, 0, avant.gauche - 17, avant.titre - 8);

    // The first file operation of the drag fails until the user, looking at the box, clears the
    // fault and answers R.
    ERRDISQUEPOSER(ERRDISQUE);
    static int boites = 0;
    const plat::CriticalHandler noyau =
        plat::setCriticalHandler([](uint8_t ah, uint8_t al, uint16_t di) -> uint8_t {
            boites++;
            plat::faultClear();
            return ERRDISQUE(ah, al, di);
        });
    const std::string image = std::string(VEK_TEST_SORTIE) + "/glisser-erreur-disque.png";
    std::filesystem::remove(image);
    plat::scriptLoadText("ecran \"" + image + "\"\ntouche _r\n");
    EVTATTENTE(true);
    plat::faultInject(1, plat::FaultKind::IoError, true);
    const int16_t resultat = ECRTIRER();
    plat::faultClear();
    plat::setCriticalHandler(noyau);
    EVTATTENTE(false);

    EXPECT_EQ(resultat, 1);
    EXPECT_EQ(boites, 1);
    EXPECT_TRUE(std::filesystem::exists(image));
    EXPECT_EQ(pile.sommet.gauche, avant.gauche - 20);
    EXPECT_EQ(pile.sommet.titre, avant.titre - 8);
    EXPECT_EQ(CURSEURSIMBRICATION(), -1);
    // What the dialog does after a drag.
    ASSERT_TRUE(ERRDISQUEREPEINDRE());
    ERRDISQUEPOSERDRAPEAU(false);
    ERRDISQUEREAFF();
    const plat::VideoMemory& v = plat::videoMemory();
    const std::vector<uint8_t> vu(v.pixels, v.pixels + size_t(v.width) * v.height);
    const AffZone zone = affZone;
    ASSERT_EQ(ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1), 1);
    EXPECT_EQ(std::memcmp(&zone, &affZone, sizeof zone), 0);
    EXPECT_EQ(std::vector<uint8_t>(v.pixels, v.pixels + vu.size()), vu);
}

} // namespace
} // namespace ecrtest

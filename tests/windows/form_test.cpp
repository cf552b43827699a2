// The example form of the viewer on EGA and on VGA: it compiles, opens with its help window over
// it, and the places a person looks at show what they should. The screens are written as PNG
// next to the test program (form_EGA.png, form_VGA.png) for looking at them.
#include "fixture.h"

#include <fstream>
#include <sstream>

namespace ecrtest {
namespace {

std::string source(const std::string& nom) {
    std::ifstream f(std::string(VEK_TEST_EXEMPLES) + "/" + nom);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class FormTest : public EcrTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { demarrer(GetParam()); }
};

TEST_P(FormTest, ExampleFormWithItsHelpWindowLooksRight) {
    const std::string pilote = GetParam();
    ASSERT_EQ(PALCHARGER(""), 0);
    int16_t fiche = ouvrir(source("VEKVOIR.txt"));
    ASSERT_GT(fiche, 0);
    const EcrEntree f = ECRPILE().sommet;
    int16_t aide = ouvrir(source("VEKAIDE.txt"));
    ASSERT_GT(aide, 0);
    const EcrEntree a = ECRPILE().sommet;
    // The help window overlaps the form's lower left part.
    EXPECT_LT(a.gauche, f.gauche + 10);
    EXPECT_GT(a.droite, f.gauche);
    EXPECT_LT(a.titre, f.bas);

    const uint8_t fondFenetre = affTableCouleurs[0];
    const uint8_t titreActif = affTableCouleurs[30] >> 4;
    EXPECT_EQ(cellule(a.gauche + 10, a.titre), titreActif);     // the help window is active
    EXPECT_EQ(cellule(f.gauche + 30, f.titre), fondFenetre);    // the form's title is not
    EXPECT_EQ(cellule(f.gauche + 39, f.haut + 5), fondFenetre); // the form's background
    // The date field shows its formatted content: the slash cells hold text pixels.
    mmdebut();
    ASSERT_TRUE(mmuti(fiche));
    ChaCriteres c;
    c.nom = "DATE";
    int16_t p = CHACHERCHER(fiche, 0, c);
    ASSERT_GE(p, 0);
    CHALIRE(CHAADRESSE(fiche, p));
    EXPECT_STREQ(chaObjet.texte, "20/01/26");
    mmfin();

    plat::videoScreenshot(("form_" + pilote + ".png").c_str());
    std::string png = dir_.read("form_" + pilote + ".png");
    EXPECT_GT(png.size(), 1000u);
    std::ofstream(std::string(VEK_TEST_SORTIE) + "/form_" + pilote + ".png", std::ios::binary)
        << png;
}

INSTANTIATE_TEST_SUITE_P(Pilotes, FormTest, ::testing::Values("EGA", "VGA"));

} // namespace
} // namespace ecrtest

// The example form of the viewer on EGA and on VGA, and the example of the screen compiler's
// documentation on every driver: they compile, open, and the places a person looks at show what
// they should. The screens are written as PNG next to the test program (form_EGA.png,
// exemple_CGA.png ...) for looking at them.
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

// The example screen of the screen compiler's documentation, as an author writes it from there.
std::string exempleDocumentation() {
    std::ifstream f(std::string(VEK_TEST_EXEMPLES) + "/../docs/vekpg.md");
    std::stringstream s;
    s << f.rdbuf();
    const std::string doc = s.str();
    const size_t debut = doc.find("```\n# Customer");
    if (debut == std::string::npos) return {};
    return doc.substr(debut + 4, doc.find("```", debut + 4) - debut - 4);
}

class ExempleTest : public FormTest {
  protected:
    // Some pixel of the cell differs from the colour.
    static bool traceDans(int colonne, int ligne, uint8_t fond) {
        for (int y = 0; y < affEtat.hauteurCellule; ++y)
            for (int x = 0; x < 8; ++x)
                if (pixel(colonne * 8 + x, ligne * affEtat.hauteurCellule + y) != fond) return true;
        return false;
    }
};

// The documentation's example reads on every driver: the title bar stands out from the desktop,
// the framed fields and the list's frame are drawn, the contents show in their formats.
TEST_P(ExempleTest, DocumentationExampleReadsOnEveryDriver) {
    const std::string pilote = GetParam();
    ASSERT_EQ(PALCHARGER(""), 0);
    const std::string source = exempleDocumentation();
    ASSERT_FALSE(source.empty());
    const int16_t ecran = ouvrir(source);
    ASSERT_GT(ecran, 0);
    const EcrEntree f = ECRPILE().sommet;
    const uint8_t fond = cellule(f.gauche + 20, f.haut + 16); // the window's background
    const uint8_t bureau = cellule(0, affEtat.lignes - 1);
    EXPECT_NE(cellule(f.gauche + 20, f.titre), bureau) << "title bar and desktop";
    EXPECT_NE(fond, bureau) << "window and desktop";
    // Field NOM: columns 13-34, rows 0-2; its frame runs through rows 0 and 2, its text row 1.
    EXPECT_TRUE(traceDans(f.gauche + 20, f.haut + 0, fond)) << "frame of NOM";
    EXPECT_TRUE(traceDans(f.gauche + 20, f.haut + 2, fond)) << "frame of NOM";
    // The list's frame: columns 1-26, rows 9-15.
    EXPECT_TRUE(traceDans(f.gauche + 10, f.haut + 9, fond)) << "frame of the list";
    EXPECT_TRUE(traceDans(f.gauche + 10, f.haut + 15, fond)) << "frame of the list";
    // The buttons' frames, the check box icon.
    EXPECT_TRUE(traceDans(f.gauche + 36, f.haut + 9, fond)) << "button OK";
    EXPECT_TRUE(traceDans(f.gauche + 27, f.haut + 4, fond)) << "check box";
    // Contents in their shown forms.
    mmdebut();
    ASSERT_TRUE(mmuti(ecran));
    for (const auto& [nom, montre] : {std::pair{"NAISSANCE", "14/07/89"}, std::pair{"CREDIT", "1250,50"}}) {
        ChaCriteres c;
        c.nom = nom;
        const int16_t p = CHACHERCHER(ecran, 0, c);
        ASSERT_GE(p, 0) << nom;
        CHALIRE(CHAADRESSE(ecran, p));
        EXPECT_STREQ(chaObjet.texte, montre) << nom;
    }
    mmfin();
    plat::videoScreenshot(("exemple_" + pilote + ".png").c_str());
    std::ofstream(std::string(VEK_TEST_SORTIE) + "/exemple_" + pilote + ".png", std::ios::binary)
        << dir_.read("exemple_" + pilote + ".png");
}

INSTANTIATE_TEST_SUITE_P(Pilotes, ExempleTest,
                         ::testing::Values("CGA", "HER", "EGA", "EG2", "VGA", "VG2"));

} // namespace
} // namespace ecrtest

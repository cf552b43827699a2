// The region redraw against a reference: many random window stacks of every object type, with
// odd sizes and places, redrawn over random areas by ECRREAFF and by the plain algorithm that
// draws each window whole once per rectangle of cells it owns. Both start from the same
// scrambled framebuffer and must leave it byte for byte the same.
#include "fixture.h"

#include <cstring>
#include <random>

namespace ecrtest {
namespace {

// The plain algorithm: the owner of every cell in a map, then from the top window down each
// rectangle of owned cells drawn with the whole window clipped to it.
int16_t reaffReference(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    ECRCODEERREURPOSER(0);
    if (!NUMINTERVALLE(&x0, &x1, 0, affEtat.colonnes - 1) ||
        !NUMINTERVALLE(&y0, &y1, 0, affEtat.lignes - 1))
        return 1;
    const int16_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    EcrPile& pile = ECRPILE();
    std::vector<uint8_t> proprietaire(size_t(w) * h, 0);
    for (int16_t i = 0; i < pile.nombre; i++) {
        EcrEntree e{};
        ECRLIREPILE(i, &e);
        for (int r = std::max<int>(e.titre, y0); r <= std::min<int>(e.bas, y1); r++)
            for (int c = std::max<int>(e.gauche, x0); c <= std::min<int>(e.droite, x1); c++)
                proprietaire[size_t(r - y0) * w + (c - x0)] = uint8_t(i);
    }
    int16_t resultat = 1;
    for (int16_t i = pile.nombre - 1; i >= 0 && resultat; i--) {
        int16_t a, b, c, d;
        while (ECRCARTERECT(&a, &b, &c, &d, w, h, proprietaire.data(), uint8_t(i))) {
            AFFZONE(int16_t(x0 + a), int16_t(x0 + c), int16_t(y0 + b), int16_t(y0 + d));
            ECRLIREPILE(i, &pile.sommet);
            ECRORIGINE();
            mmdebut();
            if (pile.sommet.ecran != 0 && !mmuti(pile.sommet.ecran)) {
                ECRCODEERREURPOSER(13);
                mmfin();
                resultat = 0;
                break;
            }
            ECRAFFFENETRE(pile.sommet.ecran, i == pile.nombre - 1, pile.sommet.fond);
            mmfin();
            ECRCARTEREMPLIR(a, b, c, d, w, proprietaire.data(), 255);
        }
    }
    ECRSOMMET();
    ECRZONESOMMET();
    return resultat;
}

class RedrawCompareTest : public EcrTest {
  protected:
    std::mt19937 alea_{20260115};

    int tirer(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(alea_); }

    // One random object line of a window w x h cells; sizes run from negative to past the window.
    std::string objet(int w, int h) {
        const int type = tirer(0, 10);
        const std::string cadre = " col=" + std::to_string(tirer(-3, w + 2)) +
                                  " row=" + std::to_string(tirer(-2, h + 1)) +
                                  " width=" + std::to_string(tirer(type == 6 ? 0 : -2, w)) +
                                  " height=" + std::to_string(tirer(-1, 5));
        const std::string etiquette = " label=\"" + std::string(size_t(tirer(0, 30)), 'x') + "\"";
        const std::string f = " fg=" + std::to_string(tirer(0, 7)) +
                              " style=" + std::to_string(tirer(0, 31));
        const std::string commun = " name=\"N" + std::to_string(tirer(0, 99)) + "\"" + f +
                                   " state=" + std::to_string(tirer(0, 2)) + " key=\"\"";
        switch (type) {
        case 0: return "box" + cadre + " colour=" + std::to_string(tirer(0, 7));
        case 1:
            return "frame" + cadre + " fill=" + std::to_string(tirer(0, 7)) +
                   " style=" + std::to_string(tirer(0, 7)) + " variant=" + std::to_string(tirer(-1, 1)) +
                   " fill_flag=" + std::to_string(tirer(0, 1));
        case 2: return "text" + cadre + f + etiquette;
        case 3:
            return "picture" + cadre + " bitmap=\"" + (tirer(0, 1) ? "IMG" : "ABSENT") + "\"" + f +
                   etiquette;
        case 4:
            return "button" + cadre + " name=\"B\" colours=" + std::to_string(tirer(0, 3)) +
                   " style=" + std::to_string(tirer(0, 31)) + " state=0 key=\"\"" + etiquette +
                   " action=\"\" variant=" + std::to_string(tirer(-1, 1));
        case 5:
            return "zone" + cadre + " name=\"Z\" state=0 key=\"\" action=\"\" bitmap=\"IMG\" frame=" +
                   std::to_string(tirer(0, 1));
        case 6:
            return "field" + cadre + commun + " format=\"T\" flags=0 digits=0 decimals=0 content=\"\"";
        case 7: return "checkbox" + cadre + commun + " checked=" + std::to_string(tirer(0, 1)) + etiquette;
        case 8: return "choice" + cadre + commun + " checked=" + std::to_string(tirer(0, 1)) + etiquette;
        case 9:
            return "list" + cadre + " name=\"L\"" + " fg=1 background=2 content_object=-1 selection=" +
                   std::to_string(tirer(0, 3)) + " style=0 state=0 key=\"\"";
        default:
            return "handle" + cadre + " name=\"H\" state=0 key=\"\" movable=1 resizable=1";
        }
    }

    // Opens 1 to 12 random windows over the desktop; the number that opened.
    int pile() {
        const int n = tirer(1, 12);
        int ouvertes = 0;
        for (int k = 0; k < n; k++) {
            const int w = tirer(4, 50), h = tirer(2, 18), titre = tirer(0, 1);
            std::string s = "window col=" + std::to_string(tirer(0, 999)) +
                            " row=" + std::to_string(tirer(0, 999)) + " width=" + std::to_string(w) +
                            " height=" + std::to_string(h) + " background=" + std::to_string(tirer(0, 7)) +
                            " current=-1 movable=1 title_flag=" + std::to_string(titre) +
                            (titre ? " title=\"F" + std::to_string(k) + "\"" : "") + "\n";
            for (int o = tirer(0, 14); o > 0; o--) s += objet(w, h) + "\n";
            ouvertes += ouvrir(s, false) > 0;
        }
        return ouvertes;
    }

    // The same scrambled framebuffer before each of the two redraws.
    static void brouiller(uint32_t graine) {
        plat::VideoMemory& v = plat::videoMemory();
        std::mt19937 g(graine);
        for (uint8_t& p : v.pixels) p = uint8_t(g() & 15);
    }
};

TEST_F(RedrawCompareTest, RandomStacksRedrawExactlyAsWholeWindowsPerOwnedRectangle) {
    int comparees = 0;
    for (int essai = 0; essai < 120; essai++) {
        static const char* const kPilotes[] = {"EGA", "VGA", "CGA", "HER", "VG2"};
        redemarrer(kPilotes[essai % 5]);
        PALCHARGER("");
        fichierPmp("IMG.PMP", uint16_t(tirer(1, 6)), uint16_t(tirer(4, 40)), tirer(0, 1) ? 4 : 1);
        if (pile() == 0) continue;
        for (int z = 0; z < 4; z++) {
            int16_t x0 = 0, y0 = 0, x1 = int16_t(affEtat.colonnes - 1), y1 = int16_t(affEtat.lignes - 1);
            if (z > 0) {
                x0 = int16_t(tirer(-5, affEtat.colonnes + 2));
                x1 = int16_t(tirer(-5, affEtat.colonnes + 2));
                y0 = int16_t(tirer(-3, affEtat.lignes + 2));
                y1 = int16_t(tirer(-3, affEtat.lignes + 2));
            }
            const uint32_t graine = uint32_t(essai * 10 + z);
            brouiller(graine);
            const int16_t attendu = reaffReference(x0, y0, x1, y1);
            const int16_t codeAttendu = ECRCODEERREUR();
            const std::vector<uint8_t> image(std::begin(plat::videoMemory().pixels),
                                             std::end(plat::videoMemory().pixels));
            brouiller(graine);
            ASSERT_EQ(ECRREAFF(x0, y0, x1, y1), attendu);
            EXPECT_EQ(ECRCODEERREUR(), codeAttendu);
            ASSERT_TRUE(std::memcmp(image.data(), plat::videoMemory().pixels, image.size()) == 0)
                << "stack " << essai << ", area " << x0 << "," << y0 << " - " << x1 << "," << y1
                << " on " << affEtat.nom;
            ++comparees;
        }
    }
    EXPECT_GT(comparees, 300); // most random stacks open
}

// A window whose owned cells are not a rectangle: the one above covers the right end of its top
// rows. A picture without a bitmap and without a width draws its label past its frame, and only
// where its frame shows in the clip. The cells must be cut into the same rectangles as the
// reference finds (its top rows' columns first, down as far as they go), or the label shows where
// the reference leaves it out.
TEST_F(RedrawCompareTest, ADrawingThatDependsOnTheClipShowsInTheSameRectanglesAsTheReference) {
    redemarrer("EG2");
    PALCHARGER("");
    ASSERT_GT(ouvrir("window col=503 row=267 width=40 height=18 background=2 current=-1 movable=1 "
                     "title_flag=1 title=\"F0\"\n"
                     "picture col=27 row=13 width=0 height=0 bitmap=\"ABSENT\" fg=1 style=21 "
                     "label=\"xxxxxxxxxxxxxxxxxxxxxx\"\n",
                     false),
              0);
    ASSERT_GT(ouvrir("window col=891 row=20 width=31 height=2 background=0 current=-1 movable=1 "
                     "title_flag=0\n",
                     false),
              0);
    const int16_t x1 = int16_t(affEtat.colonnes - 1), y1 = int16_t(affEtat.lignes - 1);
    brouiller(3);
    ASSERT_EQ(reaffReference(0, 0, x1, y1), 1);
    const std::vector<uint8_t> image(std::begin(plat::videoMemory().pixels),
                                     std::end(plat::videoMemory().pixels));
    brouiller(3);
    ASSERT_EQ(ECRREAFF(0, 0, x1, y1), 1);
    EXPECT_TRUE(std::memcmp(image.data(), plat::videoMemory().pixels, image.size()) == 0);
}

TEST_F(RedrawCompareTest, AWindowThatCannotBeMadeUsableFailsAlikeAfterTheWindowsAboveIt) {
    redemarrer("VGA");
    PALCHARGER("");
    ASSERT_GT(pile(), 0);
    ouvrir("window col=500 row=500 width=20 height=6 background=1 current=-1 movable=1 title_flag=1 "
           "title=\"Haut\"\nbox col=1 row=1 width=5 height=2 colour=3\n",
           false);
    const int16_t n = ECRPILE().nombre;
    ASSERT_GE(n, 3);
    EcrEntree e{};
    ECRLIREPILE(int16_t(n - 2), &e);
    e.ecran = 199;
    ASSERT_EQ(ECRECRIREPILE(int16_t(n - 2), &e), 1);
    brouiller(7);
    ASSERT_EQ(reaffReference(0, 0, 79, 29), 0);
    const std::vector<uint8_t> image(std::begin(plat::videoMemory().pixels),
                                     std::end(plat::videoMemory().pixels));
    brouiller(7);
    ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 0);
    EXPECT_EQ(ECRCODEERREUR(), 13);
    EXPECT_TRUE(std::memcmp(image.data(), plat::videoMemory().pixels, image.size()) == 0);
}

} // namespace
} // namespace ecrtest

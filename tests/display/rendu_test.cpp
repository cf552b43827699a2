// Pictures of the widgets: a window with frames of every style, buttons, fields, check and
// choice items, a list and a title bar, on each driver (VGA with its palette), written as PNG
// into the test's working folder for a look. The pixel checks keep the pictures honest.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "affichage_fixture.h"

namespace afftest {
namespace {

std::vector<uint8_t> lireDonnee(const std::string& nom) {
    const char* d = std::getenv("VEK_DONNEES");
    if (!d) return {};
    std::ifstream f(std::string(d) + "/" + nom, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

class Rendu : public AffTest {
  protected:
    void SetUp() override {
        AffTest::SetUp();
        ASSERT_EQ(MMINI(20000, 0, 0, 200, 0, 0, 0, ""), 1);
    }
    // The driver with its palette file (if any) and icon strip (if built).
    void preparer(const char* pilote) {
        charger(pilote);
        AFFENREGISTRER(false);
        std::vector<uint8_t> pal = lireDonnee(std::string(pilote) + ".PAL");
        if (pal.size() >= 32) AFFPALETTE(pal.data());
        std::vector<uint8_t> bande = lireDonnee(std::string("VEK_") + pilote + ".PMP");
        if (!bande.empty() && bande.size() < 40000) {
            int16_t n = mmcre(uint16_t(bande.size()), 0);
            ASSERT_GT(n, 0);
            mmdebut();
            ASSERT_TRUE(mmuti(n));
            std::memcpy(mmAdresses[n], bande.data(), bande.size());
            mmmodif(n);
            mmfin();
            affIcones = n;
        }
    }
    int16_t liste(int largeur, std::initializer_list<const char*> lignes) {
        std::vector<uint8_t> o;
        for (const char* t : lignes) {
            std::vector<uint8_t> rec(size_t(largeur) + 2, 0);
            rec[0] = 0xFF;
            std::memcpy(rec.data() + 1, t, std::min<size_t>(std::strlen(t), size_t(largeur)));
            o.insert(o.end(), rec.begin(), rec.end());
        }
        int16_t n = mmcre(uint16_t(o.size()), 0);
        mmdebut();
        mmuti(n);
        std::memcpy(mmAdresses[n], o.data(), o.size());
        mmmodif(n);
        mmfin();
        return n;
    }

    // A desktop and one window with every widget.
    void scene() {
        int16_t cols = affEtat.colonnes, rows = affEtat.lignes;
        affOrigine = {0, 0, 0, uint8_t(cols - 1), uint8_t(rows - 1)};
        AFFOBJPAVE(0, 0, int16_t(cols - 1), int16_t(rows - 1), 7);
        affOrigine = {3, 1, 2, uint8_t(cols - 4), uint8_t(rows - 2)};
        int16_t w = int16_t(affOrigine.droite - affOrigine.gauche + 1);
        int16_t h = int16_t(affOrigine.derniere - affOrigine.premiere + 1);
        AFFOBJPAVE(0, 0, int16_t(w - 1), int16_t(h - 1), 0);
        AFFOBJCADRE(0, 0, int16_t(w - 1), int16_t(h - 1), 0, 1, 1, 0);
        AFFTITRE("Fiche client - saisie", 1, 0);
        // Frames of every style, the three variants.
        for (uint8_t s = 0; s <= 6; ++s) {
            int16_t c = int16_t(2 + 10 * s);
            AFFOBJCADRE(c, 1, int16_t(c + 7), 3, 1, s, 1, s == 5);
            AFFOBJCADRE(c, 4, int16_t(c + 7), 6, 0, s, 0, 0);
            AFFOBJCADRE(c, 7, int16_t(c + 7), 9, 0, s, -1, 0);
            char n[2] = {char('0' + s), 0};
            AFFOBJTEXTE(int16_t(c + 3), 2, 1, 0, 0, 0, n);
        }
        AFFOBJTEXTE(2, 0, 60, 1, 0, 0, "Cadres : styles 0 a 6, variantes 1, 0 et -1");
        // Fields.
        AFFOBJTEXTE(2, 11, 8, 0, 0, 0, "Nom");
        AFFSAISIE(10, 10, 22, 3, 0, 6, 0, "Dupont");
        AFFOBJTEXTE(2, 13, 8, 0, 0, 0, "Ville");
        AFFSAISIE(11, 13, 20, 1, 0, 6, 0x08, "Lyon");
        AFFOBJTEXTE(2, 14, 8, 0, 0, 4, "Code");
        AFFSAISIE(11, 14, 8, 1, 0, 6, 0x04, "69000");
        // Check and choice items.
        AFFCASE(2, 16, 16, 1, 0, 0, 0, 1, "Client actif");
        AFFCASE(2, 17, 16, 1, 0, 0, 0, 0, "Relance");
        AFFCASE(2, 18, 16, 1, 0, 0, 4, 0, "Inactif");
        AFFCHOIX(20, 16, 14, 1, 0, 0, 0, 1, "Particulier");
        AFFCHOIX(20, 17, 14, 1, 0, 0, 0, 0, "Entreprise");
        // Code page 850: accents, symbols and line drawing.
        AFFOBJTEXTE(2, 20, 68, 1, 0, 0,
                    "\x90t\x82 \x85 l'\x8Ale, \x87"
                    "a co\x96te \x9C 5, \x97 \x93 \xAB \xF1 \xDA\xC4\xC2\xBF \xC9\xCD\xBB "
                    "\xB0\xB1\xB2\xDB \xD5 \xFE \x9F");
        // A list with a highlighted row, in a sunken frame.
        int16_t l = liste(18, {"Annecy", "Bordeaux", "Chambery", "Dijon", "Grenoble", "Lille"});
        AFFOBJCADRE(39, 10, 58, 17, 0, 0, -1, 0);
        AFFLISTE(40, 11, 18, 6, 0, 2, 0, l, -1, 2);
        AFFMARQUES(39, 10, 58, 17);
        // Buttons: normal, pressed, inactive, flat variant, second colour set.
        int16_t by = int16_t(h - 4);
        AFFBOUTON(2, by, 12, 3, 0, 0, 0, "Valider");
        AFFBOUTON(16, by, 12, 3, 0, 16, 0, "Enfonce");
        AFFBOUTON(30, by, 12, 3, 0, 4, 0, "Inactif");
        AFFBOUTON(44, by, 12, 3, 1, 0, -1, "Plat");
        AFFBOUTON(58, by, 11, 3, 1, 0, 1, "Aide");
    }
};

TEST_F(Rendu, EveryDriverDrawsTheWidgets) {
    const char* pilotes[] = {"EGA", "VGA", "VG2", "EG2", "CGA", "HER"};
    for (const char* p : pilotes) {
        SCOPED_TRACE(p);
        preparer(p);
        scene();
        capture(std::string("widgets_") + p + ".png");
        const plat::VideoMemory& m = plat::videoMemory();
        // The active title bar's colour, the desktop around the window.
        uint8_t titre = affTableCouleurs[30] >> 4;
        if (affEtat.indice <= kAffHer) titre = titre ? 15 : 0;
        EXPECT_EQ(pixel(8 * 10, affEtat.hauteurCellule * 1 + 1), titre);
        EXPECT_EQ(pixel(2, 2),
                  affEtat.indice <= kAffHer ? (affTableCouleurs[7] ? 15 : 0) : affTableCouleurs[7]);
        EXPECT_GT(allumes(), m.width * m.height / 4);
        AFFICONESFIN();
        AFFFIN();
    }
}

TEST_F(Rendu, TextScreenScreenshot) {
    plat::VideoMemory& m = plat::videoMemory();
    const char* ligne = "C:\\VEK3> vek";
    for (size_t i = 0; ligne[i]; ++i) m.text[2 * i] = ligne[i];
    m.text[2 * 80 + 1] = 0x1F;
    m.cursorRow = 0;
    m.cursorColumn = uint8_t(std::strlen(ligne));
    capture("texte.png");
    std::vector<uint8_t> rgb(size_t(plat::kVideoMaxWidth) * plat::kVideoMaxHeight * 3);
    int w = 0, h = 0;
    plat::videoRender(rgb.data(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    // The cursor lines under the cell after the prompt.
    size_t k = 3 * size_t(14 * w + 8 * m.cursorColumn);
    EXPECT_EQ(rgb[k], 0xAA);
    EXPECT_FALSE(plat::videoScreenshot("/nonexistent-folder/x.png"));
}

} // namespace
} // namespace afftest

namespace afftest {
namespace {

// A four-plane picture on a black and white adapter is dithered by brightness: black stays black,
// white stays white, a mid grey and a dark blue become patterns of which the grey is the lighter.
// A screenshot is a 4-bit palette PNG: read back through libpng it gives the mode's palette and
// exactly the pixels of the screen, also on a width with an odd number of pixels per row pair
// and for the text screen. Written over a longer file, it leaves nothing of it behind.
void verifierCapture(const char* chemin) {
    {
        std::ofstream ancien(chemin, std::ios::binary | std::ios::trunc);
        const std::string plein(300000, '\xFF');
        ancien << plein;
    }
    ASSERT_TRUE(plat::videoScreenshot(chemin));
    FILE* f = std::fopen(chemin, "rb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png_get_bit_depth(png, info), 4);
    png_colorp plte = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &plte, &n);
    std::vector<png_color> couleurs(plte, plte + n);
    // What the window shows: the same indices and colours.
    std::vector<uint8_t> montre(size_t(plat::kVideoMaxWidth) * plat::kVideoMaxHeight);
    uint8_t palette[16][3];
    int w = 0, h = 0;
    plat::videoRenderIndexed(montre.data(), &w, &h, palette);
    ASSERT_EQ(n, 16);
    ASSERT_EQ(png_get_image_width(png, info), png_uint_32(w));
    ASSERT_EQ(png_get_image_height(png, info), png_uint_32(h));
    png_set_packing(png); // one index a byte
    std::vector<uint8_t> lu(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::vector<png_bytep> lignes(static_cast<size_t>(h));
    for (size_t y = 0; y < size_t(h); ++y) lignes[y] = lu.data() + y * size_t(w);
    png_read_image(png, lignes.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The image ends the file.
    const long fin = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), fin);
    std::fclose(f);
    EXPECT_TRUE(std::equal(lu.begin(), lu.end(), montre.begin()));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(couleurs[size_t(i)].red, palette[i][0]) << i;
        EXPECT_EQ(couleurs[size_t(i)].green, palette[i][1]) << i;
        EXPECT_EQ(couleurs[size_t(i)].blue, palette[i][2]) << i;
    }
}

TEST_F(Rendu, ScreenshotsAreFourBitPaletteImagesOfTheScreen) {
    {
        SCOPED_TRACE("text screen");
        plat::VideoMemory& m = plat::videoMemory();
        const char* ligne = "C:\\VEK3> vek";
        for (size_t i = 0; ligne[i]; ++i) m.text[2 * i] = ligne[i];
        m.text[2 * 80 + 1] = 0x1F;
        verifierCapture("c.png");
    }
    for (const char* nom : {"EGA", "HER"}) {
        SCOPED_TRACE(nom);
        charger(nom);
        AFFPAVE(1, 0, 0, 9, 3);
        AFFTEXTE(2, 5, 0, "Capture", 0x4E, 0);
        AFFRECT(-1, 1, 3, 3, 300, 40);
        // The framebuffer's values above 15 are shown by their low four bits.
        plat::videoMemory().pixels[1] = 0x3C;
        verifierCapture("c.png");
    }
}

TEST_F(Rendu, FourPlanePicturesAreDitheredOnBlackAndWhiteAdapters) {
    for (const char* pilote : {"CGA", "HER", "EGA"}) {
        preparer(pilote);
        AFFZONE(0, affEtat.colonnes - 1, 0, affEtat.lignes - 1);
        const int h = affEtat.hauteurCellule;
        // Four 16-pixel bands of colours 0, 7, 1 and 15, h rows, planes blue green red intensity.
        const uint8_t couleurs[4] = {0, 7, 1, 15};
        std::vector<uint8_t> donnees;
        for (int y = 0; y < h; ++y)
            for (int plan = 0; plan < 4; ++plan)
                for (uint8_t c : couleurs)
                    for (int octet = 0; octet < 2; ++octet)
                        donnees.push_back((c >> plan) & 1 ? 0xFF : 0x00);
        AFFBITMAP(donnees.data(), 0, 0, 8, int16_t(h), 1, 8, 1, uint32_t(donnees.size()));
        int blancs[4] = {};
        for (int bande = 0; bande < 4; ++bande)
            for (int y = 0; y < h; ++y)
                for (int x = bande * 16; x < bande * 16 + 16; ++x) blancs[bande] += pixel(x, y) != 0;
        const int tout = 16 * h;
        if (std::string(pilote) == "EGA") {
            // Colour adapters show the colours themselves.
            EXPECT_EQ(pixel(16, 0), 7);
            EXPECT_EQ(pixel(32, 0), 1);
            continue;
        }
        EXPECT_EQ(blancs[0], 0) << pilote;
        EXPECT_EQ(blancs[3], tout) << pilote;
        EXPECT_GT(blancs[1], tout / 2) << pilote << ": grey is mostly white";
        EXPECT_LT(blancs[1], tout) << pilote;
        EXPECT_GT(blancs[2], 0) << pilote;
        EXPECT_LT(blancs[2], blancs[1]) << pilote << ": dark blue darker than grey";
        AFFFIN();
    }
}

} // namespace
} // namespace afftest

// The drivers' fills, lines, bitmap rows and text against a pixel-by-pixel model of what each
// operation draws (four-plane rows dithered on the black and white drivers): random calls of every
// driver, also reaching off the screen, inverted and reversed, with vertical lines held back by
// the driver at times, and filled rectangles (whose edge lines the driver holds back and draws as
// blocks), must leave the framebuffer exactly as the model does.
#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "affichage_fixture.h"
#include "polices.h"

namespace afftest {
namespace {

// The framebuffer as the operations define it, one pixel at a time.
class Modele {
  public:
    explicit Modele(const plat::VideoMemory& m)
        : w_(m.width), h_(m.height), mono_(m.monochrome != 0), p_(m.pixels, m.pixels + w_ * h_) {}

    void point(int x, int y, int c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint8_t& p = p_[size_t(y) * w_ + x];
        p = c == -1 ? uint8_t(p ^ 15) : mono_ ? ((c & 15) ? 15 : 0) : uint8_t(c & 15);
    }
    void remplir(int c, int x0, int y0, int x1, int y1) {
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) point(x, y, c);
    }
    void bitmap(const uint8_t* s, int y, int colonne, int largeur, int plan, int plans) {
        for (int o = 0; o < largeur; ++o)
            for (int b = 0; b < 8; ++b) {
                const uint8_t m = uint8_t(0x80 >> b);
                int c = (s[o] & m) ? 15 : 0;
                const int x = (colonne + o) * 8 + b;
                if (plans)
                    c = ((s[o] & m) ? 1 : 0) | ((s[plan + o] & m) ? 2 : 0) |
                        ((s[2 * plan + o] & m) ? 4 : 0) | ((s[3 * plan + o] & m) ? 8 : 0);
                if (plans && mono_) c = tramer(c, x, y);
                point(x, y, c);
            }
    }
    // Characters in cells of h rows with the font 'police': background and ink of the attribute;
    // greyed (style bit 2 without bit 1) in grey ink on colour adapters, every second pixel of
    // the glyph in a checkerboard on black and white ones. A cell not wholly on the screen is
    // left alone.
    void texte(int ligne, int colonne, const uint8_t* t, int n, int attribut, int style, int h,
               const uint8_t* police) {
        const int fond = (attribut >> 4) & 15;
        int encre = attribut & 15;
        const bool grise = (style & 4) && !(style & 2);
        if (grise && !mono_) encre = fond == 8 ? 7 : 8;
        const int y0 = ligne * h;
        if (y0 < 0 || y0 + h > h_) return;
        for (int i = 0; i < n; ++i) {
            const int x0 = (colonne + i) * 8;
            if (x0 < 0 || x0 + 8 > w_) continue;
            for (int y = 0; y < h; ++y)
                for (int b = 0; b < 8; ++b) {
                    bool allume = (police[t[i] * h + y] & (0x80 >> b)) != 0;
                    if (grise && mono_ && (b + y) % 2) allume = false;
                    point(x0 + b, y0 + y, allume ? encre : fond);
                }
        }
    }
    const std::vector<uint8_t>& pixels() const { return p_; }

    // Black and white adapters dither four-plane colours by brightness: the colour's luminance
    // (0-255, whole) against the 4 x 4 ordered pattern's threshold 16 k + 8.
    static int tramer(int c, int x, int y) {
        static const int kSeuils[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        const uint8_t* rgb = plat::kEgaPalette[c];
        const int clarte = (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000;
        return clarte > 16 * kSeuils[y & 3][x & 3] + 8 ? 15 : 0;
    }

  private:
    int w_, h_;
    bool mono_;
    std::vector<uint8_t> p_;
};

using PilotePixels = AffTest;

TEST_F(PilotePixels, FillsLinesBitmapRowsAndTextMatchThePixelModel) {
    std::mt19937 alea(15);
    auto tirer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); };
    std::vector<uint8_t> source(4 * 100);
    struct Pilote {
        const char* nom;
        const uint8_t* police; // the font of its cell height
    };
    for (const Pilote& pilote : {Pilote{"CGA", kVekPolice8}, Pilote{"HER", kVekPolice10},
                                 Pilote{"EGA", kVekPolice12}, Pilote{"EG2", kVekPolice10},
                                 Pilote{"VGA", kVekPolice16}, Pilote{"VG2", kVekPolice14}}) {
        const char* nom = pilote.nom;
        SCOPED_TRACE(nom);
        AFFFIN(); // a loaded driver stays loaded otherwise
        charger(nom);
        ASSERT_EQ(plat::videoMemory().width, kAffTablePilotes[affEtat.indice].largeur);
        AFFENREGISTRER(false);
        plat::VideoMemory& m = plat::videoMemory();
        for (size_t i = 0; i < size_t(m.width) * m.height; ++i) m.pixels[i] = uint8_t(alea() & 15);
        Modele modele(m);
        AFFZONEECRAN();
        int rectangles = 0;
        std::array<int, 4> derniere{}; // the last vertical line: column, its two rows, colour
        for (int k = 0; k < 3000; ++k) {
            const int c = tirer(-1, 15);
            if (tirer(0, 40) == 0) plat::videoDriverHoldLines(tirer(0, 1) != 0);
            switch (tirer(0, 5)) {
            case 0: { // block: colour, first row, first byte column, rows, byte columns
                uint16_t w[5] = {uint16_t(c), uint16_t(tirer(-20, m.height)),
                                 uint16_t(tirer(-4, m.width / 8)), uint16_t(tirer(0, 80)),
                                 uint16_t(tirer(0, tirer(0, 1) ? 90 : 12))};
                AFFAPPELER('r', w, 5);
                if (int16_t(w[3]) > 0 && int16_t(w[4]) > 0)
                    modele.remplir(c, int16_t(w[2]) * 8, int16_t(w[1]), (int16_t(w[2]) + int16_t(w[4])) * 8 - 1,
                                   int16_t(w[1]) + int16_t(w[3]) - 1);
                break;
            }
            case 1:   // vertical line, either way round
            case 2: { // horizontal line
                const bool verticale = tirer(0, 1);
                int x0 = tirer(-10, m.width + 10), y0 = tirer(-10, m.height + 10);
                int x1 = verticale ? x0 : tirer(-10, m.width + 10);
                int y1 = verticale ? tirer(-10, m.height + 10) : y0;
                int couleur = c;
                if (verticale && tirer(0, 1)) {
                    // Just right of the line before, mostly over its rows and in its colour: the
                    // driver, when it holds lines back, makes such runs into blocks.
                    x0 = x1 = derniere[0] + 1;
                    y0 = tirer(0, 5) ? derniere[1] : y0;
                    y1 = tirer(0, 5) ? derniere[2] : y1;
                    couleur = tirer(0, 5) ? derniere[3] : c;
                }
                if (verticale) derniere = {x0, y0, y1, couleur};
                uint16_t w[5] = {uint16_t(couleur), uint16_t(x0), uint16_t(y0), uint16_t(x1),
                                 uint16_t(y1)};
                AFFAPPELER('l', w, 5);
                modele.remplir(couleur, x0, y0, x1, y1);
                break;
            }
            case 3: { // text: row and column of cells, characters, attribute, style
                for (uint8_t& o : source) o = uint8_t(alea());
                const int h = affEtat.hauteurCellule, n = tirer(1, 30);
                const int ligne = tirer(-1, m.height / h), colonne = tirer(-3, m.width / 8);
                const int attribut = tirer(0, 255), style = tirer(0, 7);
                uint16_t w[10] = {uint16_t(ligne), uint16_t(colonne), 0, 0, 0, 0, uint16_t(n),
                                  uint16_t(attribut), uint16_t(style), 0};
                plat::videoAddressToWords(source.data(), w + 2);
                AFFAPPELER('a', w, 10);
                modele.texte(ligne, colonne, source.data(), n, attribut, style, h, pilote.police);
                break;
            }
            case 4: { // filled rectangle, whose ragged edges the driver may draw as blocks
                const int x0 = tirer(-10, m.width + 10), y0 = tirer(-10, m.height + 10);
                const int x1 = x0 + tirer(-40, 40) * tirer(0, 8), y1 = y0 + tirer(-60, 60);
                AFFRECT(int16_t(c), 1, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
                // Clipped to the pixel window, which ends with the last whole row of cells.
                const int a0 = std::max<int>(std::min(x0, x1), affZone.x0),
                          a1 = std::min<int>(std::max(x0, x1), affZone.x1),
                          b0 = std::max<int>(std::min(y0, y1), affZone.y0),
                          b1 = std::min<int>(std::max(y0, y1), affZone.y1);
                if (a0 <= a1 && b0 <= b1) modele.remplir(c, a0, b0, a1, b1);
                // Whole when it returns: nothing of it waits for the next operation.
                if (++rectangles % 8 == 0) {
                    ASSERT_TRUE(std::equal(modele.pixels().begin(), modele.pixels().end(), m.pixels))
                        << "after AFFRECT(" << c << ",1," << x0 << ',' << y0 << ',' << x1 << ','
                        << y1 << ')';
                }
                break;
            }
            default: { // bitmap row, one bit per pixel or four planes
                for (uint8_t& o : source) o = uint8_t(alea());
                const int plans = tirer(0, 1), largeur = tirer(1, 24), plan = largeur + tirer(0, 3);
                const int y = tirer(-2, m.height + 1), colonne = tirer(-3, m.width / 8 + 1);
                uint16_t w[9] = {0, 0, 0, 0, uint16_t(y), uint16_t(colonne), uint16_t(largeur),
                                 uint16_t(plan), uint16_t(plans)};
                plat::videoAddressToWords(source.data(), w);
                AFFAPPELER('b', w, 9);
                if (y >= 0 && y < m.height) modele.bitmap(source.data(), y, colonne, largeur, plan, plans);
                break;
            }
            }
        }
        plat::videoDriverHoldLines(false);
        EXPECT_TRUE(std::equal(modele.pixels().begin(), modele.pixels().end(), m.pixels));
    }
}

// While lines are held, only a line just right of the run, over its rows and in its colour (or
// inverting as it does), joins it; any other line, and any other operation, comes after the run
// is drawn, so that what is drawn over it stays on top and an inversion of the same pixels
// undoes it.
TEST_F(PilotePixels, HeldLinesJoinOnlyTheirRunAndOtherOperationsComeAfterIt) {
    struct Trait {
        char lettre; // 'l' a vertical line (colour, x, first and last row); 'r' a block
        int c, x, y0, y1;
    };
    struct Cas {
        const char* quoi;
        std::vector<Trait> traits;
    } const cas[] = {
        {"a run in one colour", {{'l', 4, 10, 3, 20}, {'l', 4, 11, 3, 20}, {'l', 4, 12, 3, 20}}},
        {"other first row", {{'l', 4, 10, 3, 20}, {'l', 4, 11, 5, 20}}},
        {"other last row", {{'l', 4, 10, 3, 20}, {'l', 4, 11, 3, 18}}},
        {"other colour", {{'l', 4, 10, 3, 20}, {'l', 9, 11, 3, 20}}},
        {"a gap", {{'l', 4, 10, 3, 20}, {'l', 4, 12, 3, 20}}},
        {"the column before", {{'l', 4, 10, 3, 20}, {'l', 4, 9, 3, 20}}},
        {"the same column", {{'l', 4, 10, 3, 20}, {'l', 9, 10, 3, 20}}},
        {"inverting runs", {{'l', -1, 10, 3, 20}, {'l', -1, 11, 3, 20}, {'l', -1, 11, 3, 20}}},
        {"inverting after colour", {{'l', 4, 10, 3, 20}, {'l', -1, 11, 3, 20}}},
        {"a block over the run", {{'l', 4, 10, 3, 20}, {'l', 4, 11, 3, 20}, {'r', 2, 1, 0, 40}}},
        {"reversed rows", {{'l', 4, 10, 20, 3}, {'l', 4, 11, 3, 20}}},
    };
    charger("VGA");
    AFFENREGISTRER(false);
    plat::VideoMemory& m = plat::videoMemory();
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        for (size_t i = 0; i < size_t(m.width) * m.height; ++i) m.pixels[i] = uint8_t(i % 13);
        Modele modele(m);
        plat::videoDriverHoldLines(true);
        for (const Trait& t : k.traits) {
            if (t.lettre == 'l') {
                uint16_t w[5] = {uint16_t(t.c), uint16_t(t.x), uint16_t(t.y0), uint16_t(t.x),
                                 uint16_t(t.y1)};
                AFFAPPELER('l', w, 5);
                modele.remplir(t.c, t.x, t.y0, t.x, t.y1);
            } else { // the byte column t.x, rows t.y0 to t.y1
                uint16_t w[5] = {uint16_t(t.c), uint16_t(t.y0), uint16_t(t.x),
                                 uint16_t(t.y1 - t.y0 + 1), 1};
                AFFAPPELER('r', w, 5);
                modele.remplir(t.c, 8 * t.x, t.y0, 8 * t.x + 7, t.y1);
            }
        }
        plat::videoDriverHoldLines(false);
        EXPECT_TRUE(std::equal(modele.pixels().begin(), modele.pixels().end(), m.pixels));
    }
}

// Lines held back and drawn when the holding ends are a change of their own: a display that
// showed the screen while they were held (the window shows a long drawing once per interval)
// learns from the count of changes that it must show it again.
TEST_F(PilotePixels, LinesDrawnWhenTheHoldingEndsAreAChange) {
    charger("VGA");
    plat::VideoMemory& m = plat::videoMemory();
    plat::videoDriverHoldLines(true);
    for (int x = 10; x < 13; ++x) {
        uint16_t w[5] = {15, uint16_t(x), 0, uint16_t(x), 9};
        AFFAPPELER('l', w, 5);
    }
    const uint32_t montre = m.changes; // what a display showed last
    plat::videoDriverHoldLines(false);
    EXPECT_NE(m.changes, montre);
    EXPECT_EQ(pixel(10, 0), 15);
    EXPECT_EQ(pixel(12, 9), 15);
}

} // namespace
} // namespace afftest

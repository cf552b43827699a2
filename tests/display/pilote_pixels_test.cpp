// The drivers' fills, lines and bitmap rows against a pixel-by-pixel model of what each operation
// draws (four-plane rows dithered on the black and white drivers): random calls of every driver,
// also reaching off the screen, inverted and reversed, must leave the framebuffer exactly as the
// model does.
#include <algorithm>
#include <random>
#include <utility>

#include "affichage_fixture.h"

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

TEST_F(PilotePixels, FillsLinesAndBitmapRowsMatchThePixelModel) {
    std::mt19937 alea(15);
    auto tirer = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); };
    std::vector<uint8_t> source(4 * 100);
    for (const char* nom : {"CGA", "HER", "EGA", "EG2", "VGA", "VG2"}) {
        SCOPED_TRACE(nom);
        charger(nom);
        AFFENREGISTRER(false);
        plat::VideoMemory& m = plat::videoMemory();
        for (size_t i = 0; i < size_t(m.width) * m.height; ++i) m.pixels[i] = uint8_t(alea() & 15);
        Modele modele(m);
        for (int k = 0; k < 3000; ++k) {
            const int c = tirer(-1, 15);
            switch (tirer(0, 3)) {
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
                uint16_t w[5] = {uint16_t(c), uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y1)};
                AFFAPPELER('l', w, 5);
                modele.remplir(c, x0, y0, x1, y1);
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
        EXPECT_TRUE(std::equal(modele.pixels().begin(), modele.pixels().end(), m.pixels));
    }
}

} // namespace
} // namespace afftest

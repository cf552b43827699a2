// A video driver module (CGA, HER, EGA, EG2, VGA or VG2: one build per adapter, chosen by
// VEK_PILOTE): the operations i, f, t, l, r, a, b drawing into the platform's video memory.
// The kernel attaches the module to its video memory, then calls the one entry with the
// operation letter and its 16-bit argument words.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/plat_video.h"
#include "polices.h"

#ifndef VEK_PILOTE
#error "VEK_PILOTE (driver index 1 to 6) must be defined"
#endif

#define VEK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Geometrie {
    int largeur, hauteur, hauteurCellule;
    bool monochrome;
    const uint8_t* police;
};

constexpr Geometrie kGeometries[7] = {
    {0, 0, 0, false, nullptr},           {640, 200, 8, true, kVekPolice8},
    {720, 350, 10, true, kVekPolice10},  {640, 350, 12, false, kVekPolice12},
    {640, 350, 10, false, kVekPolice10}, {640, 480, 16, false, kVekPolice16},
    {640, 480, 14, false, kVekPolice14},
};
constexpr Geometrie kG = kGeometries[VEK_PILOTE];
static_assert(kG.largeur <= plat::kVideoMaxWidth && kG.hauteur <= plat::kVideoMaxHeight);

plat::VideoMemory* gMemoire = nullptr;

// A driver colour to a framebuffer index; monochrome adapters have black and white only.
inline uint8_t couleur(int c) {
    c &= 15;
    return kG.monochrome ? (c ? 15 : 0) : uint8_t(c);
}

// One pixel; inversion flips the colour bits so that drawing twice restores the screen.
inline void point(int x, int y, int c, bool inverse) {
    if (unsigned(x) >= unsigned(kG.largeur) || unsigned(y) >= unsigned(kG.hauteur)) return;
    uint8_t& p = gMemoire->pixels[size_t(y) * kG.largeur + x];
    p = inverse ? uint8_t(p ^ 15) : couleur(c);
}

// Clamps [a, b] into [0, limite - 1]; false when nothing is left.
inline bool borner(int& a, int& b, int limite) {
    if (a > b) std::swap(a, b);
    if (b < 0 || a >= limite) return false;
    if (a < 0) a = 0;
    if (b >= limite) b = limite - 1;
    return true;
}

void remplir(int c, int x0, int y0, int x1, int y1) {
    if (!borner(x0, x1, kG.largeur) || !borner(y0, y1, kG.hauteur)) return;
    bool inverse = c == -1;
    uint8_t v = couleur(c);
    if (!inverse && x0 == 0 && x1 == kG.largeur - 1) { // whole rows: one block of memory
        std::memset(&gMemoire->pixels[size_t(y0) * kG.largeur], v,
                    size_t(y1 - y0 + 1) * kG.largeur);
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        uint8_t* ligne = &gMemoire->pixels[size_t(y) * kG.largeur];
        if (inverse)
            for (int x = x0; x <= x1; ++x) ligne[x] ^= 15;
        else
            std::memset(ligne + x0, v, size_t(x1 - x0 + 1));
    }
}

void ligne(int c, int x0, int y0, int x1, int y1) {
    if (x0 == x1) {
        if (!borner(x0, x1, kG.largeur) || !borner(y0, y1, kG.hauteur)) return;
        uint8_t* p = &gMemoire->pixels[size_t(y0) * kG.largeur + x0];
        uint8_t v = couleur(c);
        for (int y = y0; y <= y1; ++y, p += kG.largeur) *p = c == -1 ? uint8_t(*p ^ 15) : v;
        return;
    }
    if (y0 == y1) {
        remplir(c, x0, y0, x1, y1);
        return;
    }
    // Only straight lines are asked for; should a slanted one come, step along the longer axis.
    int dx = x1 - x0, dy = y1 - y0;
    int n = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
    for (int i = 0; i <= n; ++i) point(x0 + dx * i / n, y0 + dy * i / n, c, c == -1);
}

// Each byte of a glyph row as eight 0x00 / 0xFF bytes, high bit first.
struct Masques {
    uint64_t m[256];
    constexpr Masques() : m() {
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b)
                if (v & (0x80 >> b)) m[v] |= uint64_t(0xFF) << (8 * b);
    }
};
constexpr Masques kMasques;

// Characters in cells: the attribute's background fills the cell, the glyph takes its
// foreground. Inactive objects (style bit 2 set, bit 1 clear) are drawn greyed.
void texte(int ligneCellule, int colonne, const uint8_t* t, int n, int attribut, int style) {
    const int h = kG.hauteurCellule;
    int fond = (attribut >> 4) & 15, encre = attribut & 15;
    bool grise = (style & 4) && !(style & 2);
    if (grise && !kG.monochrome) encre = (fond == 8) ? 7 : 8;
    const uint64_t motifEncre = uint64_t(couleur(encre)) * 0x0101010101010101ull;
    const uint64_t motifFond = uint64_t(couleur(fond)) * 0x0101010101010101ull;
    // Monochrome greyed text keeps every second pixel of the glyph, in a checkerboard.
    const uint64_t damier[2] = {grise && kG.monochrome ? 0x00FF00FF00FF00FFull : ~0ull,
                                grise && kG.monochrome ? 0xFF00FF00FF00FF00ull : ~0ull};
    int y0 = ligneCellule * h;
    if (y0 < 0 || y0 + h > kG.hauteur) return;
    for (int i = 0; i < n; ++i) {
        int x0 = (colonne + i) * 8;
        if (x0 < 0 || x0 + 8 > kG.largeur) continue;
        const uint8_t* g = &kG.police[size_t(t[i]) * h];
        uint8_t* p = &gMemoire->pixels[size_t(y0) * kG.largeur + x0];
        for (int y = 0; y < h; ++y, p += kG.largeur) {
            uint64_t m = kMasques.m[g[y]] & damier[y & 1];
            uint64_t v = (m & motifEncre) | (~m & motifFond);
            std::memcpy(p, &v, 8);
        }
    }
}

// One bitmap row: 1 bit per pixel (set bits white), or four plane rows blue, green, red,
// intensity, most significant bit leftmost.
void bitmap(const uint8_t* source, int y, int colonne, int largeur, int longueurPlan, int plans) {
    if (!source || y < 0 || y >= kG.hauteur || largeur <= 0) return;
    for (int o = 0; o < largeur; ++o) {
        for (int b = 0; b < 8; ++b) {
            int x = (colonne + o) * 8 + b;
            uint8_t masque = uint8_t(0x80 >> b);
            int c;
            if (plans)
                c = ((source[o] & masque) ? 1 : 0) | ((source[longueurPlan + o] & masque) ? 2 : 0) |
                    ((source[2 * longueurPlan + o] & masque) ? 4 : 0) |
                    ((source[3 * longueurPlan + o] & masque) ? 8 : 0);
            else
                c = (source[o] & masque) ? 15 : 0;
            point(x, y, c, false);
        }
    }
}

void modeGraphique() {
    gMemoire->mode = plat::kVideoGraphics;
    gMemoire->monochrome = kG.monochrome ? 1 : 0;
    gMemoire->width = uint16_t(kG.largeur);
    gMemoire->height = uint16_t(kG.hauteur);
    std::memcpy(gMemoire->palette, plat::kEgaPalette, sizeof gMemoire->palette);
    std::memset(gMemoire->pixels, 0, sizeof gMemoire->pixels);
}

} // namespace

// Attaches the driver to the video memory; 0 when its layout is not the one this driver knows.
VEK_EXPORT int vekPiloteAttacher(plat::VideoMemory* memoire) {
    if (!memoire || memoire->layout != plat::kVideoLayout) return 0;
    gMemoire = memoire;
    return 1;
}

VEK_EXPORT void vekPilote(uint16_t lettre, const uint16_t* mots, uint16_t nombre) {
    if (!gMemoire) return;
    auto s = [&](int i) { return int(int16_t(mots[i])); };
    switch (lettre & 0xFF) {
    case 'i':
        modeGraphique();
        break;
    case 'f':
    case 't':
        gMemoire->mode = plat::kVideoText;
        break;
    case 'l':
        if (nombre >= 5) ligne(s(0), s(1), s(2), s(3), s(4));
        break;
    case 'r':
        if (nombre >= 5 && s(3) > 0 && s(4) > 0)
            remplir(s(0), s(2) * 8, s(1), (s(2) + s(4)) * 8 - 1, s(1) + s(3) - 1);
        break;
    case 'a':
        if (nombre >= 9 && s(6) > 0)
            texte(s(0), s(1), static_cast<const uint8_t*>(plat::videoWordsToAddress(mots + 2)),
                  s(6), mots[7] & 0xFF, s(8));
        break;
    case 'b':
        if (nombre >= 9)
            bitmap(static_cast<const uint8_t*>(plat::videoWordsToAddress(mots)), s(4), s(5), s(6),
                   s(7), s(8));
        break;
    default:
        return;
    }
    ++gMemoire->changes;
}

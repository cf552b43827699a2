// A video driver module (CGA, HER, EGA, EG2, VGA or VG2: one build per adapter, chosen by
// VEK_PILOTE): the operations i, f, t, l, r, a, b drawing into the platform's video memory.
// The kernel attaches the module to its video memory, then calls the one entry with the
// operation letter and its 16-bit argument words; around a filled rectangle it asks the driver
// to hold vertical lines back, so that the rectangle's ragged edges are drawn as blocks.
#include <algorithm>
#include <cstddef>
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
// The operations stay functions of their own: inlined into the entry, they made every call of it,
// even the smallest, save and restore all the registers the largest one needs.
#define VEK_HORS_LIGNE __attribute__((noinline))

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

constexpr uint64_t kOctets = 0x0101010101010101ull; // one byte value in each byte of a word

// Pixels of one colour for one vector store: 32 bytes, which the compiler stores as one AVX
// register in the clone of the fill made for x86-64 processors that have them and as two SSE
// registers in the other.
typedef uint8_t Bloc __attribute__((vector_size(32)));
typedef uint8_t Demi __attribute__((vector_size(16)));
#if defined(__x86_64__)
#define VEK_CLONE_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define VEK_CLONE_AVX2
#endif
template <class V> inline void poser(uint8_t* p, const V& v) { std::memcpy(p, &v, sizeof v); }

// Blocks from this size on (whole rows, which are one block of memory) are set by the C library's
// memset, whose string instruction then beats any loop of stores. It is called through a pointer
// the compiler cannot see through: given the call, it puts the string instruction inline for
// every size, which is slow on the rows of a window.
constexpr size_t kTailleMemset = 4096;
void* (*volatile const gMemset)(void*, int, size_t) = std::memset;

// Sets n bytes of 'lignes' rows 'pas' bytes apart to 'octet'. The width is the same for every
// row, so the way of storing is chosen once for the block: rows up to 64 bytes take two
// overlapping stores; longer ones an unaligned store at each end and aligned 32-byte stores
// between them, as a store that straddles two cache lines costs two (rows start on any byte
// column). The aligned stores go four a turn: one a turn, the loop's count and branch held them
// back (a full-screen block took a fifth longer). The narrow tall blocks of window edges are
// faster without the loop at all.
VEK_CLONE_AVX2 void remplirOctets(uint8_t* p, size_t pas, int lignes, uint8_t octet, size_t n) {
    if (n >= kTailleMemset) {
        for (; lignes > 0; --lignes, p += pas) gMemset(p, octet, n);
    } else if (n > 64) {
        const Bloc v = Bloc{} + octet;
        for (; lignes > 0; --lignes, p += pas) {
            uint8_t* const fin = p + n - 32;
            poser(p, v);
            const uintptr_t suivant = (reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t(31);
            auto q = reinterpret_cast<uint8_t*>(suivant);
            for (; q + 96 < fin; q += 128) {
                poser(q, v);
                poser(q + 32, v);
                poser(q + 64, v);
                poser(q + 96, v);
            }
            for (; q < fin; q += 32) poser(q, v);
            poser(fin, v);
        }
    } else if (n >= 32) {
        const Bloc v = Bloc{} + octet;
        for (; lignes > 0; --lignes, p += pas) {
            poser(p, v);
            poser(p + n - 32, v);
        }
    } else if (n >= 16) {
        const Demi v = Demi{} + octet;
        for (; lignes > 0; --lignes, p += pas) {
            poser(p, v);
            poser(p + n - 16, v);
        }
    } else if (n >= 8) {
        const uint64_t m = octet * kOctets;
        for (; lignes > 0; --lignes, p += pas) {
            std::memcpy(p, &m, 8);
            std::memcpy(p + n - 8, &m, 8);
        }
    } else if (n >= 4) {
        const uint32_t m = uint32_t(octet * kOctets);
        for (; lignes > 0; --lignes, p += pas) {
            std::memcpy(p, &m, 4);
            std::memcpy(p + n - 4, &m, 4);
        }
    } else {
        for (; lignes > 0; --lignes, p += pas)
            for (size_t i = 0; i < n; ++i) p[i] = octet;
    }
}

// Inverts the colour bits of n bytes of 'lignes' rows 'pas' bytes apart, a word at a time.
void inverserOctets(uint8_t* p, size_t pas, int lignes, size_t n) {
    constexpr uint64_t kInverse = 15 * kOctets;
    for (; lignes > 0; --lignes, p += pas) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            v ^= kInverse;
            std::memcpy(p + i, &v, 8);
        }
        for (; i < n; ++i) p[i] ^= 15;
    }
}

VEK_HORS_LIGNE void remplir(int c, int x0, int y0, int x1, int y1) {
    if (!borner(x0, x1, kG.largeur) || !borner(y0, y1, kG.hauteur)) return;
    uint8_t* p = &gMemoire->pixels[size_t(y0) * kG.largeur + x0];
    // Whole rows are one block of memory.
    const bool lignesEntieres = x0 == 0 && x1 == kG.largeur - 1;
    const int lignes = lignesEntieres ? 1 : y1 - y0 + 1;
    const size_t n = lignesEntieres ? size_t(y1 - y0 + 1) * kG.largeur : size_t(x1 - x0 + 1);
    if (c == -1)
        inverserOctets(p, kG.largeur, lignes, n);
    else
        remplirOctets(p, kG.largeur, lignes, couleur(c), n);
}

// One pixel in each of n rows from p down, or up when 'montante'.
template <class Pixel> void colonne(uint8_t* p, int n, bool montante, Pixel pixel) {
    const ptrdiff_t pas = montante ? -ptrdiff_t(kG.largeur) : ptrdiff_t(kG.largeur);
    if (montante) p += (n - 1) * ptrdiff_t(kG.largeur);
    // Four rows a turn: the stores do not wait on the loop's count.
    for (; n >= 4; n -= 4, p += 4 * pas) {
        pixel(p[0]);
        pixel(p[pas]);
        pixel(p[2 * pas]);
        pixel(p[3 * pas]);
    }
    for (; n > 0; --n, p += pas) pixel(*p);
}

// Each pixel of a vertical line is in a cache line of its own, and a store to another cache line
// than the one before costs as much as a 32-byte store. The ragged edges of a filled rectangle
// are runs of such lines side by side, over the same rows in one colour (a right edge that ends
// a byte column is eight of them). While the kernel draws such a rectangle it asks the driver to
// hold vertical lines back: the next one extends the run when it lies just right of it over the
// same rows in the same colour, and the run is drawn as one block, a store per row, when any
// other operation comes or when the kernel stops the holding at the rectangle's end. Outside a
// rectangle every line is drawn at once, so the framebuffer is whole after every operation.
struct Colonnes {
    int x = 0, n = 0, y0 = 0, y1 = 0; // n lines from column x, rows y0 to y1
    int c = 0;                        // their driver colour, -1 inverting
};
Colonnes gColonnes;
bool gRetenir = false; // vertical lines are held back

void vider() {
    Colonnes& run = gColonnes;
    if (run.n == 0) return;
    if (run.n > 1) {
        remplir(run.c, run.x, run.y0, run.x + run.n - 1, run.y1);
    } else {
        // A tall line needs more cache lines than the first-level cache holds at that stride:
        // lines drawn one after the other go alternately down and up, so that each one starts on
        // the rows the one before left in the cache.
        static bool montante = false;
        montante = !montante;
        uint8_t* p = &gMemoire->pixels[size_t(run.y0) * kG.largeur + run.x];
        const int lignes = run.y1 - run.y0 + 1;
        if (run.c == -1) {
            colonne(p, lignes, montante, [](uint8_t& q) { q ^= 15; });
        } else {
            const uint8_t v = couleur(run.c);
            colonne(p, lignes, montante, [v](uint8_t& q) { q = v; });
        }
    }
    run.n = 0;
}

// Draws the lines held back as another change of the video memory, so that a display that showed
// the screen while they were held shows it again.
void viderChangement() {
    if (!gMemoire || gColonnes.n == 0) return;
    vider();
    ++gMemoire->changes;
}

VEK_HORS_LIGNE void ligne(int c, int x0, int y0, int x1, int y1) {
    if (x0 == x1) {
        if (!borner(x0, x1, kG.largeur) || !borner(y0, y1, kG.hauteur)) return;
        Colonnes& run = gColonnes;
        if (c != -1) c &= 15;
        if (run.n && x0 == run.x + run.n && y0 == run.y0 && y1 == run.y1 && c == run.c) {
            ++run.n;
            return;
        }
        vider();
        run = Colonnes{x0, 1, y0, y1, c};
        if (!gRetenir) vider();
        return;
    }
    vider();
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

// Glyph rows of one character at p, a word per row: 'encre' where a bit is set ('damier' masks
// the glyph on the even and odd rows), 'fond' elsewhere.
void cellule(uint8_t* p, const uint8_t* g, uint64_t encre, uint64_t fond,
             const uint64_t damier[2]) {
    for (int y = 0; y < kG.hauteurCellule; ++y, p += kG.largeur) {
        const uint64_t m = kMasques.m[g[y]] & damier[y & 1];
        const uint64_t v = fond ^ (m & (encre ^ fond));
        std::memcpy(p, &v, 8);
    }
}

#if defined(__x86_64__)
typedef uint64_t QuatreMots __attribute__((vector_size(32))); // four words of eight pixels
typedef uint32_t HuitMots __attribute__((vector_size(32)));
#define VEK_HUIT(i) i, i, i, i, i, i, i, i
// The bit of each pixel of a glyph byte, leftmost first.
#define VEK_BITS 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01

// The 16 glyph rows of four characters, transposed: byte 4 k + c of word w is row 4 w + k of
// character c (rows counted as in a 16-row glyph; see rangeeGlyphe).
struct QuatreGlyphes {
    Demi mot[4];
};

// The byte of a glyph of h rows that holds row y: a glyph is read as its first 8 rows and its
// last 8, which overlap when it has fewer than 16.
constexpr int rangeeGlyphe(int y) { return y < 8 ? y : y + 16 - kG.hauteurCellule; }

// The bytes of the low or high halves of a and b in turn, or their pairs of bytes in turn.
Demi octetsBas(const Demi& a, const Demi& b) {
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
Demi octetsHauts(const Demi& a, const Demi& b) {
    return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15,
                                   31);
}
Demi pairesBasses(const Demi& a, const Demi& b) {
    return __builtin_shufflevector(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
}
Demi pairesHautes(const Demi& a, const Demi& b) {
    return __builtin_shufflevector(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30,
                                   31);
}

QuatreGlyphes transposer(const uint8_t* const g[4]) {
    constexpr int h = kG.hauteurCellule;
    static_assert(h >= 8 && h <= 16);
    Demi c[4];
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&c[i], g[i], 8);
        std::memcpy(reinterpret_cast<uint8_t*>(&c[i]) + 8, g[i] + h - 8, 8);
    }
    const Demi bas01 = octetsBas(c[0], c[1]), hauts01 = octetsHauts(c[0], c[1]);
    const Demi bas23 = octetsBas(c[2], c[3]), hauts23 = octetsHauts(c[2], c[3]);
    return QuatreGlyphes{{pairesBasses(bas01, bas23), pairesHautes(bas01, bas23),
                          pairesBasses(hauts01, hauts23), pairesHautes(hauts01, hauts23)}};
}

// Four characters side by side make one 32-byte store per row, from their glyphs turned on
// their side once so that a row's four glyph bytes are together: the row's word, in every lane,
// has each byte spread over eight pixels by one shuffle (half the instructions of a word per
// character and row). For processors with AVX2 only: made of narrower registers, the shuffles
// grew the driver file, which is loaded whole into DOS memory, by 25 KB. Draws the groups of four
// among the n characters from p and returns how many characters it drew.
__attribute__((target("avx2"))) int cellulesParQuatre(uint8_t* p, const uint8_t* t, int n,
                                                      uint64_t encre, uint64_t fond,
                                                      const uint64_t damier[2]) {
    constexpr int h = kG.hauteurCellule;
    static constexpr Bloc kBits = {VEK_BITS, VEK_BITS, VEK_BITS, VEK_BITS};
    const Bloc encreFond = Bloc(QuatreMots{} + (encre ^ fond)), vFond = Bloc(QuatreMots{} + fond);
    const Bloc masques[2] = {Bloc(QuatreMots{} + damier[0]), Bloc(QuatreMots{} + damier[1])};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8_t* const g[4] = {&kG.police[size_t(t[i]) * h], &kG.police[size_t(t[i + 1]) * h],
                                     &kG.police[size_t(t[i + 2]) * h],
                                     &kG.police[size_t(t[i + 3]) * h]};
        const QuatreGlyphes q = transposer(g);
        const uint8_t* const octets = reinterpret_cast<const uint8_t*>(q.mot);
        uint8_t* ligne = p + 8 * i;
        for (int y = 0; y < h; ++y, ligne += kG.largeur) {
            uint32_t mot;
            std::memcpy(&mot, octets + 4 * rangeeGlyphe(y), 4);
            const Bloc m = Bloc(HuitMots{} + mot);
            const Bloc bits = __builtin_shufflevector(m, m, VEK_HUIT(0), VEK_HUIT(1), VEK_HUIT(18),
                                                      VEK_HUIT(19)) &
                              kBits;
            poser(ligne, vFond ^ (Bloc(bits == kBits) & masques[y & 1] & encreFond));
        }
    }
    return i;
}
#undef VEK_HUIT
#undef VEK_BITS
bool gAvx2 = false; // set when the driver is attached
#endif

// The characters t[0 .. n - 1], wholly on the screen, from p (the top left pixel of the first).
void cellules(uint8_t* p, const uint8_t* t, int n, uint64_t encre, uint64_t fond,
              const uint64_t damier[2]) {
    int i = 0;
#if defined(__x86_64__)
    if (gAvx2 && n >= 4) i = cellulesParQuatre(p, t, n, encre, fond, damier);
#endif
    for (; i < n; ++i)
        cellule(p + 8 * i, &kG.police[size_t(t[i]) * kG.hauteurCellule], encre, fond, damier);
}

// Characters in cells: the attribute's background fills the cell, the glyph takes its
// foreground. Inactive objects (style bit 2 set, bit 1 clear) are drawn greyed. The screen is a
// whole number of cells wide, so the characters wholly on it are one run.
VEK_HORS_LIGNE void texte(int ligneCellule, int colonne, const uint8_t* t, int n, int attribut,
                          int style) {
    const int h = kG.hauteurCellule;
    int fond = (attribut >> 4) & 15, encre = attribut & 15;
    bool grise = (style & 4) && !(style & 2);
    if (grise && !kG.monochrome) encre = (fond == 8) ? 7 : 8;
    // Monochrome greyed text keeps every second pixel of the glyph, in a checkerboard.
    const uint64_t damier[2] = {grise && kG.monochrome ? 0x00FF00FF00FF00FFull : ~0ull,
                                grise && kG.monochrome ? 0xFF00FF00FF00FF00ull : ~0ull};
    int y0 = ligneCellule * h;
    if (y0 < 0 || y0 + h > kG.hauteur) return;
    static_assert(kG.largeur % 8 == 0);
    const int debut = std::max(0, -colonne), fin = std::min(n, kG.largeur / 8 - colonne);
    if (debut >= fin) return;
    cellules(&gMemoire->pixels[size_t(y0) * kG.largeur + size_t(colonne + debut) * 8], t + debut,
             fin - debut, couleur(encre) * kOctets, couleur(fond) * kOctets, damier);
}

// A colour of a four-plane bitmap on a black and white adapter: its brightness against a 4 x 4
// ordered dither, so that a picture keeps its shapes instead of turning white wherever it is
// not black.
inline int tramer(int c, int x, int y) {
    static constexpr uint8_t kSeuils[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const uint8_t* rgb = plat::kEgaPalette[c & 15];
    const int clarte = (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000; // 0 ... 255
    return clarte * 16 > (kSeuils[y & 3][x & 3] * 2 + 1) * 128 ? 15 : 0;
}

// Eight pixels of a four-plane bitmap byte at pixel (x, y), dithered to black and white.
uint64_t tramerOctet(const uint8_t* source, int longueurPlan, int x, int y) {
    uint64_t pixels = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint8_t masque = uint8_t(0x80 >> bit);
        int c = 0;
        for (int plan = 0; plan < 4; ++plan)
            if (source[plan * longueurPlan] & masque) c |= 1 << plan;
        pixels |= uint64_t(tramer(c, x + bit, y)) << (8 * bit);
    }
    return pixels;
}

// One bitmap row: 1 bit per pixel (set bits white), or four plane rows blue, green, red,
// intensity, most significant bit leftmost; four planes are dithered on black and white adapters.
// Each source byte becomes a word of eight pixels. The screen is a whole number of bytes wide, so
// a byte is either wholly on it or wholly off: only the bytes on it are converted.
static_assert(kG.largeur % 8 == 0);
VEK_HORS_LIGNE void bitmap(const uint8_t* source, int y, int colonne, int largeur, int longueurPlan,
                           int plans) {
    if (!source || y < 0 || y >= kG.hauteur || largeur <= 0) return;
    const int debut = std::max(0, -colonne), fin = std::min(largeur, kG.largeur / 8 - colonne);
    uint8_t* ligne = &gMemoire->pixels[size_t(y) * kG.largeur];
    auto poserOctets = [&](auto pixels) {
        for (int o = debut; o < fin; ++o) {
            const uint64_t v = pixels(o);
            std::memcpy(ligne + 8 * (colonne + o), &v, 8);
        }
    };
    if (!plans) {
        poserOctets([&](int o) { return kMasques.m[source[o]] & (15 * kOctets); });
    } else if (kG.monochrome) {
        poserOctets(
            [&](int o) { return tramerOctet(source + o, longueurPlan, (colonne + o) * 8, y); });
    } else {
        const uint8_t *bleu = source, *vert = source + longueurPlan;
        const uint8_t *rouge = vert + longueurPlan, *intense = rouge + longueurPlan;
        poserOctets([&](int o) {
            return (kMasques.m[bleu[o]] & kOctets) | (kMasques.m[vert[o]] & 2 * kOctets) |
                   (kMasques.m[rouge[o]] & 4 * kOctets) | (kMasques.m[intense[o]] & 8 * kOctets);
        });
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
    viderChangement(); // lines held back belong to the memory attached before
    gMemoire = memoire;
#if defined(__x86_64__)
    __builtin_cpu_init();
    gAvx2 = __builtin_cpu_supports("avx2");
#endif
    return 1;
}

// Holds vertical lines back (1), or draws those held and stops holding (0).
VEK_EXPORT void vekPiloteRetenir(int retenir) {
    viderChangement();
    gRetenir = retenir != 0;
}

VEK_EXPORT void vekPilote(uint16_t lettre, const uint16_t* mots, uint16_t nombre) {
    if (!gMemoire) return;
    auto s = [&](int i) { return int(int16_t(mots[i])); };
    if ((lettre & 0xFF) != 'l') vider(); // lines decide for themselves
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

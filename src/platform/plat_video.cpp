// Video memory: the framebuffer and text screen, their rendering to RGB (backend and
// screenshots), PNG screenshots, BIOS teletype output, and the simulated adapter the probe asks.
#include "platform/plat_video.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/plat_backend.h"
#include "polices.h"

namespace plat {

namespace {

// The framebuffer starts on a cache line: the rows of the 640-pixel modes are then whole cache
// lines, and the stores of a row or of a cell's glyph row do not straddle two as often.
constexpr size_t kDecalage = (64 - offsetof(VideoMemory, pixels) % 64) % 64;
static_assert(kDecalage % alignof(VideoMemory) == 0);
alignas(64) unsigned char gZone[kDecalage + sizeof(VideoMemory)];

VideoMemory* creer() {
    // Plain bytes (zero, as static storage) hold the video memory, which is plain data.
    return std::launder(reinterpret_cast<VideoMemory*>(gZone + kDecalage));
}

bool gPret = false;

// Blank cells: a space in light grey on black.
void effacerCellules(uint8_t* cellules, int nombre) {
    for (int i = 0; i < nombre; ++i) {
        cellules[2 * i] = ' ';
        cellules[2 * i + 1] = 0x07;
    }
}

// The font the BIOS uses in a graphics mode of that height.
const uint8_t* policeGraphique(int hauteurEcran, int* hauteur) {
    if (hauteurEcran <= 200) {
        *hauteur = 8;
        return kVekPolice8;
    }
    if (hauteurEcran <= 350) {
        *hauteur = 14;
        return kVekPolice14;
    }
    *hauteur = 16;
    return kVekPolice16;
}

// The shown size of a graphics mode (within the framebuffer) and its palette.
void tailleGraphique(const VideoMemory& m, int* largeur, int* hauteur, uint8_t palette[16][3]) {
    *largeur = m.width > kVideoMaxWidth ? kVideoMaxWidth : m.width;
    *hauteur = m.height > kVideoMaxHeight ? kVideoMaxHeight : m.height;
    std::memcpy(palette, m.palette, sizeof m.palette);
}

void defilerTexte(VideoMemory& m) {
    std::memmove(m.text, m.text + 2 * kTextColumns, size_t(2 * kTextColumns * (kTextRows - 1)));
    effacerCellules(m.text + 2 * kTextColumns * (kTextRows - 1), kTextColumns);
}

} // namespace

VideoMemory& videoMemory() {
    VideoMemory& m = *creer();
    if (!gPret) {
        gPret = true;
        videoReset();
    }
    return m;
}

void videoReset() {
    VideoMemory& m = *creer();
    gPret = true;
    std::memset(&m, 0, sizeof m);
    m.layout = kVideoLayout;
    m.mode = kVideoText;
    m.width = 640;
    m.height = 480;
    m.cursorStart = 13;
    m.cursorEnd = 14;
    std::memcpy(m.palette, kEgaPalette, sizeof m.palette);
    effacerCellules(m.text, kTextColumns * kTextRows);
}

void videoChanged() {
    ++videoMemory().changes;
    backend().present();
}

void videoRenderIndexed(uint8_t* indices, int* largeur, int* hauteur, uint8_t palette[16][3]) {
    const VideoMemory& m = videoMemory();
    if (m.mode == kVideoGraphics) {
        tailleGraphique(m, largeur, hauteur, palette);
        const int n = *largeur * *hauteur;
        for (int i = 0; i < n; ++i) indices[i] = m.pixels[i] & 15;
        return;
    }
    // Text screen: 80 x 25 cells of 8 x 16 pixels; the background takes bits 4-7 of the attribute.
    const int w = kTextColumns * 8;
    bool curseurVisible =
        !(m.cursorStart & 0x20) && m.cursorRow < kTextRows && m.cursorColumn < kTextColumns;
    for (int r = 0; r < kTextRows; ++r) {
        for (int c = 0; c < kTextColumns; ++c) {
            uint8_t car = m.text[2 * (r * kTextColumns + c)];
            uint8_t attr = m.text[2 * (r * kTextColumns + c) + 1];
            bool curseur = curseurVisible && r == m.cursorRow && c == m.cursorColumn;
            for (int y = 0; y < 16; ++y) {
                uint8_t bits = kVekPolice16[car * 16 + y];
                if (curseur && y >= (m.cursorStart & 31) && y <= (m.cursorEnd & 31)) bits = 0xFF;
                uint8_t* p = indices + (r * 16 + y) * w + c * 8;
                for (int x = 0; x < 8; ++x)
                    p[x] = (bits & (0x80 >> x)) ? uint8_t(attr & 15) : uint8_t(attr >> 4);
            }
        }
    }
    std::memcpy(palette, kEgaPalette, sizeof kEgaPalette);
    *largeur = w;
    *hauteur = kTextRows * 16;
}

void videoRender(uint8_t* rgb, int* largeur, int* hauteur) {
    static uint8_t indices[kVideoMaxWidth * kVideoMaxHeight];
    uint8_t palette[16][3];
    videoRenderIndexed(indices, largeur, hauteur, palette);
    const int n = *largeur * *hauteur;
    for (int i = 0; i < n; ++i) std::memcpy(rgb + 3 * i, palette[indices[i]], 3);
}

namespace {

// What the screen shows as rows of colour indices, 'largeur' a row (only their low four bits
// count): the framebuffer itself in a graphics mode, the text screen rendered into 'tampon'.
const uint8_t* lignesMontrees(uint8_t* tampon, int* largeur, int* hauteur, uint8_t palette[16][3]) {
    const VideoMemory& m = videoMemory();
    if (m.mode != kVideoGraphics) {
        videoRenderIndexed(tampon, largeur, hauteur, palette);
        return tampon;
    }
    tailleGraphique(m, largeur, hauteur, palette);
    return m.pixels;
}

// One row of indices two pixels a byte, the left one in the high half.
void apparier(const uint8_t* indices, int largeur, uint8_t* ligne) {
    for (int x = 0; x + 1 < largeur; x += 2)
        ligne[x / 2] = uint8_t(indices[x] << 4 | (indices[x + 1] & 15));
    if (largeur & 1) ligne[largeur / 2] = uint8_t(indices[largeur - 1] << 4);
}

// Opens the image file for writing without emptying it first: a screenshot written again over
// the last one (the usual case) then rewrites its blocks in place instead of having the file
// system free them and allocate them again. fermerImage cuts what is left of a longer old file.
FILE* ouvrirImage(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

// Cuts a longer old file to what was written: 'ouvert' is the file as it was opened, its size the
// old one, and 'fichier' says whether it is a regular file (nothing else is cut).
bool fermerImage(FILE* f, bool fichier, const struct stat& ouvert) {
    bool ok = std::fflush(f) == 0;
    const long ecrit = std::ftell(f);
    if (ok && ecrit >= 0 && fichier && ouvert.st_size > ecrit)
        ok = ftruncate(fileno(f), ecrit) == 0;
    return std::fclose(f) == 0 && ok;
}

void mettre32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// One PNG chunk: its length, type, data and the CRC of type and data.
bool ecrireMorceau(FILE* f, const char* type, const uint8_t* donnees, uint32_t longueur) {
    uint8_t tete[8], crc[4];
    mettre32(tete, longueur);
    std::memcpy(tete + 4, type, 4);
    uLong c = crc32(0, tete + 4, 4);
    if (longueur > 0) c = crc32(c, donnees, longueur);
    mettre32(crc, uint32_t(c));
    return std::fwrite(tete, 1, 8, f) == 8 &&
           (longueur == 0 || std::fwrite(donnees, 1, longueur, f) == longueur) &&
           std::fwrite(crc, 1, 4, f) == 4;
}

// The image data: every row unfiltered (a zero byte, then two pixels a byte) in one zlib stream,
// compressed for speed; its size, or 0 when it cannot be made. 'sortie' gets room for the
// worst case, of which only what is written is ever touched.
size_t compresserLignes(const uint8_t* indices, int largeur, int hauteur,
                        std::unique_ptr<uint8_t[]>& sortie) {
    // A small window and hash (about 24 KiB of state instead of 256): the long runs of one colour
    // of a screen need no more, and the pages of the state are written on every screenshot.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 12, 4, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    const size_t pas = 1 + (size_t(largeur) + 1) / 2;
    const uLong borne = deflateBound(&z, uLong(pas * size_t(hauteur)));
    sortie.reset(new uint8_t[borne]);
    z.next_out = sortie.get();
    z.avail_out = uInt(borne);
    uint8_t ligne[1 + (kVideoMaxWidth + 1) / 2] = {}; // filter byte 0: none
    bool ok = true;
    for (int y = 0; y < hauteur && ok; ++y) {
        apparier(indices + size_t(y) * size_t(largeur), largeur, ligne + 1);
        z.next_in = ligne;
        z.avail_in = uInt(pas);
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0;
    }
    ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END;
    const size_t taille = ok ? size_t(z.total_out) : 0;
    deflateEnd(&z);
    return taille;
}

} // namespace

// The screen as a 4-bit palette PNG: the sixteen colours of the mode, two pixels a byte, rows
// unfiltered and compressed for speed (a screen of flat colours is still a few kilobytes). The
// rows are packed one at a time straight from the framebuffer.
bool videoScreenshot(const char* path) {
    if (!path) return false;
    static uint8_t texte[kTextColumns * 8 * kTextRows * 16];
    uint8_t palette[16][3];
    int w = 0, h = 0;
    const uint8_t* indices = lignesMontrees(texte, &w, &h, palette);
    std::unique_ptr<uint8_t[]> donnees;
    const size_t taille = compresserLignes(indices, w, h, donnees);
    if (taille == 0) return false;
    FILE* f = ouvrirImage(path);
    if (!f) return false;
    // What a failed image leaves is removed only when it is a file of its own: a device or a pipe
    // named as the image (/dev/full, a viewer's FIFO) stays where it is.
    struct stat ouvert {};
    const bool fichier = fstat(fileno(f), &ouvert) == 0 && S_ISREG(ouvert.st_mode);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t entete[13] = {};
    mettre32(entete, uint32_t(w));
    mettre32(entete + 4, uint32_t(h));
    entete[8] = 4; // bits a pixel
    entete[9] = 3; // colour type: palette; compression, filter method and interlace 0
    bool ok = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
              ecrireMorceau(f, "IHDR", entete, sizeof entete) &&
              ecrireMorceau(f, "PLTE", &palette[0][0], sizeof palette) &&
              ecrireMorceau(f, "IDAT", donnees.get(), uint32_t(taille)) &&
              ecrireMorceau(f, "IEND", nullptr, 0);
    ok = fermerImage(f, fichier, ouvert) && ok;
    if (!ok && fichier) std::remove(path);
    return ok;
}

void videoTeletypeWrite(const char* cp850, size_t n) {
    VideoMemory& m = videoMemory();
    int hf = 16;
    const uint8_t* police = policeGraphique(m.height, &hf);
    bool graphique = m.mode == kVideoGraphics;
    int colonnes = graphique ? m.width / 8 : kTextColumns;
    int lignes = graphique ? m.height / hf : kTextRows;
    if (colonnes <= 0 || lignes <= 0) return;
    if (m.cursorRow >= lignes) m.cursorRow = uint8_t(lignes - 1);
    if (m.cursorColumn >= colonnes) m.cursorColumn = uint8_t(colonnes - 1);
    auto nouvelleLigne = [&] {
        if (m.cursorRow + 1 < lignes) {
            ++m.cursorRow;
            return;
        }
        if (!graphique) {
            defilerTexte(m);
            return;
        }
        size_t ligneOctets = size_t(m.width) * hf;
        std::memmove(m.pixels, m.pixels + ligneOctets, ligneOctets * size_t(lignes - 1));
        std::memset(m.pixels + ligneOctets * size_t(lignes - 1), 0, ligneOctets);
    };
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = uint8_t(cp850[i]);
        switch (c) {
        case '\r':
            m.cursorColumn = 0;
            continue;
        case '\n':
            nouvelleLigne();
            continue;
        case '\b':
            if (m.cursorColumn) --m.cursorColumn;
            continue;
        case 7:
            continue;
        default:
            break;
        }
        if (graphique) {
            for (int y = 0; y < hf; ++y) {
                uint8_t bits = police[c * hf + y];
                uint8_t* p = m.pixels + size_t(m.cursorRow * hf + y) * m.width + m.cursorColumn * 8;
                for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? 15 : 0;
            }
        } else {
            m.text[2 * (m.cursorRow * kTextColumns + m.cursorColumn)] = char(c);
        }
        if (m.cursorColumn + 1 < colonnes) {
            ++m.cursorColumn;
        } else {
            m.cursorColumn = 0;
            nouvelleLigne();
        }
    }
    ++m.changes;
}

void videoTeletype(const char* cp850, size_t n) {
    videoTeletypeWrite(cp850, n);
    videoChanged();
}

// ---- The simulated adapter ---------------------------------------------------------------------

namespace {

Adapter adaptateurInitial() {
    const char* v = std::getenv("VEK_ADAPTATEUR");
    if (!v || !*v) return Adapter::Vga;
    struct {
        const char* nom;
        Adapter a;
    } const noms[] = {{"VGA", Adapter::Vga},      {"EGA", Adapter::Ega},
                      {"CGA", Adapter::Cga},      {"MCGA", Adapter::Mcga},
                      {"HER", Adapter::Hercules}, {"MDA", Adapter::Monochrome},
                      {"AUCUN", Adapter::None}};
    for (const auto& n : noms)
        if (strcasecmp(v, n.nom) == 0) return n.a;
    return Adapter::Vga;
}

bool gAdaptateurChoisi = false;
Adapter gAdaptateur = Adapter::Vga;
unsigned gLecturesPort = 0;

} // namespace

Adapter videoAdapter() {
    if (!gAdaptateurChoisi) {
        gAdaptateurChoisi = true;
        gAdaptateur = adaptateurInitial();
    }
    return gAdaptateur;
}

void videoSetAdapter(Adapter adapter) {
    gAdaptateurChoisi = true;
    gAdaptateur = adapter;
}

bool biosDisplayCombination(uint8_t* activeCode) {
    switch (videoAdapter()) {
    case Adapter::Vga:
        *activeCode = 8;
        return true;
    case Adapter::Mcga:
        *activeCode = 12;
        return true;
    case Adapter::None:
        *activeCode = 0;
        return true;
    default:
        return false; // older BIOSes do not know the call
    }
}

uint8_t biosEgaInfo() { return videoAdapter() == Adapter::Ega ? 0x00 : 0x10; }

uint16_t biosEquipment() {
    Adapter a = videoAdapter();
    bool mono = a == Adapter::Hercules || a == Adapter::Monochrome;
    return uint16_t((mono ? 3 : 2) << 4);
}

uint8_t portRead3BA() {
    // The Hercules card's vertical retrace bit changes as the screen is scanned.
    if (videoAdapter() != Adapter::Hercules) return 0x00;
    return (++gLecturesPort & 64) ? 0x80 : 0x00;
}

} // namespace plat

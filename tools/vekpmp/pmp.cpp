// vekpmp's core: .PMP bitmaps (one plane, or four planes blue, green, red, intensity) and PNG
// images, both in memory. A PNG written here carries the header words that the pixels do not
// show, so that .PMP -> PNG -> .PMP gives the same bytes.
#include "pmp.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "outil.h"
#include "platform/plat_video.h"

namespace vekpmp {
namespace {

// Indexed as kEga[colour][channel], with the channels in the order red, green, blue: ecrirePng
// fills png_color from them in that order, and plusProche compares them with RGB pixels.
constexpr auto& kEga = plat::kEgaPalette;
// ecrirePng writes the chunk under this key and lirePng looks for the same one. With another key,
// PNG images already written would lose their header words and trailing bytes on the way back.
constexpr const char* kCle = "vek-pmp"; // PNG text chunk with the header words

// Returns false in every case, so that a caller can store its message and fail in one return
// statement.
bool faux(std::string& erreur, const std::string& message) {
    erreur = message;
    return false;
}

// Two lower-case digits per byte, high half first: the bytes 0A FF give "0aff". dehex is the
// inverse.
std::string hex(const std::vector<uint8_t>& octets) {
    static const char* chiffres = "0123456789abcdef";
    std::string s;
    for (uint8_t o : octets) {
        s += chiffres[o >> 4];
        s += chiffres[o & 15];
    }
    return s;
}

// Appends to 'octets' without clearing it, and may leave some bytes there when it fails on a later
// pair.
bool dehex(const std::string& s, std::vector<uint8_t>& octets) {
    if (s.size() % 2) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        // Both characters are checked first because std::stoi is more lenient: it would take "+5"
        // or " 5" as a number, and stop quietly at the 5 in "5g".
        if (!std::isxdigit(static_cast<unsigned char>(s[i])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        octets.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    }
    return true;
}

// Words are stored low byte first: 34 12 reads as 0x1234. The caller makes sure that i + 1 is
// inside the buffer.
uint16_t mot(const std::vector<uint8_t>& o, size_t i) {
    return static_cast<uint16_t>(o[i] | o[i + 1] << 8);
}
void poserMot(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}

// libpng's errors end the call through its jump buffer, with the message kept; its warnings are
// not shown.
struct Png {
    // One object serves as both the error pointer and the I/O pointer of a libpng structure, so
    // the callbacks find here the message to keep and the buffer to read or fill.
    std::string message;
    const std::string* entree = nullptr; // reading
    size_t position = 0;
    std::string* sortie = nullptr; // writing
};
// libpng requires that an error handler never returns. The message is copied before the jump,
// since the caller reads it from its own Png object once it is back at its setjmp.
void erreurPng(png_structp png, png_const_charp message) {
    static_cast<Png*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}
void avertissementPng(png_structp, png_const_charp) {}
void lireMemoire(png_structp png, png_bytep dest, size_t n) {
    Png* p = static_cast<Png*>(png_get_io_ptr(png));
    // 'position' starts at 8, after lirePng has checked that there are at least 8 bytes, and never
    // passes the end, so the subtraction cannot wrap. A short read becomes a libpng error, not a
    // partial copy.
    if (n > p->entree->size() - p->position) png_error(png, "the image is cut short");
    std::memcpy(dest, p->entree->data() + p->position, n);
    p->position += n;
}
void ecrireMemoire(png_structp png, png_bytep octets, size_t n) {
    static_cast<Png*>(png_get_io_ptr(png))->sortie->append(reinterpret_cast<char*>(octets), n);
}
// Nothing to flush in memory, but the function has to be given: with a null one libpng uses its
// default, which would treat the I/O pointer as a FILE.
void viderMemoire(png_structp) {}

// Compares squared distances in RGB, which gives the same order as real distances without a square
// root. Components may lie outside 0..255 when dithering has added errors to them.
int plusProche(const float rgb[3], bool mono) {
    int meilleur = 0;
    float distance = 1e30f;
    for (int c = 0; c < 16; c++) {
        // In one-plane images only black (0) and white (15) can be stored, so the other colours
        // are not candidates.
        if (mono && c != 0 && c != 15) continue;
        float d = 0;
        for (int k = 0; k < 3; k++) d += (rgb[k] - kEga[c][k]) * (rgb[k] - kEga[c][k]);
        // Strictly less, so that between two equally near colours the lower index wins.
        if (d < distance) {
            distance = d;
            meilleur = c;
        }
    }
    return meilleur;
}

// Colour indices of an RGBA image: transparent pixels are black; 'tramer' spreads the error of
// each pixel over its neighbours (Floyd-Steinberg).
std::vector<uint8_t> indexer(const Rgba& im, bool mono, bool tramer) {
    const int w = im.largeur, h = im.hauteur;
    // Floats, because the spread errors are fractional and can be negative; the source image stays
    // untouched.
    std::vector<float> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; i++)
        for (int k = 0; k < 3; k++)
            rgb[i * 3 + k] = im.octets[i * 4 + 3] < 128 ? 0.f : im.octets[i * 4 + k];
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const int c = plusProche(p, mono);
            indices[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(c);
            if (!tramer) continue;
            for (int k = 0; k < 3; k++) {
                // The error is what the chosen colour fails to show, per channel. It goes only to
                // pixels not yet visited, the one on the right and three on the row below, so the
                // loops must run left to right and top to bottom. The parts add up to 16/16: an
                // error of 16 gives 7 to the right, then 3, 5 and 1 below.
                const float e = p[k] - kEga[c][k];
                auto repartir = [&](int dx, int dy, float part) {
                    const int nx = x + dx, ny = y + dy;
                    // Shares that fall outside the image are dropped. There is no test for ny < 0,
                    // since dy is 0 or 1.
                    if (nx < 0 || nx >= w || ny >= h) return;
                    rgb[(static_cast<size_t>(ny) * w + nx) * 3 + k] += e * part;
                };
                repartir(1, 0, 7 / 16.f);
                repartir(-1, 1, 3 / 16.f);
                repartir(0, 1, 5 / 16.f);
                repartir(1, 1, 1 / 16.f);
            }
        }
    return indices;
}

} // namespace

bool lirePmp(const std::string& fichier, Image& im, std::string& erreur) {
    const std::vector<uint8_t> o(fichier.begin(), fichier.end());
    const std::string_view debut(reinterpret_cast<const char*>(o.data()),
                                 std::min<size_t>(o.size(), 8));
    // Done before the length test, so that a file of another known kind is named as such even when
    // it is short. The hint about topmp depends on the exact wording that autreGenre returns.
    if (const std::string genre = outil::autreGenre(debut); !genre.empty())
        return faux(erreur, "not a .PMP bitmap: " + genre +
                                (genre == "a PNG image" ? " (topmp converts it)" : ""));
    if (o.size() < 8) return faux(erreur, "not a .PMP bitmap: shorter than the 8-byte header");
    im = Image{};
    im.mot0 = mot(o, 0);
    // Header of four words: word 0, bytes per row of one plane, rows, planes. A zero width or
    // height is refused below, which also keeps 'pas' from being zero in the division of the error
    // message.
    uint16_t octetsLigne = mot(o, 2), hauteur = mot(o, 4);
    im.plans = mot(o, 6);
    im.plansConnus = true;
    if (octetsLigne == 0 || hauteur == 0) return faux(erreur, "empty bitmap (width or height 0)");
    // Any plane count other than 1 is read as four planes. The word itself stays in im.plans as
    // found, so ecrirePmp can write it back unchanged.
    const bool planaire = im.plans != 1;
    const size_t pas = static_cast<size_t>(octetsLigne) * (planaire ? 4 : 1);
    // Two bytes a row in four planes make rows of 8 bytes; with 10 rows the file needs 8 + 80 = 88
    // bytes. Extra bytes are accepted and kept in 'suite'.
    const size_t attendu = 8 + pas * hauteur;
    if (o.size() < attendu)
        return faux(erreur, "not a .PMP bitmap, or a truncated one: the header gives " +
                                std::to_string(hauteur) + " rows of " + std::to_string(pas) +
                                " bytes, the file holds only " +
                                std::to_string((o.size() - 8) / pas));
    im.largeur = octetsLigne * 8;
    im.hauteur = hauteur;
    im.pixels.assign(static_cast<size_t>(im.largeur) * im.hauteur, 0);
    for (int r = 0; r < hauteur; r++) {
        const uint8_t* ligne = o.data() + 8 + pas * r; // bottom row first
        // The file starts with the bottom row and the image with the top one: of 10 rows, stored
        // row 0 goes to image row 9.
        uint8_t* dest = im.pixels.data() + static_cast<size_t>(hauteur - 1 - r) * im.largeur;
        for (int x = 0; x < im.largeur; x++) {
            // The leftmost pixel is the highest bit: x = 10 is byte 1, bit 5.
            const int octet = x / 8, bit = 7 - x % 8;
            if (planaire) {
                uint8_t c = 0;
                // The four planes of a row follow one another, octetsLigne bytes each, and plane p
                // gives bit p of the colour: bits 1, 0, 1, 0 in planes 0 to 3 make colour 5.
                for (int p = 0; p < 4; p++) c |= ((ligne[p * octetsLigne + octet] >> bit) & 1) << p;
                dest[x] = c;
            } else {
                dest[x] = ((ligne[octet] >> bit) & 1) ? 15 : 0;
            }
        }
    }
    im.suite.assign(o.begin() + static_cast<long>(attendu), o.end());
    return true;
}

// Mirrors lirePmp: same header, bottom row first, same test for four planes. The size fields are
// cut to 16 bits here, so the image must already be within the limits, as those from lirePmp and
// versImage are.
std::string ecrirePmp(const Image& im) {
    const uint16_t octetsLigne = static_cast<uint16_t>((im.largeur + 7) / 8);
    const bool planaire = im.plans != 1;
    std::vector<uint8_t> o;
    poserMot(o, im.mot0);
    poserMot(o, octetsLigne);
    poserMot(o, static_cast<uint16_t>(im.hauteur));
    poserMot(o, im.plans);
    const size_t pas = static_cast<size_t>(octetsLigne) * (planaire ? 4 : 1);
    for (int r = im.hauteur - 1; r >= 0; r--) {
        // Zeroed for each row, because the loop below only sets bits; padding bits at the end of a
        // row stay black.
        std::vector<uint8_t> ligne(pas, 0);
        for (int x = 0; x < im.largeur; x++) {
            const uint8_t c = im.pixels[static_cast<size_t>(r) * im.largeur + x];
            const int octet = x / 8, bit = 7 - x % 8;
            if (planaire) {
                for (int p = 0; p < 4; p++)
                    if (c >> p & 1)
                        ligne[p * octetsLigne + octet] |= static_cast<uint8_t>(1 << bit);
            } else if (c != 0) {
                ligne[octet] |= static_cast<uint8_t>(1 << bit);
            }
        }
        o.insert(o.end(), ligne.begin(), ligne.end());
    }
    o.insert(o.end(), im.suite.begin(), im.suite.end());
    return std::string(o.begin(), o.end());
}

bool versImage(const Rgba& png, int plansDemandes, bool tramer, Image& im, std::string& erreur) {
    im = Image{};
    // The header words kept by topng.
    if (!png.texte.empty()) {
        unsigned m0 = 0, pl = 4;
        const char* s = png.texte.c_str();
        // Both words must be present and fit 16 bits, or neither is used and the defaults stay,
        // with the plane count unknown. Damaged digits after " suite=", on the other hand, make
        // the conversion fail.
        if (std::sscanf(s, "mot0=%u plans=%u", &m0, &pl) == 2 && m0 <= 0xFFFF && pl <= 0xFFFF) {
            im.mot0 = static_cast<uint16_t>(m0);
            im.plans = static_cast<uint16_t>(pl);
            im.plansConnus = true;
        }
        const char* suite = std::strstr(s, " suite=");
        if (suite && !dehex(suite + 7, im.suite)) return faux(erreur, "damaged vek-pmp text");
    }
    if (plansDemandes) {
        // A recorded count that already means the layout asked for is kept, since values other
        // than 1 all mean four planes: a recorded 3 stays 3 with -4 but becomes 1 with -1.
        if ((plansDemandes == 1) != (im.plans == 1) || !im.plansConnus)
            im.plans = static_cast<uint16_t>(plansDemandes);
        im.plansConnus = true;
    }
    // With the count still unknown all 16 colours are offered, and the result then decides: one
    // plane if only 0 and 15 came out, else four.
    std::vector<uint8_t> indices = indexer(png, im.plansConnus && im.plans == 1, tramer);
    if (!im.plansConnus) {
        bool noirBlanc = true;
        for (uint8_t c : indices) noirBlanc = noirBlanc && (c == 0 || c == 15);
        im.plans = noirBlanc ? 1 : 4;
    }
    // The width goes up to whole bytes; the added pixels are black.
    im.largeur = (png.largeur + 7) / 8 * 8;
    im.hauteur = png.hauteur;
    // ecrirePmp stores both values in 16-bit words and would cut larger ones silently.
    if (im.largeur / 8 > 0xFFFF || im.hauteur > 0xFFFF) return faux(erreur, "image too large");
    im.pixels.assign(static_cast<size_t>(im.largeur) * im.hauteur, 0);
    // Copied row by row because the strides differ: a 13-pixel row goes into one of 16, whose last
    // 3 pixels keep the zero set above.
    for (int y = 0; y < png.hauteur; y++)
        std::memcpy(&im.pixels[static_cast<size_t>(y) * im.largeur],
                    &indices[static_cast<size_t>(y) * png.largeur],
                    static_cast<size_t>(png.largeur));
    return true;
}

bool ecrirePng(const Image& im, std::string& octets, std::string& erreur) {
    octets.clear();
    Png etat;
    etat.sortie = &octets;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &etat, erreurPng, avertissementPng);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return faux(erreur, "cannot write the PNG image (no memory)");
    }
    // Made before the jump buffer is set: nothing that a jump back would leave behind.
    const bool mono = im.plans == 1;
    std::string valeur = "mot0=" + std::to_string(im.mot0) + " plans=" + std::to_string(im.plans);
    if (!im.suite.empty()) valeur += " suite=" + hex(im.suite);
    std::vector<uint8_t> ligne(static_cast<size_t>(im.largeur));
    // setjmp gives 0 on the first pass; a libpng error in any later call comes back here with a
    // nonzero value, and both structures are freed. 'octets' may then hold the start of an image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return faux(erreur, "cannot write the PNG image (" + etat.message + ")");
    }
    png_set_write_fn(png, &etat, ecrireMemoire, viderMemoire);
    png_set_IHDR(png, info, static_cast<png_uint_32>(im.largeur),
                 static_cast<png_uint_32>(im.hauteur), mono ? 1 : 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    // One-plane images use palette entries 0 and 1 for colours 0 and 15, and only those two are
    // written.
    for (int i = 0; i < 16; i++) {
        const int c = mono ? (i ? 15 : 0) : i;
        palette[i] = {kEga[c][0], kEga[c][1], kEga[c][2]};
    }
    png_set_PLTE(png, info, palette, mono ? 2 : 16);
    png_text texte{};
    texte.compression = PNG_TEXT_COMPRESSION_NONE;
    texte.key = const_cast<char*>(kCle);
    texte.text = valeur.data();
    // Set before png_write_info, which writes it ahead of the pixels.
    png_set_text(png, info, &texte, 1);
    png_write_info(png, info);
    // Lets the rows below hold one index per byte; libpng packs them to 1 or 4 bits.
    png_set_packing(png);
    for (int r = 0; r < im.hauteur; r++) {
        for (int x = 0; x < im.largeur; x++) {
            const uint8_t c = im.pixels[static_cast<size_t>(r) * im.largeur + x];
            ligne[static_cast<size_t>(x)] = mono ? (c ? 1 : 0) : c;
        }
        png_write_row(png, ligne.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool lirePng(const std::string& octets, Rgba& im, std::string& erreur, uint64_t pixelsMax) {
    im = Rgba{};
    if (octets.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(octets.data()), 0, 8))
        return faux(erreur, "not a PNG image");
    Png etat;
    etat.entree = &octets;
    // The signature has been checked already, so reading starts after it; png_set_sig_bytes below
    // tells libpng the same 8 bytes are gone, and the two must agree.
    etat.position = 8;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &etat, erreurPng, avertissementPng);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return faux(erreur, "cannot read the PNG image (no memory)");
    }
    std::vector<png_bytep> lignes; // sized below; made before the jump buffer is set
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // An error can come after some rows are decoded; the reset keeps a partial image from the
        // caller.
        im = Rgba{};
        return faux(erreur, "damaged PNG image (" + etat.message + ")");
    }
    png_set_read_fn(png, &etat, lireMemoire);
    png_set_sig_bytes(png, 8);
    // As wide and as high as a bitmap can be; the pixel count is bounded below.
    png_set_user_limits(png, kLargeurMax, kHauteurMax);
    png_read_info(png, info);
    // Multiplied in 64 bits: the largest allowed sides give about 34 thousand million pixels, more
    // than 32 bits hold. The test comes before the pixel buffer is allocated.
    const uint64_t pixels =
        uint64_t(png_get_image_width(png, info)) * png_get_image_height(png, info);
    if (pixels > pixelsMax) png_error(png, "too many pixels");
    // These steps bring every colour type and depth to 8-bit RGBA: palettes, low depths and
    // transparency are expanded, 16 bits cut to 8, grey made RGB, and an opaque alpha added where
    // there is none. They must precede png_read_update_info, which makes the row size reflect
    // them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    im.largeur = static_cast<int>(png_get_image_width(png, info));
    im.hauteur = static_cast<int>(png_get_image_height(png, info));
    // The row pointers and indexer both count on 4 bytes a pixel; longer rows would be written
    // past their place.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(im.largeur) * 4)
        png_error(png, "unexpected layout");
    im.octets.assign(static_cast<size_t>(im.largeur) * im.hauteur * 4, 0);
    lignes.resize(static_cast<size_t>(im.hauteur));
    // The pointers lead into im.octets, which must not be resized until the image is read.
    for (int r = 0; r < im.hauteur; r++)
        lignes[static_cast<size_t>(r)] = im.octets.data() + static_cast<size_t>(r) * im.largeur * 4;
    png_read_image(png, lignes.data());
    // Reading on to the end with 'info' also collects text chunks placed after the pixels.
    png_read_end(png, info);
    png_textp textes;
    int n = 0;
    if (png_get_text(png, info, &textes, &n) > 0)
        for (int i = 0; i < n; i++)
            if (std::strcmp(textes[i].key, kCle) == 0) im.texte = textes[i].text;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace vekpmp

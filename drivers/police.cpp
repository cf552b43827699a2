// Build-time converter: the console fonts (PSF, gzip-compressed) to the C++ glyph tables that the
// video drivers and the platform's text screen are built with. Writes one source per cell height
// (8, 10, 12, 14, 16), 256 glyphs of code page 850, one byte per pixel row, high bit leftmost.
//   vekpolice OUTDIR cp850-8x8 cp850-8x14 cp850-8x16 lat1u-10 lat1u-12   (paths of the .psf.gz)
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode of each code page 850 byte (0-31 and 127 as the PC shows them).
const char32_t kCp850[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2,
    0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9,
    0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The most glyphs a font may give (PSF2 counts are 32-bit; real fonts hold 256 or 512).
constexpr uint32_t kGlyphesMax = 65536;

struct Police {
    int hauteur = 0;
    std::vector<uint8_t> glyphes; // 'nombre' glyphs of 'hauteur' bytes
    int nombre = 0;
    std::map<char32_t, int> unicode; // code point -> glyph (empty without a table)
};

// The whole decompressed file; a stream cut short or failing its check is refused, not read as
// far as it goes.
bool lireGz(const std::string& chemin, std::vector<uint8_t>& octets) {
    gzFile f = gzopen(chemin.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "vekpolice: cannot read %s\n", chemin.c_str());
        return false;
    }
    uint8_t tampon[8192];
    int n;
    while ((n = gzread(f, tampon, sizeof tampon)) > 0)
        octets.insert(octets.end(), tampon, tampon + n);
    const bool entier = gzclose(f) == Z_OK && n == 0;
    if (!entier || octets.empty()) {
        std::fprintf(stderr, "vekpolice: %s is %s\n", chemin.c_str(),
                     entier ? "empty" : "damaged (its compressed data are cut or wrong)");
        return false;
    }
    return true;
}

// Decodes one UTF-8 sequence of a PSF2 table; returns the code point or -1.
long utf8(const std::vector<uint8_t>& o, size_t& i) {
    uint8_t c = o[i++];
    int suite = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (suite < 0) return -1;
    long u = suite == 0 ? c : c & (0x3F >> suite);
    for (int k = 0; k < suite; ++k) {
        if (i >= o.size()) return -1;
        u = (u << 6) | (o[i++] & 0x3F);
    }
    return u;
}

bool lirePolice(const std::string& chemin, Police& p) {
    std::vector<uint8_t> o;
    if (!lireGz(chemin, o)) return false;
    size_t debut = 0, table = 0;
    bool aTable = false, psf2 = false;
    if (o.size() >= 4 && o[0] == 0x36 && o[1] == 0x04) {
        p.nombre = (o[2] & 1) ? 512 : 256;
        p.hauteur = o[3];
        aTable = (o[2] & 6) != 0;
        debut = 4;
    } else if (o.size() >= 32 && o[0] == 0x72 && o[1] == 0xb5 && o[2] == 0x4a && o[3] == 0x86) {
        auto mot = [&](size_t k) {
            return uint32_t(o[k]) | o[k + 1] << 8 | o[k + 2] << 16 | uint32_t(o[k + 3]) << 24;
        };
        debut = mot(8);
        aTable = mot(12) & 1;
        // A count read from the file: bounded before it sizes anything.
        if (mot(16) == 0 || mot(16) > kGlyphesMax) {
            std::fprintf(stderr, "vekpolice: %s has a wrong glyph count (%u)\n", chemin.c_str(),
                         unsigned(mot(16)));
            return false;
        }
        p.nombre = int(mot(16));
        if (mot(20) != mot(24) || mot(28) != 8) {
            std::fprintf(stderr, "vekpolice: %s is not 8 pixels wide\n", chemin.c_str());
            return false;
        }
        p.hauteur = int(mot(24));
        psf2 = true;
    } else {
        std::fprintf(stderr, "vekpolice: %s is not a PSF font\n", chemin.c_str());
        return false;
    }
    if (p.hauteur <= 0 || p.hauteur > 32) {
        std::fprintf(stderr, "vekpolice: %s has glyphs of %d lines (1-32 read)\n", chemin.c_str(),
                     p.hauteur);
        return false;
    }
    // Without a Unicode table glyph c is character c: all 256 must be there.
    if (!aTable && p.nombre < 256) {
        std::fprintf(stderr, "vekpolice: %s has %d glyphs and no Unicode table; 256 glyphs needed\n",
                     chemin.c_str(), p.nombre);
        return false;
    }
    size_t taille = size_t(p.nombre) * size_t(p.hauteur);
    if (o.size() < debut + taille) {
        std::fprintf(stderr, "vekpolice: %s is truncated\n", chemin.c_str());
        return false;
    }
    p.glyphes.assign(o.begin() + long(debut), o.begin() + long(debut + taille));
    table = debut + taille;
    if (!aTable) return true;
    int g = 0;
    bool sequence = false;
    for (size_t i = table; i < o.size() && g < p.nombre;) {
        if (psf2) {
            if (o[i] == 0xFF) {
                ++i;
                ++g;
                sequence = false;
                continue;
            }
            if (o[i] == 0xFE) {
                ++i;
                sequence = true;
                continue;
            }
            long u = utf8(o, i);
            if (u >= 0 && !sequence) p.unicode.emplace(char32_t(u), g);
        } else {
            if (i + 1 >= o.size()) break;
            unsigned u = o[i] | o[i + 1] << 8;
            i += 2;
            if (u == 0xFFFF) {
                ++g;
                sequence = false;
                continue;
            }
            if (u == 0xFFFE) {
                sequence = true;
                continue;
            }
            if (!sequence) p.unicode.emplace(char32_t(u), g);
        }
    }
    return true;
}

// The 256 glyphs of code page 850 at the font's height; where the font lacks a character, the
// glyph of the neighbouring font 'voisine' is taken, centred (padded or cut) to this height.
std::vector<uint8_t> enCp850(const Police& p, const Police* voisine, const char* nom) {
    std::vector<uint8_t> r(256 * size_t(p.hauteur), 0);
    for (int c = 0; c < 256; ++c) {
        int g = c;
        if (!p.unicode.empty()) {
            auto it = p.unicode.find(kCp850[c]);
            g = it == p.unicode.end() ? -1 : it->second;
        }
        uint8_t* dest = &r[size_t(c) * p.hauteur];
        if (g >= 0 && g < p.nombre) {
            std::copy_n(&p.glyphes[size_t(g) * p.hauteur], p.hauteur, dest);
            continue;
        }
        if (!voisine) continue;
        if (c >= 0x20) // the control characters' pictures are not in these fonts either
            std::fprintf(stderr, "vekpolice: %s: character %02Xh taken from the %d-line font\n",
                         nom, c, voisine->hauteur);
        int decalage = (p.hauteur - voisine->hauteur) / 2; // > 0: pad, < 0: cut
        for (int y = 0; y < p.hauteur; ++y) {
            int ys = y - decalage;
            if (ys >= 0 && ys < voisine->hauteur)
                dest[y] = voisine->glyphes[size_t(c) * voisine->hauteur + ys];
        }
    }
    return r;
}

bool ecrire(const std::string& dossier, int hauteur, const std::vector<uint8_t>& g) {
    std::string chemin = dossier + "/police" + std::to_string(hauteur) + ".cpp";
    FILE* f = std::fopen(chemin.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "vekpolice: cannot write %s\n", chemin.c_str());
        return false;
    }
    std::fprintf(f, "// Generated by vekpolice from the console fonts: code page 850, 8 x %d.\n",
                 hauteur);
    std::fprintf(f, "#include \"polices.h\"\n\nextern const uint8_t kVekPolice%d[256 * %d] = {\n",
                 hauteur, hauteur);
    for (size_t i = 0; i < g.size(); ++i)
        std::fprintf(f, "%s0x%02X,%s", i % 16 ? "" : "    ", g[i], i % 16 == 15 ? "\n" : " ");
    std::fprintf(f, "};\n");
    // A write that failed on the way (a full disk) leaves a cut table: an error, not a success.
    const bool ecrit = !std::ferror(f);
    if (std::fclose(f) == 0 && ecrit) return true;
    std::fprintf(stderr, "vekpolice: cannot write %s\n", chemin.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: vekpolice OUTDIR cp850-8x8 cp850-8x14 cp850-8x16 lat1u-10 lat1u-12\n");
        return 2;
    }
    Police p8, p14, p16, p10, p12;
    if (!lirePolice(argv[2], p8) || !lirePolice(argv[3], p14) || !lirePolice(argv[4], p16) ||
        !lirePolice(argv[5], p10) || !lirePolice(argv[6], p12))
        return 1;
    if (p8.hauteur != 8 || p14.hauteur != 14 || p16.hauteur != 16 || p10.hauteur != 10 ||
        p12.hauteur != 12) {
        std::fprintf(stderr, "vekpolice: unexpected font heights\n");
        return 1;
    }
    if (p10.unicode.empty() || p12.unicode.empty()) {
        std::fprintf(stderr, "vekpolice: the 10 and 12 line fonts need a Unicode table\n");
        return 1;
    }
    std::string out = argv[1];
    bool ok = ecrire(out, 8, enCp850(p8, nullptr, "8x8")) &&
              ecrire(out, 14, enCp850(p14, nullptr, "8x14")) &&
              ecrire(out, 16, enCp850(p16, nullptr, "8x16")) &&
              ecrire(out, 10, enCp850(p10, &p8, "8x10")) &&
              ecrire(out, 12, enCp850(p12, &p14, "8x12"));
    return ok ? 0 : 1;
}

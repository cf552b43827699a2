// The build-time font converter: the console fonts become the glyph tables of code page 850 with
// each glyph's own rows, the 10 and 12 line fonts find their characters through the font's Unicode
// table and borrow what they lack from a neighbouring height, centred; damaged or unexpected fonts
// and an output that cannot be written stop it with a message naming the file and exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "lancer.h"
#include "support/testsupport.h"

namespace {

using outiltest::contient;
using outiltest::lancerOutil;

const char* const kReelles[5] = {VEK_POLICE_8, VEK_POLICE_14, VEK_POLICE_16, VEK_POLICE_10,
                                 VEK_POLICE_12};

std::string lireGz(const std::string& chemin) {
    gzFile f = gzopen(chemin.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char tampon[4096];
    int n;
    while ((n = gzread(f, tampon, sizeof tampon)) > 0) s.append(tampon, size_t(n));
    gzclose(f);
    return s;
}

void ecrireGz(const std::string& chemin, const std::string& octets) {
    gzFile f = gzopen(chemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!octets.empty()) {
        ASSERT_EQ(gzwrite(f, octets.data(), unsigned(octets.size())), int(octets.size()));
    }
    gzclose(f);
}

std::string lireFichier(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The bytes of a generated table, in order.
std::vector<uint8_t> table(const std::string& chemin) {
    const std::string texte = lireFichier(chemin);
    std::vector<uint8_t> octets;
    const size_t debut = texte.find("= {");
    if (debut == std::string::npos) return octets;
    const std::string corps = texte.substr(debut, texte.find("};", debut) - debut);
    static const std::regex hex("0x([0-9A-F]{2}),");
    for (auto it = std::sregex_iterator(corps.begin(), corps.end(), hex);
         it != std::sregex_iterator(); ++it)
        octets.push_back(uint8_t(std::stoi((*it)[1].str(), nullptr, 16)));
    return octets;
}

// A PSF1 font: the glyph rows, then the Unicode table when given (16-bit words).
struct Psf {
    int hauteur = 8;
    int nombre = 256;
    std::vector<uint8_t> glyphes;
    std::string table;

    Psf(int h, int n) : hauteur(h), nombre(n), glyphes(size_t(h) * size_t(n)) {
        for (size_t i = 0; i < glyphes.size(); i++) glyphes[i] = uint8_t(i * 7 + i / size_t(h));
    }
    std::vector<uint8_t> glyphe(int g) const {
        return {glyphes.begin() + g * hauteur, glyphes.begin() + (g + 1) * hauteur};
    }
    std::string psf1() const {
        std::string o = {'\x36', '\x04', char((nombre == 512 ? 1 : 0) | (table.empty() ? 0 : 2)),
                         char(hauteur)};
        return o + std::string(glyphes.begin(), glyphes.end()) + table;
    }
    static std::string mot(uint32_t v) {
        return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    }
    std::string psf2(uint32_t largeur = 8, uint32_t nombreEcrit = 0) const {
        std::string o = "\x72\xb5\x4a\x86" + mot(0) + mot(32) + mot(table.empty() ? 0 : 1) +
                        mot(nombreEcrit ? nombreEcrit : uint32_t(nombre)) +
                        mot(uint32_t(hauteur) * ((largeur + 7) / 8)) + mot(uint32_t(hauteur)) +
                        mot(largeur);
        return o + std::string(glyphes.begin(), glyphes.end()) + table;
    }
};

std::string u16(unsigned v) { return {char(v), char(v >> 8)}; }

// Glyph index of each code point in a PSF1 font's Unicode table (sequences left out).
std::map<unsigned, int> tableUnicode(const std::string& o) {
    std::map<unsigned, int> m;
    const int nombre = (o[2] & 1) ? 512 : 256, hauteur = uint8_t(o[3]);
    int g = 0;
    bool sequence = false;
    for (size_t i = 4 + size_t(nombre) * size_t(hauteur); i + 1 < o.size() && g < nombre; i += 2) {
        const unsigned u = uint8_t(o[i]) | uint8_t(o[i + 1]) << 8;
        if (u == 0xFFFF) {
            g++;
            sequence = false;
        } else if (u == 0xFFFE) {
            sequence = true;
        } else if (!sequence) {
            m.emplace(u, g);
        }
    }
    return m;
}

std::vector<uint8_t> rangees(const std::string& psf1, int glyphe) {
    const int h = uint8_t(psf1[3]);
    return {psf1.begin() + 4 + glyphe * h, psf1.begin() + 4 + (glyphe + 1) * h};
}
std::vector<uint8_t> rangees(const std::vector<uint8_t>& t, int hauteur, int c) {
    return {t.begin() + c * hauteur, t.begin() + (c + 1) * hauteur};
}

outiltest::Resultat convertir(const std::string& dossier, const std::vector<std::string>& polices) {
    std::vector<std::string> a = {dossier};
    a.insert(a.end(), polices.begin(), polices.end());
    return lancerOutil(VEK_OUTIL_POLICE, std::move(a));
}

std::vector<std::string> reelles() { return {std::begin(kReelles), std::end(kReelles)}; }

TEST(Police, ConsoleFontsGiveTheirOwnRowsForCodePage850) {
    vektest::TempDir dir;
    const outiltest::Resultat r = convertir(dir.path(), reelles());
    ASSERT_EQ(r.code, 0) << r.erreurs;
    std::string p[5];
    for (int i = 0; i < 5; i++) p[i] = lireGz(kReelles[i]);
    const int hauteurs[5] = {8, 14, 16, 10, 12};
    std::vector<uint8_t> t[5];
    for (int i = 0; i < 5; i++) {
        t[i] = table(dir.path() + "/police" + std::to_string(hauteurs[i]) + ".cpp");
        ASSERT_EQ(t[i].size(), 256u * size_t(hauteurs[i])) << hauteurs[i];
        EXPECT_TRUE(
            contient(lireFichier(dir.path() + "/police" + std::to_string(hauteurs[i]) + ".cpp"),
                     "kVekPolice" + std::to_string(hauteurs[i]) + "[256 * "));
    }
    // The code page 850 fonts are in code page order: 'A', 'é', '╔', '░', '─' are their own glyphs.
    for (int i = 0; i < 3; i++)
        for (int c : {0x41, 0x82, 0xC9, 0xB0, 0xC4, 0xFE})
            EXPECT_EQ(rangees(t[i], hauteurs[i], c), rangees(p[i], c)) << hauteurs[i] << " " << c;
    // The Latin fonts are found through their Unicode table.
    for (int i = 3; i < 5; i++) {
        const std::map<unsigned, int> u = tableUnicode(p[i]);
        const std::pair<int, unsigned> cas[] = {{0x41, 0x41},   {0x82, 0xE9},   {0xC9, 0x2554},
                                                {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588}};
        for (auto [c, point] : cas) {
            ASSERT_EQ(u.count(point), 1u) << point;
            EXPECT_EQ(rangees(t[i], hauteurs[i], c), rangees(p[i], u.at(point))) << c;
        }
    }
    // 'ƒ' (9Fh) is not in them: the 10-line font takes the 8-line glyph with a blank row above and
    // below, the 12-line font the 14-line one without its first and last rows; both are said.
    std::vector<uint8_t> attendu10 = {0};
    for (uint8_t o : rangees(p[0], 0x9F)) attendu10.push_back(o);
    attendu10.push_back(0);
    EXPECT_EQ(rangees(t[3], 10, 0x9F), attendu10);
    const std::vector<uint8_t> r14 = rangees(p[1], 0x9F);
    EXPECT_EQ(rangees(t[4], 12, 0x9F), std::vector<uint8_t>(r14.begin() + 1, r14.end() - 1));
    EXPECT_TRUE(contient(r.erreurs, "8x10: character 9Fh taken from the 8-line font")) << r.erreurs;
    EXPECT_TRUE(contient(r.erreurs, "8x12: character 9Fh taken from the 14-line font"))
        << r.erreurs;
    // The control characters' pictures are borrowed silently.
    EXPECT_FALSE(contient(r.erreurs, "character 01h"));
}

// Fonts made here: PSF2 with UTF-8 table entries, a sequence (which names no single character),
// and a byte that starts no UTF-8 sequence; PSF1 with a 512-glyph table and a sequence.
TEST(Police, UnicodeTablesOfBothFormatsAreRead) {
    vektest::TempDir dir;
    std::vector<std::string> polices = reelles();
    // 10 lines, PSF2: glyph 0 is 'A' (after a stray continuation byte), 1 is 'é', 2 is '╔' and
    // also a 4-byte character, 3 is 'É' only inside a sequence.
    Psf p10(10, 256);
    p10.table = "\x80"
                "A\xFF"
                "\xC3\xA9\xFF"
                "\xE2\x95\x94\xF0\x9F\x98\x80\xFF"
                "E\xFE\xC3\x89\xFF";
    ecrireGz("dix.psf.gz", p10.psf2());
    // 12 lines, PSF1 with 512 glyphs: glyph 300 is 'é', glyph 1 is '╔' and, in a sequence, 'A'.
    Psf p12(12, 512);
    for (int g = 0; g < 512; g++) {
        if (g == 300) p12.table += u16(0xE9);
        if (g == 1) p12.table += u16(0x2554) + u16(0xFFFE) + u16(0x41) + u16(0x301);
        p12.table += u16(0xFFFF);
    }
    ecrireGz("douze.psf.gz", p12.psf1());
    polices[3] = dir.path() + "/dix.psf.gz";
    polices[4] = dir.path() + "/douze.psf.gz";
    ASSERT_EQ(mkdir("sortie", 0755), 0);
    const outiltest::Resultat r = convertir("sortie", polices);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::vector<uint8_t> t10 = table("sortie/police10.cpp"),
                               t12 = table("sortie/police12.cpp");
    ASSERT_EQ(t10.size(), 2560u);
    ASSERT_EQ(t12.size(), 3072u);
    EXPECT_EQ(rangees(t10, 10, 0x41), p10.glyphe(0));
    EXPECT_EQ(rangees(t10, 10, 0x82), p10.glyphe(1));
    EXPECT_EQ(rangees(t10, 10, 0xC9), p10.glyphe(2));
    EXPECT_EQ(rangees(t10, 10, 0x45), p10.glyphe(3));
    // 'É' came only in a sequence: taken from the 8-line font.
    EXPECT_TRUE(contient(r.erreurs, "8x10: character 90h taken from the 8-line font"));
    EXPECT_EQ(rangees(t12, 12, 0x82), p12.glyphe(300));
    EXPECT_EQ(rangees(t12, 12, 0xC9), p12.glyphe(1));
    EXPECT_TRUE(contient(r.erreurs, "8x12: character 41h taken from the 14-line font"));
}

// Tables cut short (a UTF-8 sequence at the end of a PSF2 table, an odd byte at the end of a PSF1
// one) keep what they gave before the cut; a font with a table and no neighbour (8, 14 and 16
// lines) leaves the characters it lacks blank, and says nothing.
TEST(Police, TablesCutShortAndFontsWithoutNeighbour) {
    vektest::TempDir dir;
    std::vector<std::string> polices = reelles();
    Psf p16(16, 256);
    p16.table = "A\xFF\xC3\xA9\xFF\xE2\x95"; // 'A', 'é', then '╔' cut
    ecrireGz("seize.psf.gz", p16.psf2());
    Psf p12(12, 256);
    p12.table = u16(0xE9) + u16(0xFFFF) + std::string(1, '\x41'); // 'é', then half a word
    ecrireGz("douze.psf.gz", p12.psf1());
    polices[2] = "seize.psf.gz";
    polices[4] = "douze.psf.gz";
    ASSERT_EQ(mkdir("s", 0755), 0);
    const outiltest::Resultat r = convertir("s", polices);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::vector<uint8_t> t16 = table("s/police16.cpp"), t12 = table("s/police12.cpp");
    ASSERT_EQ(t16.size(), 256u * 16);
    EXPECT_EQ(rangees(t16, 16, 0x41), p16.glyphe(0));
    EXPECT_EQ(rangees(t16, 16, 0x82), p16.glyphe(1));
    EXPECT_EQ(rangees(t16, 16, 0xC9), std::vector<uint8_t>(16, 0)) << "the cut '╔' is blank";
    EXPECT_FALSE(contient(r.erreurs, "8x16")) << r.erreurs;
    EXPECT_EQ(rangees(t12, 12, 0x82), p12.glyphe(0));
    EXPECT_TRUE(contient(r.erreurs, "8x12: character 41h taken from the 14-line font"));
}

// A 14-line font written as PSF2 without a table reads like the PSF1 one: glyph c is character c.
TEST(Police, Psf2WithoutTableIsInCodePageOrder) {
    vektest::TempDir dir;
    std::vector<std::string> polices = reelles();
    Psf p14(14, 256);
    ecrireGz("q.psf.gz", p14.psf2());
    polices[1] = "q.psf.gz";
    ASSERT_EQ(mkdir("s", 0755), 0);
    const outiltest::Resultat r = convertir("s", polices);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::vector<uint8_t> t = table("s/police14.cpp");
    ASSERT_EQ(t.size(), 256u * 14);
    for (int c : {0, 0x41, 0x82, 0xFF}) EXPECT_EQ(rangees(t, 14, c), p14.glyphe(c)) << c;
}

// The font with a Unicode table that maps glyph 0 to 'A'.
Psf avecTable(Psf p) {
    p.table = std::string("A\xFF", 2);
    return p;
}

std::string retourne(std::string s, size_t i) {
    s[i] = char(~s[i]);
    return s;
}

TEST(Police, DamagedFontsAreRefusedNamingTheFile) {
    vektest::TempDir dir;
    const std::string reel = lireFichier(kReelles[0]);
    const std::string brut = lireGz(kReelles[0]);
    struct Cas {
        const char* quoi;
        int place;          // which font of the command line
        std::string octets; // the file's bytes, as written (already compressed unless 'gz')
        bool gz;
        const char* message;
    } cas[] = {
        {"a gzip stream cut in the middle", 0, reel.substr(0, reel.size() / 2), false,
         "is damaged"},
        {"a gzip stream without its check", 0, reel.substr(0, reel.size() - 8), false,
         "is damaged"},
        {"a gzip stream with a wrong byte", 0, retourne(reel, reel.size() / 2), false,
         "is damaged"},
        {"an empty font", 0, "", true, "is empty"},
        {"not a font", 0, "hello, world\n", true, "is not a PSF font"},
        {"a PSF1 header alone", 0, brut.substr(0, 4), true, "is truncated"},
        {"PSF1 glyphs cut short", 0, brut.substr(0, brut.size() - 100), true, "is truncated"},
        {"a PSF1 height of 0", 0, std::string("\x36\x04\x00\x00", 4) + std::string(64, 'x'), true,
         "glyphs of 0 lines"},
        {"a PSF1 height of 40", 0, std::string("\x36\x04\x00\x28", 4) + std::string(256 * 40, 'x'),
         true, "glyphs of 40 lines"},
        {"a PSF2 header cut short", 0, Psf(8, 256).psf2().substr(0, 20), true, "is not a PSF font"},
        {"PSF2 9 pixels wide", 0, Psf(8, 256).psf2(9), true, "is not 8 pixels wide"},
        {"PSF2 glyphs cut short", 0, Psf(8, 256).psf2().substr(0, 32 + 8 * 255), true,
         "is truncated"},
        {"PSF2 with 2^32 - 1 glyphs", 0, Psf(8, 256).psf2(8, 0xFFFFFFFFu), true, "glyph count"},
        {"PSF2 with 2^31 glyphs", 0, Psf(8, 256).psf2(8, 0x80000000u), true, "glyph count"},
        {"PSF2 with no glyph", 3, Psf(10, 0).psf2(), true, "glyph count"},
        {"PSF2 with 200 glyphs and no table", 2, Psf(16, 200).psf2(), true, "256 glyphs"},
        {"a 14-line font in the 8-line place", 0, Psf(14, 256).psf1(), true,
         "unexpected font heights"},
        {"a 16-line font in the 14-line place", 1, Psf(16, 256).psf1(), true,
         "unexpected font heights"},
        {"an 8-line font in the 16-line place", 2, Psf(8, 256).psf1(), true,
         "unexpected font heights"},
        {"a 12-line font in the 10-line place", 3, avecTable(Psf(12, 256)).psf1(), true,
         "unexpected font heights"},
        {"a 10-line font in the 12-line place", 4, avecTable(Psf(10, 256)).psf2(), true,
         "unexpected font heights"},
        {"not a font in the 14-line place", 1, "x", true, "is not a PSF font"},
        {"not a font in the 12-line place", 4, "x", true, "is not a PSF font"},
        {"a 10-line font without a table", 3, Psf(10, 256).psf1(), true, "need a Unicode table"},
        {"a 12-line font without a table", 4, Psf(12, 256).psf2(), true, "need a Unicode table"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        if (k.gz)
            ecrireGz("f.psf.gz", k.octets);
        else
            dir.write("f.psf.gz", k.octets);
        std::vector<std::string> polices = reelles();
        polices[size_t(k.place)] = "f.psf.gz";
        ASSERT_EQ(mkdir("o", 0755) == 0 || errno == EEXIST, true);
        const outiltest::Resultat r = convertir("o", polices);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contient(r.erreurs, "vekpolice: ")) << r.erreurs;
        EXPECT_TRUE(contient(r.erreurs, k.message)) << r.erreurs;
        if (!contient(k.message, "heights") && !contient(k.message, "Unicode")) {
            EXPECT_TRUE(contient(r.erreurs, "f.psf.gz")) << r.erreurs;
        }
        EXPECT_EQ(access("o/police8.cpp", F_OK), -1) << "a table was written";
    }
}

TEST(Police, MissingFilesArgumentsAndOutputsAreErrors) {
    vektest::TempDir dir;
    std::vector<std::string> polices = reelles();
    polices[2] = "absent.psf.gz";
    outiltest::Resultat r = convertir(".", polices);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contient(r.erreurs, "vekpolice: cannot read absent.psf.gz")) << r.erreurs;

    r = convertir(".", {kReelles[0], kReelles[1]});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(contient(r.erreurs, "usage: vekpolice OUTDIR")) << r.erreurs;

    // An output folder that is a file (refused even to root) and one that does not exist.
    dir.write("fichier", "x");
    for (const char* dossier : {"fichier", "absent/dossier"}) {
        r = convertir(dossier, reelles());
        EXPECT_EQ(r.code, 1) << dossier;
        EXPECT_TRUE(contient(r.erreurs, std::string("cannot write ") + dossier + "/police8.cpp"))
            << r.erreurs;
    }
    // A full disk: the table is cut, and that must not pass for success.
    if (outiltest::disquePlein()) {
        ASSERT_EQ(mkdir("plein", 0755), 0);
        for (const char* nom :
             {"police8.cpp", "police14.cpp", "police16.cpp", "police10.cpp", "police12.cpp"}) {
            ASSERT_EQ(symlink("/dev/full", (std::string("plein/") + nom).c_str()), 0);
            r = convertir("plein", reelles());
            EXPECT_EQ(r.code, 1) << nom;
            EXPECT_TRUE(contient(r.erreurs, std::string("cannot write plein/") + nom)) << r.erreurs;
            unlink((std::string("plein/") + nom).c_str());
        }
    }
}

} // namespace

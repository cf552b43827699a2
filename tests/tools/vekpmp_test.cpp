// vekpmp on images that it did not write itself: PNG of other colour types and depths take the
// nearest of the 16 colours (or are dithered), the plane count follows the colours; damaged PNG
// images and a damaged vek-pmp text are refused; outputs that cannot be written end with exit
// code 1, wrong command lines with 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lancer.h"
#include "support/testsupport.h"

namespace {

using outiltest::contient;
using outiltest::lancerOutil;
using outiltest::Resultat;

Resultat vekpmp(std::vector<std::string> a, const char* sortieVers = nullptr) {
    return lancerOutil(VEK_OUTIL_VEKPMP, std::move(a), "", sortieVers);
}

std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string morceau(const std::string& type, const std::string& donnees) {
    const std::string corps = type + donnees;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(corps.data()), uInt(corps.size()));
    return be32(uint32_t(donnees.size())) + corps + be32(uint32_t(crc));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG image of 'lignes' (the raw samples of each row), written here: colour type 'type' (0 grey,
// 2 RGB, 6 RGBA) at 'bits' per sample; 'texte' adds a text chunk.
std::string png(uint32_t largeur, uint32_t hauteur, int type, int bits,
                const std::vector<std::string>& lignes, const std::string& texte = "") {
    std::string ihdr = be32(largeur) + be32(hauteur) + char(bits) + char(type) + '\0' + '\0' + '\0';
    std::string brut;
    for (const std::string& l : lignes) brut += '\0' + l; // filter: none
    uLongf taille = compressBound(uLong(brut.size()));
    std::string z(taille, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &taille,
             reinterpret_cast<const Bytef*>(brut.data()), uLong(brut.size()));
    z.resize(taille);
    std::string o = kSignature + morceau("IHDR", ihdr);
    if (!texte.empty()) o += morceau("tEXt", texte);
    return o + morceau("IDAT", z) + morceau("IEND", "");
}

using Rgb = std::array<uint8_t, 3>;
std::string rangee(const std::vector<Rgb>& pixels, int alpha = -1) {
    std::string s;
    for (const Rgb& p : pixels) {
        s += std::string{char(p[0]), char(p[1]), char(p[2])};
        if (alpha >= 0) s += char(alpha);
    }
    return s;
}

// The PNG's chunks with the vek-pmp text replaced (or removed when 'texte' is empty).
std::string sansTexte(const std::string& image, const std::string& texte = "") {
    std::string o = kSignature;
    for (size_t i = 8; i + 12 <= image.size();) {
        const uint32_t n = uint32_t(uint8_t(image[i])) << 24 | uint8_t(image[i + 1]) << 16 |
                           uint8_t(image[i + 2]) << 8 | uint8_t(image[i + 3]);
        const std::string type = image.substr(i + 4, 4);
        if (type == "tEXt") {
            if (!texte.empty()) o += morceau("tEXt", std::string("vek-pmp\0", 8) + texte);
        } else {
            o += image.substr(i, 12 + n);
        }
        i += 12 + n;
    }
    return o;
}

// A .PMP bitmap read here: colour index of pixel (x, y), row 0 at the top.
struct Pmp {
    std::string o;
    int octets() const { return uint8_t(o[2]) | uint8_t(o[3]) << 8; }
    int hauteur() const { return uint8_t(o[4]) | uint8_t(o[5]) << 8; }
    int plans() const { return uint8_t(o[6]) | uint8_t(o[7]) << 8; }
    int pixel(int x, int y) const {
        const int n = octets(), pas = plans() == 1 ? n : 4 * n;
        const size_t ligne = 8 + size_t(pas) * size_t(hauteur() - 1 - y);
        const int bit = 7 - x % 8;
        if (plans() == 1) return (uint8_t(o[ligne + size_t(x / 8)]) >> bit & 1) ? 15 : 0;
        int c = 0;
        for (int p = 0; p < 4; p++)
            c |= (uint8_t(o[ligne + size_t(p * n + x / 8)]) >> bit & 1) << p;
        return c;
    }
};

const Rgb kNoir{0, 0, 0}, kBlanc{255, 255, 255}, kRouge{0xAA, 0, 0}, kJaune{0xFF, 0xFF, 0x55},
    kBleu{0, 0, 0xAA};

TEST(Vekpmp, ImagesOfOtherToolsTakeTheNearestColours) {
    vektest::TempDir dir;
    // Black and white, with alpha, 10 pixels wide: one plane of 2 bytes a row, the two added
    // pixels black.
    dir.write(
        "nb.png",
        png(10, 2, 6, 8,
            {rangee({kBlanc, kNoir, kBlanc, kBlanc, kNoir, kNoir, kNoir, kNoir, kNoir, kBlanc},
                    255),
             rangee(std::vector<Rgb>(10, kNoir), 255)}));
    Resultat r = vekpmp({"topmp", "nb.png", "NB.PMP"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    Pmp nb{dir.read("NB.PMP")};
    ASSERT_EQ(nb.o.size(), 8u + 2 * 2);
    EXPECT_EQ(nb.plans(), 1);
    EXPECT_EQ(nb.octets(), 2);
    const int attendu[12] = {15, 0, 15, 15, 0, 0, 0, 0, 0, 15, 0, 0};
    for (int x = 0; x < 12; x++) EXPECT_EQ(nb.pixel(x, 0), attendu[x]) << x;
    EXPECT_EQ(nb.pixel(0, 1), 0);

    // RGB colours, near ones and a transparent white: four planes, each pixel its colour.
    dir.write("c.png", png(4, 1, 6, 8,
                           {rangee({kRouge, kJaune, kBleu, kBlanc}, 255).replace(15, 1, 1, '\0')}));
    r = vekpmp({"topmp", "c.png", "C.PMP"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    Pmp c{dir.read("C.PMP")};
    EXPECT_EQ(c.plans(), 4);
    EXPECT_EQ(c.pixel(0, 0), 4);
    EXPECT_EQ(c.pixel(1, 0), 14);
    EXPECT_EQ(c.pixel(2, 0), 1);
    EXPECT_EQ(c.pixel(3, 0), 0) << "a transparent pixel is black";
    dir.write("p.png", png(3, 1, 2, 8,
                           {rangee({{0xA0, 0x10, 0x05}, {0x60, 0x60, 0x60}, {0x50, 0xF0, 0xF8}})}));
    ASSERT_EQ(vekpmp({"topmp", "p.png", "P.PMP"}).code, 0);
    Pmp p{dir.read("P.PMP")};
    EXPECT_EQ(p.pixel(0, 0), 4);
    EXPECT_EQ(p.pixel(1, 0), 8);
    EXPECT_EQ(p.pixel(2, 0), 11);

    // A text chunk of another program is no vek-pmp chunk: the planes follow the colours.
    dir.write("t.png",
              png(2, 1, 2, 8, {rangee({kBlanc, kNoir})}, std::string("Comment\0vek-pmp", 15)));
    ASSERT_EQ(vekpmp({"topmp", "t.png", "T.PMP"}).code, 0);
    EXPECT_EQ(Pmp{dir.read("T.PMP")}.plans(), 1);

    // 16-bit grey: white and black, one plane.
    dir.write("g.png", png(2, 1, 0, 16, {std::string("\xFF\xFF\0\0", 4)}));
    ASSERT_EQ(vekpmp({"topmp", "g.png", "G.PMP"}).code, 0);
    Pmp g{dir.read("G.PMP")};
    EXPECT_EQ(g.plans(), 1);
    EXPECT_EQ(g.pixel(0, 0), 15);
    EXPECT_EQ(g.pixel(1, 0), 0);

    // Forced to one plane, colours become black or white by distance.
    ASSERT_EQ(vekpmp({"-1", "topmp", "c.png", "C1.PMP"}).code, 2) << "the command comes first";
    ASSERT_EQ(vekpmp({"topmp", "-1", "c.png", "C1.PMP"}).code, 0);
    Pmp c1{dir.read("C1.PMP")};
    EXPECT_EQ(c1.plans(), 1);
    EXPECT_EQ(c1.pixel(1, 0), 15);
    EXPECT_EQ(c1.pixel(2, 0), 0);
}

TEST(Vekpmp, DitheringMixesColoursOfAFlatArea) {
    vektest::TempDir dir;
    std::vector<std::string> lignes(8, rangee(std::vector<Rgb>(16, {0x70, 0x70, 0x70})));
    dir.write("gris.png", png(16, 8, 2, 8, lignes));
    ASSERT_EQ(vekpmp({"topmp", "gris.png", "A.PMP"}).code, 0);
    ASSERT_EQ(vekpmp({"topmp", "--tramer", "gris.png", "T.PMP"}).code, 0);
    Pmp a{dir.read("A.PMP")}, t{dir.read("T.PMP")};
    std::set<int> sans, avec;
    int clairs = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) {
            sans.insert(a.pixel(x, y));
            avec.insert(t.pixel(x, y));
            clairs += t.pixel(x, y) == 7;
        }
    EXPECT_EQ(sans, std::set<int>{8}) << "70h is nearest to dark grey";
    EXPECT_GE(avec.size(), 2u);
    EXPECT_GT(clairs, 0);
}

TEST(Vekpmp, TheVekTextKeepsHeaderWordsOrIsRefusedWhenDamaged) {
    vektest::TempDir dir;
    // A bitmap written by topng: header word 0, the plane count and the bytes after the rows.
    std::string bitmap = std::string("\x34\x12\x01\x00\x02\x00\x04\x00", 8);
    for (int i = 0; i < 8; i++) bitmap += char(i * 37);
    bitmap += "\xAB\xCD";
    dir.write("A.PMP", bitmap);
    ASSERT_EQ(vekpmp({"topng", "A.PMP", "a.png"}).code, 0);
    const std::string image = dir.read("a.png");
    ASSERT_TRUE(contient(image, std::string("vek-pmp\0mot0=4660 plans=4 suite=abcd", 36)));
    struct Cas {
        const char* texte;
        int code;
        std::string attendu; // the first 8 bytes, or the message
    } cas[] = {
        {"mot0=4660 plans=4 suite=abcd", 0, bitmap},
        {"mot0=1 plans=9", 0, std::string("\x01\x00\x01\x00\x02\x00\x09\x00", 8)},
        {"mot0=70000 plans=4", 0, std::string("\x00\x00\x01\x00\x02\x00\x04\x00", 8)},
        {"mot0=1 plans=70000", 0, std::string("\x00\x00\x01\x00\x02\x00\x04\x00", 8)},
        {"", 0, std::string("\x00\x00\x01\x00\x02\x00\x04\x00", 8)},
        {"mot0=1 plans=4 suite=abc", 1, "a.png: damaged vek-pmp text"},
        {"mot0=1 plans=4 suite=zz", 1, "a.png: damaged vek-pmp text"},
        {"mot0=1 plans=4 suite=+1", 1, "a.png: damaged vek-pmp text"},
        {"mot0=1 plans=4 suite= 1", 1, "a.png: damaged vek-pmp text"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.texte);
        dir.write("a.png", sansTexte(image, k.texte));
        Resultat r = vekpmp({"topmp", "a.png", "B.PMP"});
        EXPECT_EQ(r.code, k.code) << r.erreurs;
        if (k.code == 0)
            EXPECT_EQ(dir.read("B.PMP").substr(0, k.attendu.size()), k.attendu);
        else
            EXPECT_TRUE(contient(r.erreurs, "vekpmp: " + k.attendu)) << r.erreurs;
    }
}

// A plane count asked on the command line against the one recorded: -4 keeps a recorded planar
// count (9 stays 9), -1 and -4 change the kind of bitmap.
TEST(Vekpmp, PlanesAskedAgainstPlanesRecorded) {
    vektest::TempDir dir;
    struct Cas {
        uint16_t plans;
        const char* option;
        int attendu;
    } cas[] = {{9, "-4", 9}, {9, "-1", 1}, {1, "-4", 4}, {1, "-1", 1}, {4, "-1", 1}, {0, "-4", 0}};
    for (const Cas& k : cas) {
        std::string bitmap = std::string("\0\0\x01\0\x01\0", 6) + char(k.plans) + '\0';
        bitmap += std::string(k.plans == 1 ? 1 : 4, '\x5A');
        dir.write("A.PMP", bitmap);
        ASSERT_EQ(vekpmp({"topng", "A.PMP", "a.png"}).code, 0);
        ASSERT_EQ(vekpmp({"topmp", k.option, "a.png", "B.PMP"}).code, 0);
        EXPECT_EQ(Pmp{dir.read("B.PMP")}.plans(), k.attendu) << k.plans << " " << k.option;
    }
}

TEST(Vekpmp, DamagedImagesAndUnwritableOutputsAreErrors) {
    vektest::TempDir dir;
    const std::string bon = png(2, 2, 2, 8, {rangee({kNoir, kRouge}), rangee({kBleu, kBlanc})});
    dir.write("bon.png", bon);
    std::string mauvaisCrc = bon;
    mauvaisCrc[8 + 8 + 13] ^= 1; // the IHDR check
    dir.write("crc.png", mauvaisCrc);
    dir.write("coupe.png", bon.substr(0, bon.size() - 30));
    dir.write("signature.png", kSignature);
    dir.write("court.png", "\x89PN");
    dir.write("pixels.png", png(10000, 10000, 0, 8, {})); // more pixels than a conversion holds
    dir.write("large.png", png(600000, 1, 0, 8, {}));     // wider than a bitmap can be
    dir.write("A.PMP", std::string("\0\0\x01\0\x01\0\x01\0\xAA", 9));
    dir.write("B.PMP", std::string("\0\0\x01\0", 4));
    dir.write("H0.PMP", std::string("\0\0\x01\0\0\0\x01\0\xAA", 9)); // no rows
    ASSERT_EQ(mkdir("dossier", 0755), 0);
    struct Cas {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cas[] = {
        {{"topmp", "crc.png", "X.PMP"}, 1, "vekpmp: crc.png: damaged PNG image"},
        {{"topmp", "coupe.png", "X.PMP"}, 1, "vekpmp: coupe.png: damaged PNG image"},
        {{"topmp", "signature.png", "X.PMP"}, 1, "vekpmp: signature.png: damaged PNG image"},
        {{"topmp", "large.png", "X.PMP"}, 1, "vekpmp: large.png: damaged PNG image"},
        {{"topmp", "pixels.png", "X.PMP"},
         1,
         "vekpmp: pixels.png: damaged PNG image (too many pixels)"},
        {{"topmp", "court.png", "X.PMP"}, 1, "vekpmp: court.png: not a PNG image"},
        {{"topmp", "absent.png", "X.PMP"}, 1, "vekpmp: absent.png: cannot read the file"},
        {{"topmp", "dossier", "X.PMP"}, 1, "vekpmp: dossier: cannot read the file"},
        {{"topng", "dossier", "x.png"}, 1, "vekpmp: dossier: cannot read the file"},
        {{"topng", "B.PMP", "x.png"},
         1,
         "B.PMP: not a .PMP bitmap: shorter than the 8-byte header"},
        {{"topng", "H0.PMP", "x.png"}, 1, "H0.PMP: empty bitmap (width or height 0)"},
        {{"topmp", "bon.png", "absent/X.PMP"}, 1, "vekpmp: absent/X.PMP: cannot write the file"},
        {{"topmp", "bon.png", "/dev/full"}, 1, "vekpmp: /dev/full: cannot write the file"},
        {{"topng", "A.PMP", "absent/x.png"}, 1, "vekpmp: absent/x.png: cannot write the file"},
        {{"topng", "A.PMP", "/dev/full"}, 1, "vekpmp: /dev/full: cannot write"},
        {{}, 2, "vekpmp: a command is needed"},
        {{"topmp", "-2", "bon.png", "X.PMP"}, 2, "vekpmp: unknown option '-2'"},
        {{"topng", "-4", "A.PMP", "x.png"}, 2, "vekpmp: topng takes no option"},
        {{"topng", "--tramer", "A.PMP", "x.png"}, 2, "vekpmp: topng takes no option"},
        {{"topmp", "bon.png"}, 2, "vekpmp: topmp takes two files"},
    };
    for (const Cas& k : cas) {
        if (contient(k.message, "/dev/full") && !outiltest::disquePlein()) continue;
        Resultat r = vekpmp(k.arguments);
        EXPECT_EQ(r.code, k.code) << k.message;
        EXPECT_TRUE(contient(r.erreurs, k.message)) << r.erreurs;
    }
    // "-" is a file name here, not an option.
    Resultat r = vekpmp({"topmp", "-", "X.PMP"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contient(r.erreurs, "vekpmp: -: cannot read the file")) << r.erreurs;
}

// A bitmap wider than 8192 pixels (1024 bytes a row) comes back through its PNG too.
TEST(Vekpmp, WideBitmapsComeBackThroughPng) {
    vektest::TempDir dir;
    std::string bitmap = std::string("\0\0\x4C\x04\x02\0\x01\0", 8); // 1100 bytes, 2 rows
    for (int i = 0; i < 2200; i++) bitmap += char(i * 13);
    dir.write("L.PMP", bitmap);
    Resultat r = vekpmp({"topng", "L.PMP", "l.png"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    r = vekpmp({"topmp", "l.png", "M.PMP"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(dir.read("M.PMP"), bitmap);
}

TEST(Vekpmp, BitmapsTooLargeForTheKernelAreWrittenWithAWarning) {
    vektest::TempDir dir;
    std::vector<std::string> lignes(200, rangee(std::vector<Rgb>(400, kRouge)));
    dir.write("grand.png", png(400, 200, 2, 8, lignes));
    Resultat r = vekpmp({"topmp", "grand.png", "G.PMP"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(dir.read("G.PMP").size(), 8u + 50 * 4 * 200);
    EXPECT_TRUE(contient(r.erreurs, "vekpmp: warning: G.PMP has 40008 bytes; the kernel reads "
                                    "bitmaps of at most 39999 bytes"))
        << r.erreurs;
    r = vekpmp({"topmp", "-1", "grand.png", "N.PMP"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.erreurs, "");
}

} // namespace

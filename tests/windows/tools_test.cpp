// The bitmap and palette tools: .PMP -> PNG -> .PMP and .PAL -> text -> .PAL give the same bytes,
// PNG images get the plane count they need, damaged inputs are refused with exit code 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/testsupport.h"

namespace {

// Only the tool's path is quoted, so the shell splits the arguments into options and file names.
// Standard error is dropped to keep expected failures quiet. A run that does not end by a normal
// exit gives -1, which matches none of the codes 0, 1 and 2 the tests expect.
int lancer(const std::string& outil, const std::string& arguments) {
    const std::string commande = "'" + outil + "' " + arguments + " 2>/dev/null";
    int r = std::system(commande.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}
int vekpmp(const std::string& a) { return lancer(VEK_TEST_VEKPMP, a); }
int vekpal(const std::string& a) { return lancer(VEK_TEST_VEKPAL, a); }

// Builds a bitmap file: four 16-bit words, low byte first, then the pixel bytes and "suite" extra
// bytes. Only a plane count of 1 means one plane; 0 or 9 are laid out as four. With 5 bytes a row,
// 9 rows, 9 planes and 3 extra, 5 * 4 * 9 + 3 = 183 bytes follow the 8 of the header.
std::string pmp(uint16_t mot0, uint16_t octets, uint16_t hauteur, uint16_t plans, size_t suite,
                unsigned graine) {
    std::string o;
    for (uint16_t v : {mot0, octets, hauteur, plans}) {
        o += char(v & 0xFF);
        o += char(v >> 8);
    }
    const size_t n = size_t(octets) * (plans == 1 ? 1 : 4) * hauteur + suite;
    // The shifted term changes every 8 bytes, so the pattern does not simply repeat every 256 and
    // misplaced rows show up in a comparison.
    for (size_t i = 0; i < n; i++) o += char((i * 131 + graine * 17) ^ (i >> 3));
    return o;
}

TEST(Outils, BitmapsComeBackByteForByteThroughPng) {
    vektest::TempDir dir;
    struct Cas {
        uint16_t mot0, octets, hauteur, plans;
        size_t suite;
    } cas[] = {
        {0, 2, 60, 4, 0}, {0x1234, 3, 7, 1, 0},   {7, 5, 9, 9, 3},
        {0, 1, 1, 1, 0},  {0xFFFF, 10, 48, 0, 5},
    };
    unsigned graine = 1;
    for (const Cas& k : cas) {
        const std::string octets = pmp(k.mot0, k.octets, k.hauteur, k.plans, k.suite, graine++);
        dir.write("A.PMP", octets);
        ASSERT_EQ(vekpmp("topng A.PMP A.png"), 0);
        ASSERT_EQ(vekpmp("topmp A.png B.PMP"), 0);
        // The whole file is compared, so the first word, odd plane counts such as 0 or 9 and the
        // bytes after the pixels must survive the PNG too.
        EXPECT_EQ(dir.read("B.PMP"), octets)
            << k.octets << " x " << k.hauteur << ", planes " << k.plans;
    }
}

TEST(Outils, PlaneCountFollowsTheImageUnlessGiven) {
    vektest::TempDir dir;
    // A black and white bitmap comes back as one plane; forced to four planes it grows.
    dir.write("N.PMP", pmp(0, 2, 4, 1, 0, 3));
    ASSERT_EQ(vekpmp("topng N.PMP N.png"), 0);
    ASSERT_EQ(vekpmp("topmp -4 N.png N4.PMP"), 0);
    const std::string n4 = dir.read("N4.PMP");
    // 2 bytes a row, 4 rows and 4 planes after the header: 40 bytes, against 16 for the one-plane
    // file.
    EXPECT_EQ(n4.size(), 8u + 2 * 4 * 4);
    EXPECT_EQ(n4[6], 4);
    // Four planes back to PNG, then forced to one plane: every pixel black or white.
    ASSERT_EQ(vekpmp("topng N4.PMP N4.png"), 0);
    ASSERT_EQ(vekpmp("topmp -1 N4.png N1.PMP"), 0);
    EXPECT_EQ(dir.read("N1.PMP"), dir.read("N.PMP"));
    // Dithering of a four-plane image keeps its size.
    ASSERT_EQ(vekpmp("topmp --tramer N4.png T.PMP"), 0);
    EXPECT_EQ(dir.read("T.PMP").size(), n4.size());
}

TEST(Outils, DamagedInputsAreRefused) {
    vektest::TempDir dir;
    // The full file would take 8 + 4 * 4 * 10 = 168 bytes.
    dir.write("COURT.PMP", pmp(0, 4, 10, 4, 0, 1).substr(0, 100)); // header says 10 rows
    dir.write("VIDE.PMP", pmp(0, 0, 10, 1, 0, 1));
    dir.write("ENTETE.PMP", "abc");
    dir.write("FAUX.png", "not a png at all");
    EXPECT_EQ(vekpmp("topng COURT.PMP X.png"), 1);
    EXPECT_EQ(vekpmp("topng VIDE.PMP X.png"), 1);
    EXPECT_EQ(vekpmp("topng ENTETE.PMP X.png"), 1);
    EXPECT_EQ(vekpmp("topng ABSENT.PMP X.png"), 1);
    EXPECT_EQ(vekpmp("topmp FAUX.png X.PMP"), 1);
    // Wrong command lines give 2, apart from the 1 of unreadable input.
    EXPECT_EQ(vekpmp("topmp"), 2);
    EXPECT_EQ(vekpmp("convertir A B"), 2);
}

TEST(Outils, PalettesComeBackByteForByteThroughText) {
    vektest::TempDir dir;
    std::string o;
    // 13 bytes more than the 32 of a palette; they must come back through the text as well.
    for (int i = 0; i < 45; i++) o += char(i * 37 + 11);
    dir.write("P.PAL", o);
    ASSERT_EQ(vekpal("totext P.PAL P.txt"), 0);
    ASSERT_EQ(vekpal("topal P.txt Q.PAL"), 0);
    EXPECT_EQ(dir.read("Q.PAL"), o);
    dir.write("COURT.PAL", o.substr(0, 31));
    EXPECT_EQ(vekpal("totext COURT.PAL X.txt"), 1);
}

TEST(Outils, PaletteTextErrorsNameTheLine) {
    vektest::TempDir dir;
    // The nine keys hold 1 + 8 + 8 + 2 + 2 + 1 + 1 + 8 + 1 = 32 values, one for each byte of the
    // palette.
    const std::string bon =
        "relief 1\nfonds gris cyan blanc cyanclair jaune vertclair blanc cyan\n"
        "textes noir bleu rouge vert magenta brun grisfonce blanc\nbouton-texte noir noir\n"
        "bouton-face gris cyanclair\nclair blanc\nsombre grisfonce\n"
        "remplissages 7 15 11 3 14 10 8 0\ntitre-actif blanc/bleu\n";
    dir.write("BON.txt", bon);
    ASSERT_EQ(vekpal("topal BON.txt BON.PAL"), 0);
    const std::string pal = dir.read("BON.PAL");
    ASSERT_EQ(pal.size(), 32u);
    EXPECT_EQ(pal[0], 1);
    EXPECT_EQ(pal[1], 7);              // gris
    EXPECT_EQ(pal[8], 3);              // the desktop: cyan
    EXPECT_EQ(uint8_t(pal[31]), 0x1F); // white on blue
    struct Cas {
        std::string texte;
    } cas[] = {
        {bon + "clair blanc\n"},                     // given twice
        {"relief 1\n"},                              // keys missing
        {bon.substr(0, bon.size() - 1) + " noir\n"}, // too many values
        {bon + "inconnu 3\n"},
        {"relief 1\nfonds rose gris gris gris gris gris gris gris\n"},
    };
    // The case with too many values cuts the final newline of "bon", so that its extra colour
    // lands on the titre-actif line.
    for (const Cas& k : cas) {
        dir.write("MAUVAIS.txt", k.texte);
        EXPECT_EQ(vekpal("topal MAUVAIS.txt X.PAL"), 1) << k.texte;
    }
    const std::string commande =
        "'" + std::string(VEK_TEST_VEKPAL) + "' topal MAUVAIS.txt X.PAL 2>&1";
    FILE* p = popen(commande.c_str(), "r");
    char ligne[256] = {};
    ASSERT_NE(fgets(ligne, sizeof ligne, p), nullptr);
    pclose(p);
    EXPECT_NE(std::string(ligne).find("MAUVAIS.txt:2:"), std::string::npos) << ligne;
}

} // namespace

// vekpal: every palette record comes back byte for byte through its text, and the text through
// the record; each mistake of a text is refused naming its line; inputs that cannot be read and
// outputs that cannot be written (a missing folder, a full disk, standard output included) end
// with exit code 1, wrong command lines with 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lancer.h"
#include "support/testsupport.h"

namespace {

using outiltest::contient;
using outiltest::lancerOutil;
using outiltest::Resultat;

// Runs the tool once with the given arguments. 'entree' is what it reads for an input named "-",
// and a non-null 'sortieVers' sends its standard output to that path. The Resultat carries the
// exit code and the two output texts that the tests compare.
Resultat vekpal(std::vector<std::string> a, const std::string& entree = "",
                const char* sortieVers = nullptr) {
    return lancerOutil(VEK_OUTIL_VEKPAL, std::move(a), entree, sortieVers);
}

// Nine lines giving the 32 bytes of a record in order: relief is byte 0, fonds 1-8, textes 9-16,
// bouton-texte 17-18, bouton-face 19-20, clair 21, sombre 22, remplissages 23-30 and titre-actif
// 31. The tests below count on both these offsets and the line numbers, so moving a key here means
// changing their tables.
const std::string kBon =
    "relief 1\nfonds gris cyan blanc cyanclair jaune vertclair blanc cyan\n"
    "textes noir bleu rouge vert magenta brun grisfonce blanc\nbouton-texte noir noir\n"
    "bouton-face gris cyanclair\nclair blanc\nsombre grisfonce\n"
    "remplissages 7 15 11 3 14 10 8 0\ntitre-actif blanc/bleu\n";

// The good text with line 'n' (from 1) replaced, or with a line added when n is 0.
std::string avec(int n, const std::string& ligne) {
    if (n == 0) return kBon + ligne + "\n";
    std::string t;
    size_t debut = 0;
    // 'debut' steps from one line start to the next. The last line of kBon must keep its newline:
    // without it find() gives npos, npos + 1 wraps to 0 and the loop would begin again without
    // end.
    for (int i = 1; debut < kBon.size(); i++) {
        const size_t fin = kBon.find('\n', debut) + 1;
        // The replacement gets its own newline, so the lines after it keep their numbers; a
        // 'ligne' ending in \r thus becomes a CRLF line. An n above 9 matches nothing and gives
        // kBon unchanged.
        t += i == n ? ligne + "\n" : kBon.substr(debut, fin - debut);
        debut = fin;
    }
    return t;
}

std::string repete(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += s;
    return r;
}

TEST(Vekpal, RecordsAndTextsComeBackByteForByte) {
    vektest::TempDir dir;
    std::string tous;
    // Byte values run down from 255 to 0, so the first 32 are 255 to 224, all far above the colour
    // numbers.
    for (int i = 0; i < 256; i++) tous += char(255 - i);
    // The zero record needs the count constructor, as a literal would end at its first NUL.
    const std::string cas[] = {
        std::string(32, '\0'), tous.substr(0, 32), // numbers above 15 where colours are expected
        tous.substr(100, 33),                      // one byte after the record
        tous.substr(0, 32 + 40),                   // three lines of bytes after it
    };
    for (const std::string& octets : cas) {
        // The size labels a failure, but the first two cases both show 32.
        SCOPED_TRACE(octets.size());
        dir.write("P.PAL", octets);
        Resultat r = vekpal({"totext", "P.PAL", "P.txt"});
        // The steps below read the files written here, so a failure ends the test instead of
        // comparing leftovers of the previous case.
        ASSERT_EQ(r.code, 0) << r.erreurs;
        ASSERT_EQ(vekpal({"topal", "P.txt", "Q.PAL"}).code, 0);
        EXPECT_EQ(dir.read("Q.PAL"), octets);
        // The same through the standard streams, and the text back from the record it gave.
        r = vekpal({"totext", "-", "-"}, octets);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.sortie, dir.read("P.txt"));
        // The call has finished with r.sortie before its result replaces r.
        r = vekpal({"topal", "-", "-"}, r.sortie);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.sortie, octets);
    }
    // The text shows the names and the attribute of the title bar both ways.
    dir.write("P.PAL", cas[0].substr(0, 31) + "\x1F");
    ASSERT_EQ(vekpal({"totext", "P.PAL", "P.txt"}).code, 0);
    // 0x1F is 1 * 16 + 15: the low half, 15, is written first as blanc, and the high half, 1,
    // after the slash as bleu.
    EXPECT_TRUE(contient(dir.read("P.txt"), "titre-actif 0x1F   # blanc/bleu\n"))
        << dir.read("P.txt");
    // The leading newline ties the match to the start of a line; the zero bytes from offset 1 on
    // come out as noir.
    EXPECT_TRUE(contient(dir.read("P.txt"), "\nfonds noir noir noir")) << dir.read("P.txt");
}

TEST(Vekpal, TextFormsThatAreAccepted) {
    vektest::TempDir dir;
    struct Cas {
        const char* quoi;
        std::string texte;
        // Offset in the binary output of the byte that the altered line decides, for example 21
        // for clair. Bytes given by suite start at 32, so the second one of "suite 0a FF" is at
        // 33.
        size_t octet;
        // Expected byte as 0-255; "14/4" gives 4 * 16 + 14 = 0x4E.
        int valeur;
    } cas[] = {
        {"hexadecimal", avec(8, "remplissages 0x0F 15 11 3 14 10 8 0"), 23, 15},
        {"a comment after the values", avec(6, "clair 9 # light"), 21, 9},
        {"CRLF line ends", avec(7, "sombre rougeclair\r"), 22, 12},
        {"an attribute as two numbers", avec(9, "titre-actif 14/4"), 31, 0x4E},
        {"an attribute as one number", avec(9, "titre-actif 255"), 31, 255},
        {"bytes after the record", avec(0, "suite 0a FF"), 33, 0xFF},
        {"blank and comment lines", "\n# x\n   \n" + kBon, 0, 1},
        {"a byte order mark", "\xEF\xBB\xBF" + kBon, 0, 1},
        {"a leading zero (decimal, not octal)", avec(6, "clair 010"), 21, 10},
        {"hexadecimal capitals", avec(6, "clair 0XfF"), 21, 255},
        {"leading zeros of a decimal", avec(1, "relief 0000000001"), 0, 1},
        {"leading zeros of a hexadecimal", avec(6, "clair 0x00FF"), 21, 255},
        {"a long run of zeros", avec(6, "clair " + std::string(40, '0') + "12"), 21, 12},
        {"a hex byte of one digit after the record", avec(0, "suite 5 00a"), 33, 0x0A},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        Resultat r = vekpal({"topal", "-", "-"}, k.texte);
        ASSERT_EQ(r.code, 0) << r.erreurs;
        // Must hold before the indexing below, which would otherwise read past a short output.
        ASSERT_GT(r.sortie.size(), k.octet);
        // Without the cast, a platform with signed char would read 0xFF as -1 and the comparison
        // with 255 would fail.
        EXPECT_EQ(uint8_t(r.sortie[k.octet]), k.valeur);
    }
}

TEST(Vekpal, EachMistakeOfATextNamesItsLine) {
    vektest::TempDir dir;
    struct Cas {
        std::string texte;
        // Beginning of the expected error, without the "vekpal: " that the loop adds. A missing
        // key has no line to name, so those messages carry the file name alone.
        const char* message;
    } cas[] = {
        {avec(2, "fonds rose gris gris gris gris gris gris gris"),
         "MAUVAIS.txt:2: fonds: 'rose' is neither a number 0-255 nor a colour name"},
        {avec(1, "relief 256"), "MAUVAIS.txt:1: relief: '256' is neither"},
        {avec(1, "relief -1"), "MAUVAIS.txt:1: relief: '-1' is neither"},
        {avec(1, "relief 1x"), "MAUVAIS.txt:1: relief: '1x' is neither"},
        {avec(6, "clair 0x100"), "MAUVAIS.txt:6: clair: '0x100' is neither"},
        {avec(9, "titre-actif 16/1"), "MAUVAIS.txt:9: titre-actif: '16/1' is neither"},
        {avec(9, "titre-actif blanc/16"), "MAUVAIS.txt:9: titre-actif: 'blanc/16' is neither"},
        {avec(9, "titre-actif blanc/"), "MAUVAIS.txt:9: titre-actif: 'blanc/' is neither"},
        {avec(9, "titre-actif /bleu"), "MAUVAIS.txt:9: titre-actif: '/bleu' is neither"},
        {avec(9, "titre-actif rose/bleu"), "MAUVAIS.txt:9: titre-actif: 'rose/bleu' is neither"},
        {avec(9, "titre-actif 1/2/3"), "MAUVAIS.txt:9: titre-actif: '1/2/3' is neither"},
        {avec(1, "relief +1"), "MAUVAIS.txt:1: relief: '+1' is neither"},
        {avec(1, "relief 0x1FF"), "MAUVAIS.txt:1: relief: '0x1FF' is neither"},
        {avec(1, "relief 0000000256"), "MAUVAIS.txt:1: relief: '0000000256' is neither"},
        {avec(1, "relief 99999999999999999999"), "MAUVAIS.txt:1: relief: '99999999999999999999'"},
        {avec(6, "clair 0x0000100"), "MAUVAIS.txt:6: clair: '0x0000100' is neither"},
        // Many slashes: refused at once (each one was a level of recursion and a copy).
        {avec(9, "titre-actif " + repete("1/", 100000) + "1"),
         "MAUVAIS.txt:9: titre-actif: '1/1/1/"},
        {avec(0, "suite 0a 1/2"), "MAUVAIS.txt:10: suite: '1/2' is not a hex byte"},
        {avec(0, "suite 123"), "MAUVAIS.txt:10: suite: '123' is not a hex byte"},
        {avec(0, "suite g0"), "MAUVAIS.txt:10: suite: 'g0' is not a hex byte"},
        {avec(0, "suite 0x"), "MAUVAIS.txt:10: suite: '0x' is not a hex byte"},
        {avec(0, "clair blanc"), "MAUVAIS.txt:10: clair: given twice"},
        {avec(0, "inconnu 3"), "MAUVAIS.txt:10: unknown key 'inconnu'"},
        {avec(3, "textes noir bleu rouge vert magenta brun grisfonce"),
         "MAUVAIS.txt:3: textes: 8 values expected, 7 given"},
        {avec(4, "bouton-texte noir noir noir"),
         "MAUVAIS.txt:4: bouton-texte: 2 values expected, 3 given"},
        {avec(7, "# sombre grisfonce"), "MAUVAIS.txt: key 'sombre' is missing"},
        {"", "MAUVAIS.txt: key 'relief' is missing"},
    };
    for (const Cas& k : cas) {
        dir.write("MAUVAIS.txt", k.texte);
        Resultat r = vekpal({"topal", "MAUVAIS.txt", "X.PAL"});
        EXPECT_EQ(r.code, 1) << k.message;
        // rfind() from position 0 can only match at the very start, so the error must be the first
        // thing printed, with nothing ahead of it.
        EXPECT_EQ(r.erreurs.rfind(std::string("vekpal: ") + k.message, 0), 0u) << r.erreurs;
        // A refused text must leave no output file behind. The cases share one folder, so a file
        // left by one would make the later ones fail as well.
        EXPECT_EQ(access("X.PAL", F_OK), -1) << k.message;
    }
}

TEST(Vekpal, CommandLineAndFileErrors) {
    vektest::TempDir dir;
    std::string record(32, '\1');
    dir.write("P.PAL", record);
    dir.write("P.txt", kBon);
    // One byte under the 32 of a record, to meet the lower size limit exactly.
    dir.write("COURT.PAL", record.substr(0, 31));
    // A folder stands where a file is expected, once as input for each command and once as output.
    ASSERT_EQ(mkdir("dossier", 0755), 0);
    struct Cas {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cas[] = {
        {{}, 2, "vekpal: a command is needed"},
        {{"convertir", "a", "b"}, 2, "vekpal: unknown command 'convertir'"},
        {{"topal", "P.txt"}, 2, "vekpal: topal takes two files"},
        {{"totext", "P.PAL", "a", "b"}, 2, "vekpal: totext takes two files"},
        {{"totext", "ABSENT.PAL", "x.txt"}, 1, "vekpal: ABSENT.PAL: cannot read the file"},
        {{"topal", "dossier", "X.PAL"}, 1, "vekpal: dossier: cannot read the file"},
        {{"totext", "dossier", "x.txt"}, 1, "vekpal: dossier: cannot read the file"},
        {{"totext", "COURT.PAL", "x.txt"}, 1, "one holds at least 32 bytes, this one 31"},
        {{"totext", "P.PAL", "absent/x.txt"}, 1, "vekpal: absent/x.txt: cannot write the file"},
        {{"topal", "P.txt", "dossier"}, 1, "vekpal: dossier: cannot write the file"},
        {{"topal", "P.txt", "/dev/full"}, 1, "vekpal: /dev/full: cannot write the file"},
        {{"totext", "P.PAL", "/dev/full"}, 1, "vekpal: /dev/full: cannot write the file"},
    };
    for (const Cas& k : cas) {
        // The message holds the output path, so it serves to pick out the full disk cases and skip
        // them where disquePlein() is false.
        if (contient(k.message, "/dev/full") && !outiltest::disquePlein()) continue;
        Resultat r = vekpal(k.arguments);
        EXPECT_EQ(r.code, k.code) << k.message;
        EXPECT_TRUE(contient(r.erreurs, k.message)) << r.erreurs;
        // Wrong command lines must also point to the help; the file errors with code 1 are not
        // checked for it.
        if (k.code == 2) {
            EXPECT_TRUE(contient(r.erreurs, "Try 'vekpal --help'")) << r.erreurs;
        }
    }
    // Standard output on a full disk.
    if (!outiltest::disquePlein()) return;
    for (const char* commande : {"totext", "topal"}) {
        // Both names begin with "to", so the third letter tells them apart: 't' for totext, which
        // reads the record, 'p' for topal, which reads the text.
        Resultat r =
            vekpal({commande, commande[2] == 't' ? "P.PAL" : "P.txt", "-"}, "", "/dev/full");
        EXPECT_EQ(r.code, 1) << commande;
        // The error names the output as it was given, "-", and not the device behind it.
        EXPECT_TRUE(contient(r.erreurs, "vekpal: -: cannot write the file")) << r.erreurs;
    }
}

} // namespace

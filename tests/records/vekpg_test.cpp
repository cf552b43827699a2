// vekpg: hand-built screen files come back byte for byte through their text; sources with
// mistakes are refused with the line and the field; the tool's command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "pgtext.h"
#include "screens/records.h"
#include "support.h"
#include "support/testsupport.h"

namespace rectest {
namespace {

std::string zeros(size_t n) { return std::string(n, '\0'); }

// One record of every type, built byte by byte: optional fields absent and present, bytes after
// the NUL inside fixed areas, titles per language, extra bytes before a trailer, code page 850
// characters, escapes, records of unknown types and a record whose fields do not fit its length.
Octets ecranFabrique() {
    using E = Enregistrement;
    // Literals with a NUL inside are given an explicit length, as a plain literal would stop at
    // the first NUL. Fixed areas must be filled exactly: a title or a content takes width + 1
    // bytes, so the window of width 9 carries two titles of 10 bytes and the field of width 10 a
    // content of 11. Changing a width without its area turns the record into one that does not
    // fit.
    return concatener({
        E('D')
            .cadre(480, 495, 9, 5)
            .octet(1)
            .mot(0xFFFF)
            .octet(1)
            .octet(1)
            .octet(0xFF)
            .octet(2)
            .octets("Fichier" + zeros(3))
            .octets(std::string("File\0xx\0\0\0", 10))
            .fin(),
        E('D').cadre(0, 0, 4, 2).octet(0).mot(0xFFFF).octet(0).octet(1).octets("Ti\0Z\0", 5).fin(),
        E('D').cadre(0, 0, 4, 2).octet(0).mot(0xFFFF).octet(0).octet(0).fin(),
        E('P').cadre(2, 1, 10, 3).octet(4).fin(),
        E('P').cadre(-1, -2, 0, 0).octet(255).octets("\x01\xFF").fin(),
        E('K').cadre(0, 0, 40, 12).octet(2).octet(3).octet(0xFF).octet(1).fin(),
        E('T')
            .cadre(2, 1, 20, 1)
            .octet(0)
            .octet(0)
            .texte("El\x8Ave \"A\" \\ \x01\xFF\xF0\nPupil")
            .fin(),
        E('M')
            .cadre(30, 1, 8, 4)
            .octets(std::string("LOGO\0\0AB\0", 9))
            .octet(1)
            .octet(0)
            .texte("Logo")
            .fin(),
        E('B')
            .cadre(2, 9, 10, 2)
            .texte("OK")
            .octet(0)
            .octet(3)
            .octet(0)
            .texte("RC")
            .texte("Valider\nOK")
            .texte("VAL OK")
            .fin(),
        E('B')
            .cadre(14, 9, 10, 2)
            .texte("ANNULER")
            .octet(1)
            .octet(0)
            .octet(4)
            .texte("ESC")
            .texte("Annuler")
            .texte("")
            .octet(0xFF)
            .fin(),
        E('B')
            .cadre(14, 9, 10, 2)
            .texte("X")
            .octet(1)
            .octet(0)
            .octet(4)
            .texte("")
            .texte("")
            .texte("")
            .octet(1)
            .octets("plus")
            .fin(),
        E('Z').cadre(30, 6, 8, 2).texte("$Z").octet(1).texte("").texte("ZONE").fin(),
        E('Z')
            .cadre(30, 8, 8, 2)
            .texte("IMG")
            .octet(0)
            .texte("F2")
            .texte("")
            .octets(std::string("PHOTO\0\0\0\0", 9))
            .fin(),
        E('Z')
            .cadre(30, 10, 8, 1)
            .texte("IMG2")
            .octet(0)
            .texte("")
            .texte("")
            .octets(std::string("PHOTO2\0\0\0", 9))
            .octet(1)
            .fin(),
        E('S')
            .cadre(2, 4, 10, 1)
            .texte("PRIX")
            .octet(0)
            .octet(16)
            .octet(2)
            .texte("")
            .octets(std::string("N\0\5\2", 4))
            .octets(std::string("12.50\0\0xy\0\0", 11))
            .fin(),
        E('S')
            .cadre(2, 5, 8, 3)
            .texte("DATE")
            .octet(0)
            .octet(0)
            .octet(6)
            .texte("")
            .octets(std::string("D\0\0\0", 4))
            .octets(std::string("05/03/91\0", 9))
            .fin(),
        E('I')
            .cadre(14, 3, 12, 1)
            .texte("ABONNE")
            .octet(0)
            .octet(0)
            .octet(0)
            .texte("^A")
            .octet(1)
            .texte("Abonn\x82")
            .fin(),
        E('C')
            .cadre(14, 4, 12, 1)
            .texte("SEXE")
            .octet(0)
            .octet(0)
            .octet(0)
            .texte("")
            .octet(0)
            .texte("Homme")
            .fin(),
        E('L')
            .cadre(26, 3, 10, 4)
            .texte("LISTE")
            .octet(0)
            .octet(7)
            .mot(0xFFFF)
            .octet(0xFF)
            .octet(0)
            .octet(0)
            .texte("F4")
            .fin(),
        E('H').cadre(0, 11, 40, 1).texte("POIGNEE").octet(0).texte("").octet(1).octet(0).fin(),
        E('X').cadre(1, 2, 3, 4).octets(std::string("unknown\0\xFF", 9)).fin(),
        Octets{'?', 6, 0, 7, 6, 0},
        Octets{0, 5, 0, 5, 0},
        // An entry field whose content runs past its record: kept as raw bytes.
        saisieDebordante(),
        // A button whose name has no NUL.
        E('B').cadre(0, 0, 5, 1).octets("NONUL").fin(),
    });
}

// The text is only a means here: what counts is that compiling it gives back the same bytes,
// including those no field describes. The searches that follow make sure this is not achieved by
// dumping every record raw.
TEST(Vekpg, HandBuiltScreenComesBackByteForByte) {
    Octets ecran = ecranFabrique();
    std::string texte, erreur;
    ASSERT_TRUE(vekpg::decompile(ecran, texte, erreur)) << erreur;
    vekpg::CompileResult r = vekpg::compile(texte);
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, "text");
    EXPECT_EQ(r.bytes, ecran) << texte;
    // Every known type came out in its named form; only the two faulty records are raw.
    for (const char* mot : {"window ", "box ", "frame ", "text ", "picture ", "button ", "zone ",
                            "field ", "checkbox ", "choice ", "list ", "handle "})
        EXPECT_NE(texte.find(std::string("\n") + mot), std::string::npos) << mot;
    // The newline in front of the word limits the count to lines that begin with it, so the same
    // word inside a quoted value is not counted.
    size_t bruts = 0;
    for (size_t p = texte.find("\nrecord "); p != std::string::npos;
         p = texte.find("\nrecord ", p + 1))
        ++bruts;
    // Five raw records: the three of unknown type ('X', '?' and 0), the entry field whose content
    // runs past its record, and the button whose name has no NUL. Adding a record of either kind
    // to ecranFabrique changes this number.
    EXPECT_EQ(bruts, 5u) << texte;
    // Byte 0x8A comes out as the UTF-8 letter è. The quote and the backslash are escaped, the line
    // feed becomes \n, and 0x01, 0xFF and 0xF0 are written in hexadecimal.
    EXPECT_NE(texte.find("label=\"Elève \\\"A\\\" \\\\ \\x01\\xFF\\xF0\\nPupil\""),
              std::string::npos)
        << texte;
    // The bytes after the first NUL of the title area survive as \x00xx. The zeros that end the
    // area are left out of the text, since the compiler can fill the area again from the width.
    EXPECT_NE(texte.find("title=\"File\\x00xx\""), std::string::npos);
    EXPECT_NE(texte.find("extra=\"plus\""), std::string::npos);
    // The kernel refuses the screen because of the two faulty records, and says which (among
    // the warnings about its odd fields).
    ASSERT_FALSE(r.warnings.empty());
    // The refusal has to come first in the list, ahead of the warnings about single fields. Its
    // line is past 1 because the faulty records stand at the end of the screen.
    EXPECT_NE(r.warnings[0].message.find("refuse"), std::string::npos);
    EXPECT_GT(r.warnings[0].line, 1);
}

// What compiles but the kernel would silently misread: each gets a warning naming its line and
// field, and the screen still compiles.
TEST(Vekpg, AuthorMistakesAreWarnedAndStillCompile) {
    struct Cas {
        const char* ligne;
        const char* champ;
        const char* message;
    };
    // An empty message means that no warning is expected. Names are tested on both sides of a
    // limit: 29 characters pass and 30 warn for a field, 31 warn for a choice and 50 for a button.
    // Places count from the window's corner: a box at column 18 of width 5 reaches column 22 where
    // 19 is the last. The date 310489 has six digits but names a 31st of April.
    const Cas cas[] = {
        {"button col=1 row=1 width=8 height=3 name=\"OK\" key=\"ENTER\"", "key",
         "'ENTER' is not a key name"},
        {"button col=1 row=1 width=8 height=3 name=\"OK\" key=\"esc\"", "key", "not a key name"},
        {"field col=1 row=1 width=8 height=1 name=\"N\" format=\"X\"", "format",
         "unknown format letter 'X'"},
        {"field col=1 row=1 width=8 height=1 name=\"N\" format=\"D\" content=\"14/07/89\"",
         "content", "six digits DDMMYY"},
        {"field col=1 row=1 width=8 height=1 name=\"N\" format=\"D\" content=\"310489\"", "content",
         "shows a blank date"},
        {"field col=1 row=1 width=6 height=1 name=\"N\" format=\"D\"", "width", "width 8"},
        {"field col=1 row=1 width=8 height=3 name=\"N\" format=\"D\"", "width", "width 10"},
        {"field col=1 row=1 width=8 height=1 name=\"N\" format=\"N\" digits=0", "digits",
         "digits=0"},
        {"field col=1 row=1 width=8 height=1 name=\"N\" format=\"N\" digits=3 content=\"12345\"",
         "content", "not a number this format can show"},
        {"box col=18 row=2 width=5 height=1", "", "outside its window (columns 0-19, rows 0-9)"},
        {"text col=-1 row=0 width=5 height=1", "", "outside its window"},
        {"list col=1 row=8 width=5 height=3 name=\"L\"", "", "outside its window"},
        {"checkbox col=1 row=1 width=8 height=1 name=\"abonne\"", "name", "fold names to capitals"},
        {"zone col=1 row=1 width=8 height=1 name=\"A.B\"", "name", "'.' and ':' end a name"},
        {"field col=1 row=1 width=8 height=1 name=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012\"", "", ""},
        {"field col=1 row=1 width=8 height=1 name=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\"", "name",
         "name objects of at most 29"},
        {"choice col=1 row=1 width=8 height=1 name=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\"", "name",
         "CHAMP_COURANT gives the application at most 30"},
        {"button col=1 row=1 width=8 height=3 "
         "name=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMN\"",
         "name", "the kernel reads names of at most 49"},
        {"zone col=1 row=1 width=8 height=1 name=\"$A.B\"", "", ""}, // '$' names may hold '.'
    };
    // The window is 20 by 10 cells, hence the columns 0-19 and rows 0-9 of the expected message.
    // Its own position, 478 and 480, takes no part in that range.
    const std::string fenetre = "window col=478 row=480 width=20 height=10\n";
    for (const Cas& c : cas) {
        vekpg::CompileResult r = vekpg::compile(fenetre + "# the object\n" + c.ligne + "\n");
        for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << c.ligne << ": " << d.message;
        EXPECT_FALSE(r.bytes.empty()) << c.ligne;
        if (*c.message == 0) {
            // Calling at(0) is harmless on an empty list: the streamed message is evaluated only
            // when the expectation fails, and then there is a warning to show.
            EXPECT_TRUE(r.warnings.empty()) << c.ligne << ": " << r.warnings.at(0).message;
            continue;
        }
        // Exactly one warning, so a table line must be right in everything but its one mistake. An
        // extra field out of range would make the case fail.
        ASSERT_EQ(r.warnings.size(), 1u) << c.ligne;
        EXPECT_EQ(r.warnings[0].line, 3) << c.ligne;
        EXPECT_EQ(r.warnings[0].field, c.champ) << c.ligne;
        EXPECT_NE(r.warnings[0].message.find(c.message), std::string::npos)
            << c.ligne << ": " << r.warnings[0].message;
    }
    // Right ones give no warning: key names of every kind, the three formats and their contents,
    // objects up to the window's last cell.
    const vekpg::CompileResult r = vekpg::compile(
        fenetre +
        "button col=0 row=0 width=4 height=3 name=\"B\" key=\"^A\"\n"
        "button col=4 row=0 width=4 height=3 name=\"C\" key=\"!F10\"\n"
        "zone col=8 row=0 width=1 height=1 name=\"Z\" key=\"_a\"\n"
        "zone col=9 row=0 width=1 height=1 name=\"Y\" key=\"SF1\"\n"
        "zone col=10 row=0 width=1 height=1 name=\"$X\" key=\"^FLG\"\n"
        "field col=0 row=3 width=10 height=3 name=\"D\" format=\"D\" content=\"290292\"\n"
        "field col=10 row=3 width=10 height=1 name=\"N\" format=\"N\" digits=5 decimals=2 "
        "content=\"-12,5\"\n"
        "field col=10 row=4 width=10 height=1 name=\"T\" content=\"élève\"\n"
        "handle col=19 row=9 width=1 height=1 name=\"H\"\n");
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, "right");
    for (const vekpg::Diagnostic& d : r.warnings) ADD_FAILURE() << vekpg::format(d, "right");
}

// A screen file given in place of a source must yield a single error that says so, not a list of
// complaints about each unreadable line.
TEST(Vekpg, ABinaryInputIsOneError) {
    const Octets ecran = ecranFabrique();
    const vekpg::CompileResult r = vekpg::compile(std::string(ecran.begin(), ecran.end()));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].message.find("binary"), std::string::npos);
    EXPECT_TRUE(r.warnings.empty());
}

TEST(Vekpg, FixtureSourceRoundTrips) {
    Octets ecran = compiler(lireDonnees("screens/every_type.txt"));
    ASSERT_FALSE(ecran.empty());
    std::string texte, erreur;
    ASSERT_TRUE(vekpg::decompile(ecran, texte, erreur)) << erreur;
    EXPECT_EQ(compiler(texte), ecran);
    std::string encore;
    ASSERT_TRUE(vekpg::decompile(compiler(texte), encore, erreur));
    EXPECT_EQ(encore, texte);
}

// Whatever a damaged screen holds, once its records can be walked its text compiles back to it.
TEST(Vekpg, DamagedScreensThatCanBeWalkedRoundTrip) {
    const Octets sain = ecranFabrique();
    uint32_t graine = 12345;
    // A fixed seed and unsigned 32-bit arithmetic, which wraps around, give the same sequence on
    // every run, so a failing try can be found again by its number. The shift drops the low bits,
    // which repeat after a short period in this kind of generator. The result lies between 0 and n
    // - 1, so n must not be 0.
    auto hasard = [&graine](uint32_t n) {
        graine = graine * 1103515245u + 12345u;
        return (graine >> 8) % n;
    };
    int decompiles = 0;
    for (int essai = 0; essai < 3000; ++essai) {
        Octets ecran = sain;
        int changements = 1 + int(hasard(4));
        for (int k = 0; k < changements; ++k) {
            size_t i = hasard(uint32_t(ecran.size()));
            // One change in three writes 0, two in nine write 0xFF and the rest any byte value.
            // Zeros and 0xFF are favoured because they end texts and make lengths, widths and
            // signed words extreme. The byte drawn may equal the old one, so a try can leave the
            // screen as it was.
            ecran[i] = uint8_t(hasard(3) == 0 ? 0 : hasard(3) == 0 ? 0xFF : hasard(256));
        }
        std::string texte, erreur;
        // A damaged length or trailer can make the screen impossible to walk. Such a refusal is a
        // correct answer and the try is skipped.
        if (!vekpg::decompile(ecran, texte, erreur)) continue;
        ++decompiles;
        vekpg::CompileResult r = vekpg::compile(texte);
        ASSERT_TRUE(r.errors.empty()) << essai << ": " << vekpg::format(r.errors[0], "t") << "\n"
                                      << texte;
        ASSERT_EQ(r.bytes, ecran) << essai << "\n" << texte;
    }
    EXPECT_GT(decompiles, 1000);
}

TEST(Vekpg, WalkingFaultsAreReportedWithTheirOffset) {
    struct Cas {
        Octets ecran;
        const char* message;
    };
    // This box takes 14 bytes: type 1, length 2, frame 8, colour 1 and trailer 2. Whatever is
    // appended to it therefore starts at offset 14, the number the messages must name.
    Octets box = compiler("box col=0 row=0 width=1 height=1 colour=1");
    // Each appended piece fails at a different step of the walk: two bytes cannot hold the
    // three-byte header, length 4 is under the minimum of 5, and length 9 exceeds the 5 bytes
    // left. In the last case the record is 14 bytes long but its trailer says 15.
    const Cas cas[] = {
        {{}, "empty"},
        {concatener({box, Octets{'P', 1}}), "offset 14: record header cut"},
        {concatener({box, Octets{'P', 4, 0, 4}}), "offset 14: record length 4 is below 5"},
        {concatener({box, Octets{'P', 9, 0, 9, 0}}), "offset 14: record length 9 runs past"},
        {Enregistrement('P').cadre(0, 0, 1, 1).octet(1).fin(0, 15),
         "offset 0: the trailer 15 differs"},
    };
    for (const Cas& c : cas) {
        std::string texte, erreur;
        EXPECT_FALSE(vekpg::decompile(c.ecran, texte, erreur));
        EXPECT_NE(erreur.find(c.message), std::string::npos) << erreur;
    }
}

TEST(Vekpg, SourceMistakesNameTheLineAndTheField) {
    struct Cas {
        const char* ligne;
        const char* champ;
        const char* message;
    };
    // Optional fields sit one after the other at the end of a record, so a later one cannot be
    // given without the earlier: a zone's frame needs its bitmap and a button's extra needs its
    // variant. Text areas keep a place for the NUL: width 3 gives 4 bytes, too few for five
    // characters. A title may not begin with \xFF because that byte, right after the flag,
    // announces titles per language.
    const Cas cas[] = {
        {"button name=5", "name", "expects a text"},
        {"box colour=300", "colour", "outside 0 ... 255"},
        {"box col=70000", "col", "outside"},
        {"frame variant=-129", "variant", "outside -128"},
        {"blob col=1", "", "unknown object type 'blob'"},
        {"box color=1", "color", "no such field in a box"},
        {"box colour=1 colour=2", "colour", "given twice"},
        {"field width=3 content=\"12345\"", "content", "does not fit its 4-byte area"},
        {"field width=-2", "content", "no room"},
        {"field format=\"NN\"", "format", "exactly one character"},
        {"picture bitmap=\"TROPLONGNOM\"", "bitmap", "does not fit its 9-byte area"},
        {"text label=\"a\\x00b\"", "label", "NUL"},
        {"zone name=\"Z\" frame=1", "frame", "needs the optional field 'bitmap'"},
        {"button extra=\"x\"", "extra", "need the optional field 'variant'"},
        {"window title_flag=0 title=\"x\"", "title", "title_flag"},
        {"window title_flag=1 languages=2 title=\"a\"", "title",
         "languages=2 needs 2 titles, 1 given"},
        {"window title_flag=1 title=\"a\" title=\"b\"", "title", "several titles"},
        {"window title_flag=1 title=\"\\xFFa\"", "title", "cannot begin with \\xFF"},
        {"text label=\"\xE2\x82\xAC\"", "label", "U+20AC has no code page 850 form"},
        {"text label=\"\xC3\"", "label", "not valid UTF-8"},
        {"text label=\"abc", "label", "closing quote"},
        {"text label=\"\\q\"", "label", "unknown escape"},
        {"text label=\"\\x4\"", "label", "two hexadecimal digits"},
        {"box col=1 \"x\"", "", "expected name=value"},
        {"box col=", "col", "missing value"},
        {"box col=12ab", "col", "after the number"},
        {"record data=\"\"", "type", "needs its type letter"},
        {"record type=\"X\" col=1", "col", "all of col, row, width and height"},
        {"record type=\"XY\"", "type", "exactly one character"},
        {"record type=5", "type", "expects a text in double quotes"},
        {"box col=\"x\"", "col", "expects a number"},
        {"box col=99999999999", "col", "number too large"},
        {"box col=-", "col", "expects a number or a text"},
        {"box col=0x", "col", "expects a number or a text"},
        {"=5", "", "expected an object type"},
        {"window languages=2", "languages", "a title needs title_flag other than 0"},
        {"window title_flag=1 title=5", "title", "expects a text in double quotes"},
        {"window title_flag=1 languages=\"2\" title=\"a\"", "languages", "expects a number"},
        {"button variant=0 extra=5", "extra", "expects a text in double quotes"},
        {"text label=\"\\xg0\"", "label", "two hexadecimal digits"},
        {"text label=\"\\x", "label", "two hexadecimal digits"},
        {"text label=\"\\", "label", "closing quote"},
        {"text label=\"\x80\"", "label", "not valid UTF-8"},
        {"text label=\"\xC3\x41\"", "label", "not valid UTF-8"},
        {"text label=\"\xF8\x80\x80\x80\x80\"", "label", "not valid UTF-8"},
    };
    for (const Cas& c : cas) {
        std::string source =
            std::string("# header\nbox colour=1\n\n") + c.ligne + "\nbox colour=2\n";
        vekpg::CompileResult r = vekpg::compile(source);
        ASSERT_EQ(r.errors.size(), 1u) << c.ligne;
        EXPECT_EQ(r.errors[0].line, 4) << c.ligne;
        EXPECT_EQ(r.errors[0].field, c.champ) << c.ligne;
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos)
            << c.ligne << ": " << r.errors[0].message;
    }
}

// Escapes, signs and bases of the source give the bytes they name; a record longer than its
// length word can count is refused.
TEST(Vekpg, EscapesSignsAndBasesGiveTheirBytes) {
    // The first record has only a frame: 1 + 2 + 8 + 2 = 13 bytes, with -1 stored as FF FF and a
    // comment that directly follows the number. The second has no frame: its data makes 9 bytes, é
    // being the single byte 0x82, and 5 more around them give 14.
    vekpg::CompileResult r =
        vekpg::compile("record type=\"X\" col=+5 row=0XaB width=-1 height=0x0#end\n"
                       "record type=\"Y\" data=\"\\t\\r\\0\\x4a\\xAf\\\\\\\"\\né\"\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0].message;
    const Octets attendu = {'X', 13, 0,    5,    0, 0xAB, 0,    0xFF, 0xFF, 0,    0,    13, 0, 'Y',
                            14,  0,  '\t', '\r', 0, 0x4A, 0xAF, '\\', '"',  '\n', 0x82, 14, 0};
    EXPECT_EQ(r.bytes, attendu);
    // 65533 letters and the 5 bytes around them make 65538, while a 16-bit length word stops at
    // 65535.
    r = vekpg::compile("record type=\"X\" data=\"" + std::string(65533, 'a') + "\"\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message, "record of 65538 bytes: at most 65535");
}

TEST(Vekpg, WholeScreenMistakesAndWarnings) {
    EXPECT_NE(vekpg::compile("# nothing\n").errors.at(0).message.find("no records"),
              std::string::npos);
    // The 40000 letters alone exceed the 39999 bytes allowed, although the record would still fit
    // its own length word. This limit is therefore separate from the one on a single record.
    std::string grand = "text label=\"" + std::string(40000, 'x') + "\"\n";
    vekpg::CompileResult r = vekpg::compile(grand);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].message.find("at most 39999"), std::string::npos);
    // A screen without a window compiles: the missing window is only a warning.
    r = vekpg::compile("box colour=1\n");
    ASSERT_TRUE(r.errors.empty());
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].message.find("no window record"), std::string::npos);
    // A byte order mark, numbers in hexadecimal, signed words, comments after fields, CRLF ends.
    r = vekpg::compile(
        "\xEF\xBB\xBFwindow col=0x10 row=-1 width=4 height=2 current=65535 # comment\r\n");
    ASSERT_TRUE(r.errors.empty());
    // The frame starts at offset 3, after type and length, so column 0x10 is byte 3 and row -1
    // fills bytes 5 and 6 with 0xFF. Were the byte order mark taken as part of the first word, the
    // window would not be recognised at all.
    EXPECT_EQ(r.bytes[3], 0x10);
    EXPECT_EQ(r.bytes[5], 0xFF);
    EXPECT_EQ(r.bytes[6], 0xFF);
    EXPECT_TRUE(r.warnings.empty());
}

// The example screen of a documentation page.
std::string exemple(const char* page) {
    std::ifstream in(page);
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t debut = doc.find("```\n# Customer");
    if (debut == std::string::npos) return {};
    debut += 4;
    return doc.substr(debut, doc.find("```", debut) - debut);
}

// The example of the tool's documentation compiles without a warning, comes back unchanged, and
// is the one the README shows.
TEST(Vekpg, DocumentationExampleCompiles) {
    const std::string source = exemple(VEK_RECORDS_DOC);
    // Needed before the comparison: if neither page had the example, two empty strings would be
    // equal and the README check would pass for nothing.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(exemple(VEK_RECORDS_README), source);
    vekpg::CompileResult r = vekpg::compile(source);
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, "doc");
    for (const vekpg::Diagnostic& d : r.warnings) ADD_FAILURE() << vekpg::format(d, "doc");
    std::string texte, erreur;
    ASSERT_TRUE(vekpg::decompile(r.bytes, texte, erreur));
    EXPECT_EQ(compiler(texte), r.bytes);
}

// ---- Command line ------------------------------------------------------------------------------

int lancer(const std::string& commande) {
    int s = std::system(commande.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

TEST(VekpgOutil, CompilesAndDecompilesThroughFilesAndStreams) {
    vektest::TempDir dir;
    // Quoted for the shell: the path of the build may hold blanks.
    const std::string outil = "'" + std::string(VEKPG_OUTIL) + "'";
    dir.write("a.txt", "window col=0 row=0 width=9 height=3 title_flag=1 title=\"Écran\"\n");
    // A single dash stands for standard output or standard input, so the three commands cover
    // files and streams on both sides. File names are bare: the shell must start in the folder
    // that dir writes to and reads from.
    ASSERT_EQ(lancer(outil + " compile a.txt A.PG"), 0);
    ASSERT_EQ(lancer(outil + " decompile A.PG - > b.txt"), 0);
    ASSERT_EQ(lancer(outil + " compile - B.PG < b.txt"), 0);
    EXPECT_EQ(dir.read("A.PG"), dir.read("B.PG"));
    EXPECT_NE(dir.read("b.txt").find("title=\"Écran\""), std::string::npos);
    // The title starts at byte 16, after type, length, frame and the five bytes that end with the
    // title flag. The cast matters where char is signed, as 0x90 would otherwise compare as a
    // negative number.
    EXPECT_EQ(uint8_t(dir.read("A.PG")[16]), 0x90); // É in code page 850

    dir.write("faux.txt", "window width=2\nbox colour=999\n");
    EXPECT_EQ(lancer(outil + " compile faux.txt F.PG 2> err.txt"), 1);
    EXPECT_NE(dir.read("err.txt").find("faux.txt:2: field 'colour': value 999 outside"),
              std::string::npos)
        << dir.read("err.txt");
    // Three bytes are a complete header, but length 4 is under the minimum of 5, so the very first
    // record is at fault. The explicit size keeps the final NUL, which is the high byte of the
    // length.
    dir.write("C.PG", std::string("P\x04\0", 3));
    EXPECT_EQ(lancer(outil + " decompile C.PG - 2> err.txt"), 1);
    EXPECT_NE(dir.read("err.txt").find("C.PG: offset 0"), std::string::npos);
    // Exit status 2 is for a command line without arguments. Status 1 is for work that failed,
    // here an input file that does not exist.
    EXPECT_EQ(lancer(outil + " 2> /dev/null"), 2);
    EXPECT_EQ(lancer(outil + " compile absent.txt X.PG 2> /dev/null"), 1);
}

} // namespace
} // namespace rectest

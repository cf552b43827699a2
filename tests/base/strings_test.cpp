// Strings: folding, comparisons, copies, widths, the word scanner and the bounded copies.
#include "base/base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The table starts at 80h, so 82h is entry 2, 'E', and the last entry, 9Ah, is 'U'.
TEST(Folding, EveryByteOfTheUpperHalfTable) {
    const char* attendu = "CUEAAAACEEEIIIAAEEEOOOUUYOU";
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(CHNMAJ(static_cast<char>(0x80 + i)), attendu[i]) << std::hex << 0x80 + i;
    // These five codes lie between the two folded ranges and come back unchanged. The result is
    // cast to unsigned char because a plain char may be signed and would then compare as negative.
    for (int b = 0x9B; b <= 0x9F; ++b)
        EXPECT_EQ(static_cast<unsigned char>(CHNMAJ(static_cast<char>(b))), b);
    const char* suite = "AIOUNNAO";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CHNMAJ(static_cast<char>(0xA0 + i)), suite[i]);
    // Outside a-z and 80h-A7h nothing changes.
    for (int b : {0x00, 0x40, 0x5B, 0x60, 0x7B, 0x7F, 0xA8, 0xB5, 0xFF})
        EXPECT_EQ(static_cast<unsigned char>(CHNMAJ(static_cast<char>(b))), b);
    EXPECT_EQ(CHNMAJ('a'), 'A');
    EXPECT_EQ(CHNMAJ('z'), 'Z');
}

// At most n characters are copied and a NUL follows, so the destination needs room for n + 1
// bytes.
TEST(Strings, CopyN) {
    struct Cas {
        const char* source;
        uint16_t n;
        const char* attendu;
    } cas[] = {
        {"1234", 2, "12"}, {"5", 2, "5"}, {"abc", 0, ""}, {"abc", 3, "abc"}, {"abc", 10, "abc"}};
    for (const auto& c : cas) {
        char d[16];
        // The filler is not NUL, so a terminator found afterwards can only come from the copy.
        std::memset(d, 'X', sizeof d);
        CHNCOPIERN(d, c.source, c.n);
        EXPECT_STREQ(d, c.attendu) << c.source << " " << c.n;
    }
    char d[4];
    std::memset(d, 'X', sizeof d);
    CHNCOPIERN(d, "5", 2);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 0); // the extra NUL after the copied NUL
    EXPECT_EQ(d[3], 'X');
}

// The source lies above the destination, so a copy running upwards reads each byte before
// overwriting it.
TEST(Strings, CopyIntoItselfTowardsTheStart) {
    char t[] = "abcdef";
    CHNCOPIER(t + 1, t + 3); // delete "bc"
    EXPECT_STREQ(t, "adef");
}

// The result is the difference of the first unequal bytes, not just a sign: 82h - 65h is 29. A
// text that ends early counts as a NUL there, so "ab" against "abc" gives 0 - 'c', which is -99.
TEST(Strings, Compare) {
    EXPECT_LT(CHNCOMPARER("abc", "abd"), 0);
    EXPECT_GT(CHNCOMPARER("abc", "ab"), 0);
    EXPECT_EQ(CHNCOMPARER("", ""), 0);
    EXPECT_EQ(CHNCOMPARER("\x82", "e"), 0x82 - 'e'); // bytes compare unsigned
    EXPECT_EQ(CHNCOMPARER("ab", "abc"), -'c');
    EXPECT_EQ(CHNCOMPARERN("abc", "abd", 2), 0);
    EXPECT_EQ(CHNCOMPARERN("x", "y", 0), 0);
    EXPECT_EQ(CHNCOMPARERN("abcd", "ab", 10), 'c'); // stops at b's NUL
}

TEST(Strings, CompareFolded) {
    EXPECT_EQ(CHNCOMPARERMAJ("\x82te", "ETE"), 0); // été
    EXPECT_EQ(CHNCOMPARERMAJ("\x80"
                             "a",
                             "CA"),
              0);                              // Ça
    EXPECT_EQ(CHNCOMPARERMAJ("\x91", "E"), 0); // æ
    EXPECT_NE(CHNCOMPARERMAJ("\x9B", "O"), 0); // ø stays itself
    EXPECT_EQ(CHNCOMPARERMAJN("ouvrir", "OUV", 3), 0);
    // One hundred characters is the longest operand the folded comparison accepts. With 101 it
    // answers 1, even for a text compared with itself, so 1 does not prove that two texts differ.
    std::string cent(100, 'a'), centUn(101, 'a');
    EXPECT_EQ(CHNCOMPARERMAJ(cent.c_str(), cent.c_str()), 0);
    EXPECT_EQ(CHNCOMPARERMAJ(centUn.c_str(), centUn.c_str()), 1);
    // The limit applies to the whole operand, although n asks for only its first character.
    EXPECT_EQ(CHNCOMPARERMAJN("a", centUn.c_str(), 1), 1);
    // The operands themselves are not changed.
    char a[] = "abc";
    CHNCOMPARERMAJ(a, "ABC");
    EXPECT_STREQ(a, "abc");
}

// The text is padded or cut in place to exactly the width asked, so its buffer must hold the width
// plus the NUL; that is why each case is first copied out of its literal.
TEST(Strings, WidthAndUsefulLength) {
    struct Cas {
        const char* texte;
        uint16_t largeur;
        const char* attendu;
    } cas[] = {
        {"abc", 5, "abc  "}, {"abcdef", 3, "abc"}, {"abc", 3, "abc"}, {"", 2, "  "}, {"ab", 0, ""}};
    for (const auto& c : cas) {
        char t[16];
        std::strcpy(t, c.texte);
        CHNLARGEUR(t, c.largeur);
        EXPECT_STREQ(t, c.attendu);
    }
    // Only spaces at the end are dropped. A tab there counts, as do leading and inner spaces: " a
    // b " keeps 4 of its 5 characters.
    EXPECT_EQ(CHNLONGUTILE("ab  "), 2);
    EXPECT_EQ(CHNLONGUTILE("   "), 0);
    EXPECT_EQ(CHNLONGUTILE(""), 0);
    EXPECT_EQ(CHNLONGUTILE("ab\t"), 3);
    EXPECT_EQ(CHNLONGUTILE(" a b "), 4);
}

TEST(Strings, Position) {
    EXPECT_EQ(CHNPOSITION("abcb", 'b'), 1);
    EXPECT_EQ(CHNPOSITION("abc", 'z'), -1);
    // The terminator is not part of the text, so looking for NUL finds nothing instead of
    // answering 3.
    EXPECT_EQ(CHNPOSITION("abc", 0), -1);
}

// Answers the first index from debut on whose character is not in the set. A leading "~" inverts
// this and stops on a member: "~:=" in "KRAM = 5" stops at 5, the "=". When nothing stops the
// scan, or debut lies past the end, the answer is the text's length.
TEST(Strings, Skip) {
    struct Cas {
        const char* texte;
        uint16_t debut;
        const char* ensemble;
        uint16_t attendu;
    } cas[] = {
        {"  ab", 0, " \t", 2}, {"KRAM = 5", 0, "~:=", 5}, {"abc", 0, "~", 3},
        {"abc", 0, "", 0},     {"  ", 0, " ", 2},         {"a  b", 1, " ", 3},
        {"", 0, " ", 0},       {"ab:c", 0, "~:", 2},      {"ab", 9, " ", 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CHNSAUTER(c.texte, c.debut, c.ensemble), c.attendu)
            << c.texte << "|" << c.ensemble;
}

TEST(Strings, TextsBeyondSixteenBitLengths) {
    // Lengths and indices are 16-bit: a longer text counts as 65535 bytes instead of wrapping
    // round to a small length, and a scan over it ends instead of going round for ever.
    std::string blancs(70000, ' ');
    std::string lettres(70000, 'a');
    EXPECT_EQ(CHNLONGUEUR(lettres.c_str()), 0xFFFF);
    EXPECT_EQ(CHNLONGUEUR(std::string(65536, 'a').c_str()), 0xFFFF);
    EXPECT_EQ(CHNLONGUTILE(lettres.c_str()), 0xFFFF);
    EXPECT_EQ(CHNSAUTER(blancs.c_str(), 0, " "), 0xFFFF);
    EXPECT_EQ(CHNSAUTER(lettres.c_str(), 10, "~ "), 0xFFFF);
    EXPECT_EQ(CHNSAUTER(lettres.c_str(), 10, " "), 10);
    // A character beyond the 16-bit lengths is not found at a small index that wrapped round.
    std::string loin = std::string(69999, 'a') + "x";
    // The 'x' is at 69999, which cut to 16 bits would be 4463.
    EXPECT_EQ(CHNPOSITION(loin.c_str(), 'x'), -1);
    // A date followed by 65536 more characters is no six-character date.
    std::string date = "920229" + std::string(65536, 'x');
    // The length is 65542, which cut to 16 bits would be 6 and pass for a date.
    EXPECT_EQ(DATVALIDE(date.data()), 0);
    CHNSEPARATEURS(" ");
    uint16_t position = 0, fin = 0;
    // Nothing but separators: start and end both land on the capped length, which is an empty
    // word.
    EXPECT_EQ(CHNMOT(blancs.c_str(), &position, &fin), 0xFFFF);
    EXPECT_EQ(fin, 0xFFFF);
    CHNSEPARATEURS("");
}

// CHNMOT skips separators from position, answers the word's start, sets fin just past its last
// character and moves position over the separators that follow. Here the second word covers 7 to
// 12 and position goes to 14, the end of the text. The separator set is kept between calls, so the
// test empties it when done.
TEST(Strings, Words) {
    CHNSEPARATEURS(" ");
    const char* texte = "  OUV  ECRAN1 ";
    uint16_t position = 0, fin = 0;
    uint16_t debut = CHNMOT(texte, &position, &fin);
    EXPECT_EQ(std::string(texte + debut, fin - debut), "OUV");
    debut = CHNMOT(texte, &position, &fin);
    EXPECT_EQ(std::string(texte + debut, fin - debut), "ECRAN1");
    EXPECT_EQ(position, 14);
    debut = CHNMOT(texte, &position, &fin);
    // Start equal to end is how a caller's loop learns that no word is left.
    EXPECT_EQ(debut, 14);
    EXPECT_EQ(fin, 14);

    // The new set replaces the old one, so the space now belongs to the word; both semicolons are
    // skipped at once.
    CHNSEPARATEURS(",;");
    position = 0;
    debut = CHNMOT("a b;;c", &position, &fin);
    EXPECT_EQ(std::string("a b;;c" + debut, fin - debut), "a b");
    EXPECT_EQ(position, 5);
    CHNSEPARATEURS("");
}

TEST(Strings, SeparatorSetKeepsFortyNineCharacters) {
    std::string long60;
    for (int i = 0; i < 60; ++i) long60 += static_cast<char>('!' + i);
    CHNSEPARATEURS(long60.c_str());
    // The 50th character is no longer a separator: the scan stops on it.
    std::string texte = long60.substr(0, 49) + long60[49] + "x";
    uint16_t position = 0, fin = 0;
    uint16_t debut = CHNMOT(texte.c_str(), &position, &fin);
    // The 49 kept separators fill indices 0 to 48, so the word is the last two characters, 49 and
    // 50.
    EXPECT_EQ(debut, 49);
    EXPECT_EQ(fin, 51);
    CHNSEPARATEURS("");
}

// Both functions answer the number of characters they wrote, without the NUL. When no room is
// passed, it is that of the array: 5 bytes take 4 characters.
TEST(Strings, BoundedCopies) {
    char d[5];
    std::memset(d, 'X', sizeof d);
    EXPECT_EQ(CHNCOPIERBORNE(d, "abcdefgh"), 4u);
    EXPECT_STREQ(d, "abcd");
    EXPECT_EQ(CHNCOPIERBORNE(d, "ab"), 2u);
    EXPECT_STREQ(d, "ab");
    std::memset(d, 'X', sizeof d);
    EXPECT_EQ(CHNCOPIERBORNE(d, 0, "ab"), 0u);
    EXPECT_EQ(d[0], 'X'); // room 0 writes nothing
    EXPECT_EQ(CHNCOPIERBORNE(d, 1, "ab"), 0u);
    EXPECT_EQ(d[0], 0);

    char a[8] = "abc";
    // Room 8 less "abc" and the NUL leaves 4 of the 7 characters.
    EXPECT_EQ(CHNAJOUTERBORNE(a, sizeof a, "defghij"), 4u);
    EXPECT_STREQ(a, "abcdefg");
    EXPECT_EQ(CHNAJOUTERBORNE(a, sizeof a, "z"), 0u);
    EXPECT_STREQ(a, "abcdefg");
    char plein[4] = {'a', 'b', 'c', 'd'}; // not terminated within its room
    // Nothing can be added, but the last byte is given up for a terminator, which leaves "abc".
    EXPECT_EQ(CHNAJOUTERBORNE(plein, sizeof plein, "z"), 0u);
    EXPECT_EQ(plein[3], 0);
}

// Overlap must work both ways. Copying upwards in the first case would reread bytes already
// written and give "ababab"; copying downwards in the second would give "efefef".
TEST(Memory, CopyOverlappingAndFill) {
    char t[] = "abcdef";
    MEMCOPIER(t + 2, t, 4); // source below destination
    EXPECT_STREQ(t, "ababcd");
    char u[] = "abcdef";
    MEMCOPIER(u, u + 2, 4);
    EXPECT_STREQ(u, "cdefef");
    char z[6] = "xxxxx";
    // Writes exactly three bytes and no NUL; the text still ends at its old terminator.
    MEMREMPLIR(z, 3, '-');
    EXPECT_STREQ(z, "---xx");
    EXPECT_EQ(CHNLONGUEUR("abc"), 3);
    char ajout[8] = "ab";
    CHNAJOUTER(ajout, "cd");
    EXPECT_STREQ(ajout, "abcd");
}

} // namespace

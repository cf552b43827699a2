// What the tools share: a file plainly of another type is named, a record whose bytes could be
// text is not taken for text unless they are well-formed UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "outil.h"

namespace {

TEST(Outil, FilesOfAnotherTypeAreNamed) {
    using namespace std::string_literals;
    struct Cas {
        std::string debut;
        const char* genre;
    } cas[] = {
        {"\x89PNG\r\n\x1a\n\0\0"s, "a PNG image"},
        {"\x7f"
         "ELF\2\1\1"s,
         "a program or library (ELF)"},
        {"relief 1\r\nfonds\tgris\n", "a text file"},
        {"titre \xC3\xA9\xE2\x95\x94 \xF0\x9F\x98\x80", "a text file"},
        {"coupé \xC3", "a text file"}, // a sequence cut by the end of the window
        {"coupé \xE2\x95", "a text file"},
        {"", ""},
        {"\x01\x07\x07\x03", ""}, // colour indices
        {"\xFF\xFE\xFD\xFC", ""}, // bytes that UTF-8 never has
        {"caf\xE9 au lait", ""},  // Latin-1, a lone lead byte
        {"\xC0\xAF", ""},         // an overlong form
        {"\x80 continuation", ""},
        {"\xF5\x80\x80\x80", ""}, // beyond U+10FFFF
        {"a\0b"s, ""},
    };
    for (const Cas& k : cas) EXPECT_EQ(outil::autreGenre(k.debut), k.genre) << k.debut;
}

} // namespace

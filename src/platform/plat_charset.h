// Code page 850 <-> UTF-8, used only at the edges (console, file names, keyboard text, tools).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The Unicode code point of a code page 850 byte.
char32_t cp850ToUnicode(uint8_t c);
// The code page 850 byte of a code point; 0 when it has none.
uint8_t unicodeToCp850(char32_t u);
std::string cp850ToUtf8(std::string_view cp850);
// Decodes the UTF-8 sequence at s[*position] and moves *position past it; a malformed, overlong
// or surrogate sequence gives U+FFFD and moves one byte, so that the next character is kept.
char32_t utf8Next(std::string_view s, size_t* position);
// Characters with no code page 850 form become '?'.
std::string utf8ToCp850(std::string_view utf8);
// The text without the byte order mark that some editors write at the start of a UTF-8 file,
// which is no part of what the file says.
inline std::string_view withoutByteOrderMark(std::string_view texte) {
    return texte.substr(0, 3) == "\xEF\xBB\xBF" ? texte.substr(3) : texte;
}

} // namespace plat

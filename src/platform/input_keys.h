// Shared by the keyboard sources (SDL events and the input script): the BIOS scan codes of the
// letter keys and the conversion of typed UTF-8 text into code page 850 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Scan codes of the letter keys A to Z (US key positions, as the BIOS numbers the keys).
constexpr uint8_t kScanLettres[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Appends the code page 850 form of each character of 'utf8' to 'cp850'. A malformed sequence or
// a character without a code page 850 form makes the result false; it is skipped.
bool texteVersCp850(std::string_view utf8, std::string* cp850);

} // namespace plat

// Shared by the keyboard sources (SDL events and the input script) and the kernel's key names: the
// BIOS scan codes of the letter keys, the named keys and the conversion of typed UTF-8 text into
// code page 850 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Scan codes of the letter keys A to Z (US key positions, as the BIOS numbers the keys).
constexpr uint8_t kScanLettres[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The named keys: the name, the code of the key alone and the code with Ctrl (0 where the key
// has none). F1 to F10 come last, in order, from kToucheF1.
struct ToucheNommee {
    char nom[5];
    uint16_t seule;
    uint16_t ctrl;
};
constexpr ToucheNommee kTouchesNommees[25] = {
    {"ESC", 0x011B, 0x0000},  {"RC", 0x1C0D, 0x1C0A},   {"TAB", 0x0F09, 0x0000},
    {"BTAB", 0x0F00, 0x0000}, {"BS", 0x0E08, 0x0E7F},   {"FLH", 0x4800, 0x0000},
    {"FLB", 0x5000, 0x0000},  {"FLG", 0x4B00, 0x7300},  {"FLD", 0x4D00, 0x7400},
    {"PGUP", 0x4900, 0x8400}, {"PGDN", 0x5100, 0x7600}, {"HOME", 0x4700, 0x7700},
    {"END", 0x4F00, 0x7500},  {"INS", 0x5200, 0x0000},  {"DEL", 0x5300, 0x0000},
    {"F1", 0x3B00, 0x5E00},   {"F2", 0x3C00, 0x5F00},   {"F3", 0x3D00, 0x6000},
    {"F4", 0x3E00, 0x6100},   {"F5", 0x3F00, 0x6200},   {"F6", 0x4000, 0x6300},
    {"F7", 0x4100, 0x6400},   {"F8", 0x4200, 0x6500},   {"F9", 0x4300, 0x6600},
    {"F10", 0x4400, 0x6700},
};
constexpr int kToucheF1 = 15;

// Keys go into the BIOS buffer only while it has room: as many as it holds, when it is empty.
// Puts codes from codes[*next] into it and moves *next past them; true when keys went in.
bool keysIntoBuffer(const std::vector<uint16_t>& codes, size_t* next);

// Appends the code page 850 form of each character of 'utf8' to 'cp850'. A malformed sequence or
// a character without a code page 850 form makes the result false; it is skipped.
bool texteVersCp850(std::string_view utf8, std::string* cp850);

} // namespace plat

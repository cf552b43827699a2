// Code page 850 <-> Unicode and UTF-8: the full table of the upper half; the lower half is ASCII.
#include "platform/plat_charset.h"

namespace plat {
namespace {

// Converts between code page 850 bytes and Unicode through one table, indexed by byte minus 80h in
// one direction and searched linearly in the other. The string converters go a character at a
// time: cp850ToUtf8 looks up each byte and appends its encoding, while utf8ToCp850 lets utf8Next
// advance its index and maps each code point back. No state is kept between calls.
constexpr char16_t kHautCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0h
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0h
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8h
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0h
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8h
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0h
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8h
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0h
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8h
};

void ajouterUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else { // every code page 850 character lies below U+10000
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

// *position must be below s.size(), since the lead byte is read before any length check. Each path
// advances it by at least one, which ends the loop in utf8ToCp850.
char32_t utf8Next(std::string_view s, size_t* position) {
    size_t& i = *position;
    auto octet = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = octet(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Continuation bytes announced by the lead byte; a stray continuation byte (80h-BFh) or F8h
    // and above gives -1.
    int suite = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (suite < 0 || i + static_cast<size_t>(suite) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits: 1Fh, 0Fh or 07h. E2 96 88 starts as 2, becomes
    // 96h, then 2588h.
    char32_t u = c & (0x3F >> suite);
    for (int k = 1; k <= suite; ++k) {
        unsigned char d = octet(i + static_cast<size_t>(k));
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        u = (u << 6) | (d & 0x3F);
    }
    // Smallest code point needing each length, indexed by suite: C0 80 decodes to 0, below 80h, so
    // it is refused.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (u < kMinimum[suite] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(suite) + 1;
    return u;
}

char32_t cp850ToUnicode(uint8_t c) { return c < 0x80 ? c : kHautCp850[c - 0x80]; }

uint8_t unicodeToCp850(char32_t u) {
    if (u < 0x80) return static_cast<uint8_t>(u);
    for (int i = 0; i < 128; ++i)
        if (kHautCp850[i] == u) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

std::string cp850ToUtf8(std::string_view cp850) {
    std::string out;
    // Only an estimate: the box-drawing characters take three bytes each.
    out.reserve(cp850.size() * 2);
    for (char c : cp850) ajouterUtf8(out, cp850ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

std::string utf8ToCp850(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t u = utf8Next(utf8, &i);
        uint8_t c = unicodeToCp850(u);
        // 0 is both the byte of U+0000 and the no-match answer, so u tells them apart. U+FFFD is
        // not in the table, so malformed input also gives '?'.
        out += static_cast<char>(c == 0 && u != 0 ? '?' : c);
    }
    return out;
}

} // namespace plat

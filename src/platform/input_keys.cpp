// Typed text from UTF-8 into code page 850 characters, and the keys of a source into the
// keyboard buffer.
#include "platform/input_keys.h"

#include "platform/plat_charset.h"
#include "platform/plat_keyboard.h"

namespace plat {

bool keysIntoBuffer(const std::vector<uint16_t>& codes, size_t* next) {
    constexpr int kParLot = 15;
    uint16_t attente = 0;
    if (*next >= codes.size() || keyPeek(&attente)) return false;
    for (int n = 0; n < kParLot && *next < codes.size(); ++n) keyPush(codes[(*next)++]);
    return true;
}

bool texteVersCp850(std::string_view t, std::string* cp850) {
    bool complet = true;
    for (size_t i = 0; i < t.size();) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const int suite = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (suite < 0 || i + static_cast<size_t>(suite) >= t.size() + (suite == 0 ? 1 : 0)) {
            complet = false;
            ++i;
            continue;
        }
        char32_t u = suite == 0 ? c : c & (0x3F >> suite);
        bool valide = true;
        for (int k = 1; k <= suite; ++k) {
            const unsigned char d = static_cast<unsigned char>(t[i + static_cast<size_t>(k)]);
            valide = valide && (d & 0xC0) == 0x80;
            u = (u << 6) | (d & 0x3F);
        }
        i += valide ? static_cast<size_t>(suite) + 1 : 1;
        const uint8_t b = valide ? unicodeToCp850(u) : 0;
        if (b == 0) {
            complet = false;
            continue;
        }
        *cp850 += static_cast<char>(b);
    }
    return complet;
}

} // namespace plat

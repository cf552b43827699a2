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
        // A malformed sequence gives U+FFFD, which has no code page 850 form either.
        const uint8_t b = unicodeToCp850(utf8Next(t, &i));
        if (b == 0) {
            complet = false;
            continue;
        }
        *cp850 += static_cast<char>(b);
    }
    return complet;
}

} // namespace plat

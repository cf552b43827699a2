// Fuzz target: arbitrary bytes as a palette file. PALCHARGER finds FUZZ.PAL by the search order,
// applies its record (relief flag and colour table) and redraws the screen, with two windows open,
// in those colours. Whatever the bytes, the drawing stays on the screen and the MM stays sound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "mm/mm.h"
#include "mm/mm_interne.h"
#include "platform/plat_memory.h"
#include "screens/palettes.h"
#include "screens/screens.h"

namespace {

bool demarrer() {
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    mmopt(1);
    return MMINI(int16_t(uint16_t(60000)), 64, 0, 64, 0, 0, 0, "") == 1 && AFFINIT("VGA") == 1 &&
           ECRINIT() == 1 && ECROUVRIR("VEKVOIR", 0, 1) == 1 && ECROUVRIR("VEKAIDE", 0, 1) == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool pret = demarrer();
    if (!pret) std::abort();
    // The kernel reads the first 32 bytes; a little more shows that the rest is left alone.
    if (size > 64) return 0;
    FILE* f = std::fopen("FUZZ.PAL", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int16_t r = PALCHARGER("FUZZ");
    if (r != 0 && r != 2) __builtin_trap();
    if ((r == 0) != (size >= 32)) __builtin_trap();
    std::string raison;
    if (!mmVerifier(&raison)) {
        std::fprintf(stderr, "MM check failed: %s\n", raison.c_str());
        __builtin_trap();
    }
    return 0;
}

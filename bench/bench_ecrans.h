// The start of the screen benchmarks: a fresh folder as the current directory, the DOS arena, the
// VGA driver, the MM and the screen module, with the driver's palette.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "screens/screens.h"

// 'modele' is a mkdtemp template ("/tmp/vek_bench_..._XXXXXX"); the program ends on a failure.
inline void benchEcransDemarrer(char* modele) {
    if (!mkdtemp(modele) || chdir(modele) != 0) std::abort();
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    if (!AFFINIT("VGA")) {
        std::fprintf(stderr, "driver VGA not found (set VEK_DONNEES to the data folder)\n");
        std::exit(1);
    }
    if (MMINI(60000, 256, 0, 0, 0, 0, 0, "") != 1 || ECRINIT() != 1) std::exit(1);
    PALCHARGER("VGA");
}

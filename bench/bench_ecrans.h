// The start of the screen benchmarks: a fresh folder as the current directory, the DOS arena, the
// VGA driver, the MM and the screen module, with the driver's palette; and their screen files,
// compiled from vekpg sources.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "mm/mm.h"
#include "pgtext.h"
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

// The screen file 'nom'.PG in the current directory, compiled from 'source'; the program ends on a
// failure.
inline void benchEcrireEcran(const std::string& nom, const std::string& source) {
    const vekpg::CompileResult r = vekpg::compile(source);
    FILE* f = r.errors.empty() ? std::fopen((nom + ".PG").c_str(), "wb") : nullptr;
    if (!f || std::fwrite(r.bytes.data(), 1, r.bytes.size(), f) != r.bytes.size() ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write the screen file %s.PG\n", nom.c_str());
        std::exit(1);
    }
}

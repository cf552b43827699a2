// Drawing speed: a full-screen filled rectangle and a full screen of text (every cell), each
// against a memset of the same framebuffer measured in the same run ("x_memset" = how many
// memsets one drawing costs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "bench_memset.h"
#include "display/display.h"
#include "platform/plat_video.h"

namespace {

bool charger(const char* pilote) {
    if (affEtat.charge) AFFFIN();
    if (!AFFINIT(pilote)) {
        std::fprintf(stderr, "driver %s not found (set VEK_DONNEES to the data folder)\n", pilote);
        return false;
    }
    AFFTABLECOUL(0);
    return true;
}


template <typename F> void mesurer(benchmark::State& state, F dessiner) {
    mesurerContreMemset(state, "dessin_ns", dessiner);
}

void BM_RectanglePlein(benchmark::State& state) {
    if (!charger(state.range(0) ? "VGA" : "EGA")) return state.SkipWithError("no driver");
    mesurer(state, [](int64_t n) {
        AFFRECT(int16_t(n & 15), 1, 0, 0, 639, int16_t(affEtat.hauteur - 1));
    });
}
BENCHMARK(BM_RectanglePlein)->Arg(0)->Arg(1);

void BM_PaveEcran(benchmark::State& state) {
    if (!charger("VGA")) return state.SkipWithError("no driver");
    mesurer(state, [](int64_t n) {
        AFFPAVE(int16_t(n & 15), 0, 0, int16_t(affEtat.colonnes - 1), int16_t(affEtat.lignes - 1));
    });
}
BENCHMARK(BM_PaveEcran);

void BM_TexteEcran(benchmark::State& state) {
    if (!charger(state.range(0) ? "VGA" : "EGA")) return state.SkipWithError("no driver");
    char ligne[81];
    for (int i = 0; i < 80; ++i) ligne[i] = char(0x20 + (i * 7) % 200);
    ligne[80] = 0;
    mesurer(state, [&](int64_t n) {
        for (int16_t r = 0; r < affEtat.lignes; ++r)
            AFFTEXTE(0, r, 0, ligne, uint8_t(0x70 + (n & 7)), 0);
    });
}
BENCHMARK(BM_TexteEcran)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();

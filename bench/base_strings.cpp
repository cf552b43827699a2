// Base string routines on the interpreter's hot path: folded keyword comparison and word scan.
#include "base/base.h"

#include <benchmark/benchmark.h>

namespace {

void FoldedCompare(benchmark::State& state) {
    // The last literal is split because a hex escape takes in every hex digit after it: the c
    // would join \x82.
    const char* mots[] = {"OUV",
                          "rem",
                          "Dia",
                          "LEC",
                          "fin",
                          "\x82"
                          "cran"};
    for (auto _ : state)
        for (const char* m : mots) benchmark::DoNotOptimize(CHNCOMPARERMAJ(m, "ECRAN"));
}
BENCHMARK(FoldedCompare);

void WordScan(benchmark::State& state) {
    // CHNMOT takes no separator argument, so the set is given before the loop.
    CHNSEPARATEURS(" \t,");
    const char* ligne = "  OUV  ECRAN1, CHAMP2\tVALEUR  FIN ";
    for (auto _ : state) {
        // Offsets restart at 0 to rescan the line; the index of its final NUL ends the count, here
        // five words.
        uint16_t position = 0, fin = 0, mots = 0;
        while (ligne[CHNMOT(ligne, &position, &fin)] != 0) ++mots;
        benchmark::DoNotOptimize(mots);
    }
}
BENCHMARK(WordScan);

} // namespace

BENCHMARK_MAIN();

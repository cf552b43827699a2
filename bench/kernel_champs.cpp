// The field editor and the field commands through the command entry, next to one memset of the
// framebuffer measured in the same run ("x_memset" = how many memsets one command costs): one
// character typed into a 40-column field ("TOU _a": the record written, the field redrawn, the
// exchange block updated), and "REM" followed by "LEC" of an entry field.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ecrans.h"
#include "bench_memset.h"
#include "kernel/kernel.h"

namespace {

VekEchange bloc;
VekTableInit table;

// A form with a 40-column entry field among a dozen objects.
const char* const kFiche =
    "window col=500 row=500 width=60 height=16 background=0 current=-1 movable=1 title_flag=1 "
    "title=\"Fiche\"\n"
    "text col=2 row=1 width=9 height=1 fg=0 style=0 label=\"Nom\"\n"
    "field col=12 row=1 width=40 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "text col=2 row=3 width=9 height=1 fg=0 style=0 label=\"Montant\"\n"
    "field col=12 row=3 width=12 height=1 name=\"MONTANT\" fg=0 style=8 state=0 key=\"\" "
    "format=\"N\" flags=0 digits=7 decimals=2 content=\"0\"\n"
    "field col=12 row=5 width=8 height=1 name=\"DATE\" fg=0 style=0 state=0 key=\"\" format=\"D\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "checkbox col=2 row=7 width=12 height=1 name=\"OPT\" fg=0 style=0 state=0 key=\"\" checked=1 "
    "label=\"Option\"\n"
    "checkbox col=2 row=8 width=12 height=1 name=\"OPT\" fg=0 style=0 state=0 key=\"\" checked=0 "
    "label=\"Option\"\n"
    "list col=30 row=7 width=16 height=5 name=\"LISTE\" fg=0 background=2 content_object=-1 "
    "selection=0 style=0 state=0 key=\"\"\n"
    "button col=44 row=12 width=12 height=3 name=\"OK\" colours=0 style=3 state=0 key=\"RC\" "
    "label=\"Valider\" action=\"\"\n";

void preparer() {
    static bool pret = false;
    if (pret) return;
    setenv("VEK_DONNEES", VEK_BENCH_DONNEES, 0); // the build tree's drivers
    char modele[] = "/tmp/vek_bench_champs_XXXXXX";
    benchEcransDemarrer(modele);
    VEKINITOVL(&bloc, &table);
    NOYAU().initialise = true; // started above: no automatic "INI"
    benchEcrireEcran("FICHE", kFiche);
    if (!ECROUVRIR("FICHE", 0, 1)) std::exit(1);
    CHAMPECHANGE();
    pret = true;
}

void rapport(benchmark::State& state, double ns) {
    const double memset = nsMemset();
    state.counters["memset_ns"] = memset;
    state.counters["commande_ns"] = ns;
    state.counters["x_memset"] = ns / memset;
}

void BM_ToucheCaractere(benchmark::State& state) {
    preparer();
    CMDENTREE("CHA NOM", nullptr);
    SAISIEDEBUT();
    CMDENTREE("TOU ^BS", nullptr);
    int tapes = 0;
    double ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        // The field is emptied before it is full, outside the measure.
        if (++tapes == 40) {
            CMDENTREE("TOU ^BS", nullptr);
            tapes = 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CMDENTREE("TOU _a", nullptr));
        ns +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    SAISIEFIN();
    rapport(state, ns / double(n ? n : 1));
}
BENCHMARK(BM_ToucheCaractere)->Unit(benchmark::kMicrosecond);

void BM_RemLec(benchmark::State& state) {
    preparer();
    static char dupont[] = "Dupont", durand[] = "Durand";
    char tampon[VEK_LEC_TAILLE];
    bool pair = false;
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Two values in turn, so that every "REM" writes and redraws.
        CMDENTREE("REM NOM", (pair = !pair) ? dupont : durand);
        benchmark::DoNotOptimize(CMDENTREE("LEC NOM", tampon));
        ++n;
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    rapport(state, ns / double(n ? n : 1));
}
BENCHMARK(BM_RemLec)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// The dialog as an application drives it through the command entry: one dialog step from a key
// waiting in the keyboard buffer to its exit command in the exchange block ("SUR", headless), and
// the CPU that "DIA" uses while it waits two seconds for a key (real clock): headless, and in the
// SDL window when run with a display (VEK_AFFICHAGE=sdl xvfb-run ...).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench_ecrans.h"
#include "bench_fenetre.h"
#include "kernel/kernel.h"
#include "platform/headless/input_script.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_memory.h"

namespace {

constexpr char kFiche[] =
    "window col=500 row=500 width=60 height=18 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Fiche\"\n"
    "field col=2 row=1 width=12 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"DUPONT\"\n"
    "button col=2 row=3 width=10 height=2 name=\"OK\" colours=0 style=3 state=0 key=\"_A\" "
    "label=\"OK\" action=\"\"\n"
    "field col=2 row=6 width=12 height=1 name=\"VILLE\" fg=0 style=0 state=0 key=\"\" "
    "format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n"
    "checkbox col=20 row=1 width=12 height=1 name=\"OPT\" fg=0 style=0 state=0 key=\"\" "
    "checked=0 label=\"Un\"\n"
    "list col=20 row=4 width=12 height=4 name=\"L\" fg=0 background=7 content_object=-1 "
    "selection=0 style=0 state=0 key=\"\"\n"
    "button col=36 row=1 width=12 height=2 name=\"QUIT\" colours=0 style=3 state=0 key=\"F10\" "
    "label=\"Quitter\" action=\"QUITTER\"\n";

VekEchange bloc{};
VekTableInit table{};
VekCmdEntree entree = nullptr;

// A fresh folder, the kernel started and the form opened with the focus on NOM.
void demarrer() {
    if (entree != nullptr) return;
    char modele[] = "/tmp/vek_bench_dialogue_XXXXXX";
    if (!mkdtemp(modele) || chdir(modele) != 0) std::abort();
    benchEcrireEcran("FICHE", kFiche);
    entree = VEKINITOVL(&bloc, &table);
    if (entree("INI", nullptr) != 0 || entree("OUV FICHE", nullptr) != 0 ||
        entree("CHA NOM", nullptr) != 0) {
        std::fprintf(stderr, "the kernel did not start (set VEK_DONNEES to the data folder)\n");
        std::exit(1);
    }
}

// F1 is used by no object and not by the field editor: the step ends with 'TOU F1'.
void BM_DialogStepKeyToExitCommand(benchmark::State& state) {
    demarrer();
    if (fenetre()) {
        state.SkipWithError("measured headless");
        return;
    }
    plat::clockSetVirtual(true);
    for (auto _ : state) {
        plat::keyPush(0x3B00);
        entree("SUR", nullptr);
        if (std::strcmp(bloc.commande_sortie, "TOU F1") != 0) {
            state.SkipWithError("unexpected exit command");
            break;
        }
    }
}
BENCHMARK(BM_DialogStepKeyToExitCommand);

// The key two seconds from now: from the input script, or from the window's event queue.
void toucheDans2Secondes() {
    if (!fenetre()) {
        plat::scriptLoadText("attendre 36\ntouche F1\n", "attente");
        return;
    }
#if VEK_BENCH_SDL
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        posterF1();
    }).detach();
#endif
}

// "DIA" with nothing to do for two seconds of the real clock, then a key.
void BM_DialogWaitingTwoSecondsForAKey(benchmark::State& state) {
    demarrer();
    plat::clockSetVirtual(false);
    state.SetLabel(plat::backend().name);
    double cpu = 0, mur = 0;
    for (auto _ : state) {
        toucheDans2Secondes();
        const auto debut = std::chrono::steady_clock::now();
        const double cpu0 = secondesCpu();
        entree("DIA", nullptr);
        cpu += secondesCpu() - cpu0;
        mur += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    plat::clockSetVirtual(true);
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / mur;
    state.counters["wall_seconds"] = mur / double(state.iterations());
}
BENCHMARK(BM_DialogWaitingTwoSecondsForAKey)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("VEK_AFFICHAGE", "headless", 0);
    setenv("VEK_DONNEES", VEK_BENCH_DONNEES, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

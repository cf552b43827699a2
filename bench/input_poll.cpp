// The event poll: CPU used by a dialog-style poll loop while nothing happens (the poll sleeps
// until input or the next tick that matters), and the time from a key event arriving to its code
// being readable through EVTLIRE and CLAVLIRE. The SDL cases need a display (run under
// xvfb-run with VEK_AFFICHAGE=sdl) and come with a plain SDL wait for the same event as their
// baseline; the direct case needs none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_fenetre.h"
#include "input/input.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"

namespace {

// A dialog waiting for the user: a blinking caret shown, the mouse installed, the poll called
// in a loop for two seconds.
void BM_IdlePollTwoSeconds(benchmark::State& state) {
    if (!fenetre()) {
        state.SkipWithError("needs the SDL backend: VEK_AFFICHAGE=sdl xvfb-run ...");
        return;
    }
    plat::clockSetVirtual(false);
    SOURISINIT();
    CURSEURPLACE(0, 1, 10, 10, 5, 5);
    CURSEURRELANCE();
    MONTRERCURSEURS(1);
    double cpuTotal = 0, murTotal = 0, appels = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        const double cpu0 = secondesCpu();
        long n = 0;
        while (std::chrono::steady_clock::now() - debut < std::chrono::seconds(2)) {
            benchmark::DoNotOptimize(EVTLIRE());
            ++n;
        }
        cpuTotal += secondesCpu() - cpu0;
        murTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        appels += double(n);
    }
    MONTRERCURSEURS(0);
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpuTotal / murTotal;
    state.counters["polls_per_second"] = appels / murTotal;
}
BENCHMARK(BM_IdlePollTwoSeconds)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

#if VEK_BENCH_SDL
// A thread that posts an F1 key-down 20 ms from now (time for the waiting side to fall asleep),
// keeping in 'envoi' the steady clock when it posted it.
std::thread posterF1Bientot(std::atomic<int64_t>& envoi) {
    return std::thread([&envoi] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        envoi = std::chrono::steady_clock::now().time_since_epoch().count();
        posterF1();
    });
}

// One key press as the kernel sees it: posted by another thread while the poll sleeps, until
// EVTLIRE reports the key and CLAVLIRE has read it. Microseconds.
double toucheParLeNoyau() {
    // Let the poll fall asleep first.
    for (int i = 0; i < 3; ++i) EVTLIRE();
    std::atomic<int64_t> envoi{0};
    std::thread t = posterF1Bientot(envoi);
    while (EVTLIRE() != kEvtTouche) {}
    char nom[kClavNom];
    CLAVLIRE(nom);
    const int64_t fin = std::chrono::steady_clock::now().time_since_epoch().count();
    t.join();
    return std::strcmp(nom, "F1") == 0 ? double(fin - envoi.load()) / 1e3 : -1;
}

// The same key event waited for with a plain SDL_WaitEvent, in the same process with the same
// window open: the part of the latency that is SDL's and the display server's. Microseconds.
double toucheParSdl() {
    SDL_Event e{};
    while (SDL_PollEvent(&e)) {}
    std::atomic<int64_t> envoi{0};
    std::thread t = posterF1Bientot(envoi);
    while (SDL_WaitEvent(&e) && e.type != SDL_KEYDOWN) {}
    const int64_t fin = std::chrono::steady_clock::now().time_since_epoch().count();
    t.join();
    return double(fin - envoi.load()) / 1e3;
}

double mediane(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Each iteration times one key through the kernel and one through a plain SDL wait, in turn
// (which goes first alternates), so that both see the same load. The iteration time is the
// kernel's; "noyau_us" is its median, "sdl_us" the plain wait's, "part_us" what the kernel adds
// (the difference of the medians: one late wake-up of the display server moves neither).
void BM_KeyEventToEvtlire(benchmark::State& state) {
    if (!fenetre()) {
        state.SkipWithError("needs the SDL backend: VEK_AFFICHAGE=sdl xvfb-run ...");
        return;
    }
    plat::clockSetVirtual(false);
    SOURISINIT();
    plat::keyClear();
    std::vector<double> noyau, sdl;
    for (auto _ : state) {
        const bool sdlDabord = noyau.size() % 2 != 0;
        if (sdlDabord) sdl.push_back(toucheParSdl());
        const double us = toucheParLeNoyau();
        if (us < 0) state.SkipWithError("wrong key");
        noyau.push_back(us);
        if (!sdlDabord) sdl.push_back(toucheParSdl());
        state.SetIterationTime(us / 1e6);
    }
    state.counters["noyau_us"] = mediane(noyau);
    state.counters["sdl_us"] = mediane(sdl);
    state.counters["part_us"] = mediane(noyau) - mediane(sdl);
}
BENCHMARK(BM_KeyEventToEvtlire)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);
#endif

// Without any OS: a code put into the keyboard buffer, one poll that reports it, and its reading
// with its name.
void BM_KeyBufferToClavlire(benchmark::State& state) {
    plat::clockSetVirtual(true);
    EVTATTENTE(false);
    plat::keyClear();
    char nom[kClavNom];
    for (auto _ : state) {
        plat::keyPush(0x1C0D);
        if (EVTLIRE() != kEvtTouche) state.SkipWithError("no key");
        CLAVLIRE(nom);
        benchmark::DoNotOptimize(nom);
    }
    EVTATTENTE(true);
}
BENCHMARK(BM_KeyBufferToClavlire);

} // namespace

BENCHMARK_MAIN();

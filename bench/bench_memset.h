// The baseline of the drawing benchmarks: one memset of the current mode's framebuffer.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/plat_video.h"

// Nanoseconds of one memset of the mode's framebuffer, measured in a block of its own.
inline double nsMemset() {
    plat::VideoMemory& m = plat::videoMemory();
    size_t n = size_t(m.width) * m.height;
    constexpr int kFois = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFois; ++i) {
        std::memset(m.pixels, i & 15, n);
        benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kFois;
}

// Each iteration draws once (dessiner(n), n counting the iterations) and memsets the framebuffer
// once, each timed on its own; the counters give both means ("memset_ns" and nomNs) and their
// ratio "x_memset" (how many memsets one drawing costs). Timing them in turn, rather than the
// memset in a block of its own before the loop, keeps a change of load from moving the ratio.
template <typename F>
void mesurerContreMemset(benchmark::State& state, const char* nomNs, F dessiner) {
    using Horloge = std::chrono::steady_clock;
    plat::VideoMemory& m = plat::videoMemory();
    const size_t taille = size_t(m.width) * m.height;
    Horloge::duration dessin{}, memset{};
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = Horloge::now();
        dessiner(n);
        benchmark::ClobberMemory();
        auto t1 = Horloge::now();
        std::memset(m.pixels, int(n & 15), taille);
        benchmark::ClobberMemory();
        auto t2 = Horloge::now();
        dessin += t1 - t0;
        memset += t2 - t1;
        ++n;
    }
    const double fois = double(n ? n : 1);
    const double nsDessin = std::chrono::duration<double, std::nano>(dessin).count() / fois;
    const double nsMemset = std::chrono::duration<double, std::nano>(memset).count() / fois;
    state.counters["memset_ns"] = nsMemset;
    state.counters[nomNs] = nsDessin;
    state.counters["x_memset"] = nsMemset > 0 ? nsDessin / nsMemset : 0;
}

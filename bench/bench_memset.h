// The baseline of the drawing benchmarks: one memset of the current mode's framebuffer.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/plat_video.h"

// Nanoseconds of one memset of the mode's framebuffer.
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

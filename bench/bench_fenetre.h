// What the benchmarks that wait for input share: whether they run in the SDL window, the CPU
// time of the process, and (with SDL) an F1 key-down posted by another thread as a user's key.
#pragma once

#include <cstring>
#include <ctime>

#if __has_include(<SDL.h>)
#include <SDL.h>
#define VEK_BENCH_SDL 1
#endif

#include "platform/plat_backend.h"

inline bool fenetre() { return std::strcmp(plat::backend().name, "sdl") == 0; }

// Seconds of CPU the process has used.
inline double secondesCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

#if VEK_BENCH_SDL
// Posts a key-down of F1 to the SDL event queue (safe from any thread).
inline void posterF1() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
}
#endif

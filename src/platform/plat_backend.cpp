// Backend selection: the table of backends and the choice by VEK_AFFICHAGE, with the headless
// backend as the fallback that always opens.
#include "platform/plat_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends.h"
#include "platform/plat_console.h"
#include "platform/plat_video.h"

namespace plat {
namespace {

// In order of preference when VEK_AFFICHAGE does not name one.
const Backend* const kBackends[] = {
#if VEK_HAVE_SDL
    &kBackendSdl,
#endif
    &kBackendHeadless,
#if VEK_HAVE_WEB
    &kBackendWeb, // only when asked for: it serves the screen on the network
#endif
};

const Backend* gChoisi = nullptr;

bool affichageDisponible() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

const Backend* choisir() {
    const char* demande = std::getenv("VEK_AFFICHAGE");
    if (demande && *demande) {
        for (const Backend* b : kBackends) {
            if (std::strcmp(b->name, demande) != 0) continue;
            if (b->open()) return b;
            std::fprintf(stderr, "vek: display backend '%s' cannot start here, running headless\n",
                         demande);
            break;
        }
        bool connu = false;
        for (const Backend* b : kBackends) connu = connu || std::strcmp(b->name, demande) == 0;
        if (!connu)
            std::fprintf(stderr, "vek: unknown display backend '%s', running headless\n", demande);
    } else if (affichageDisponible()) {
        for (const Backend* b : kBackends) {
            if (b == &kBackendHeadless) break;
            if (b->open()) return b;
        }
    }
    kBackendHeadless.open();
    return &kBackendHeadless;
}

} // namespace

const Backend& backend() {
    if (!gChoisi) {
        gChoisi = &kBackendHeadless; // while choosing, calls back into backend() see headless
        gChoisi = choisir();
        consoleSetDisplay(videoTeletype);
    }
    return *gChoisi;
}

void backendSettle() {
    if (gChoisi) gChoisi->settle();
}

void backendLetGo() {
#if VEK_HAVE_SDL
    if (gChoisi == &kBackendSdl) sdlLetGo();
#endif
}

void backendReset() {
    if (gChoisi) gChoisi->close();
    gChoisi = nullptr;
}

} // namespace plat

// Backend selection: the list VEK_AFFICHAGE names, tried in order, with the headless backend as the
// fallback that always opens; the window backend loaded from its module, with the same checks as
// the video drivers, only when it is asked for.
#include "platform/plat_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backends.h"
#include "platform/headless/input_script.h"
#include "platform/input_sdl.h"
#include "platform/plat_console.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_module.h"
#include "platform/plat_mouse.h"
#include "platform/plat_process.h"
#include "platform/plat_video.h"

namespace plat {
namespace {

// The display modules, found in the kernel's data folder next to the video drivers.
struct Module {
    const char* name;
    const char* file;
};
constexpr Module kModules[] = {{"sdl", "affichage_sdl.so"}, {"web", "affichage_web.so"}};

const Backend* gChoisi = nullptr;
void* gModule = nullptr;
std::string gTitre = "vek";
int gEchelle = 0;

bool affichageDisponible() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

const Backend* integre(std::string_view nom) {
    return nom == kBackendHeadless.name ? &kBackendHeadless : nullptr;
}

// The module's backend, or null (no such module, refused by the checks, another contract).
const Backend* charger(std::string_view nom) {
    for (const Module& m : kModules) {
        if (nom != m.name) continue;
        ModuleRefusal refus = ModuleRefusal::None;
        void* module = moduleOpen(dataDirectory() + "/" + m.file, {kBackendCreateEntry}, &refus);
        if (!module) return nullptr;
        auto creer = reinterpret_cast<BackendCreate>(moduleSymbol(module, kBackendCreateEntry));
        const Backend* b = creer ? creer(&backendHost()) : nullptr;
        if (!b) {
            moduleClose(module);
            return nullptr;
        }
        gModule = module;
        return b;
    }
    return nullptr;
}

void oublierModule() {
    moduleClose(gModule);
    gModule = nullptr;
}

bool ouvrir(const Backend* b) {
    if (b->setTitle) b->setTitle(gTitre.c_str());
    if (b->setScale) b->setScale(gEchelle);
    return b->open();
}

// One name of the list: the backend opened, or null with the reason on standard error.
const Backend* essayer(std::string_view nom) {
    const Backend* b = integre(nom);
    const bool module = b == nullptr;
    if (module) b = charger(nom);
    if (b && ouvrir(b)) return b;
    const int n = static_cast<int>(nom.size());
    if (b)
        std::fprintf(stderr, "vek: display backend '%.*s' cannot start here\n", n, nom.data());
    else
        std::fprintf(stderr, "vek: display backend '%.*s' unavailable\n", n, nom.data());
    if (module && b) oublierModule();
    return nullptr;
}

// The first backend of the list that opens; headless otherwise. Without a list: the window when
// a display is there.
const Backend* choisir() {
    const char* demande = std::getenv("VEK_AFFICHAGE");
    std::string_view liste = demande && *demande ? demande : affichageDisponible() ? "sdl" : "";
    const bool silencieux = !(demande && *demande);
    while (!liste.empty()) {
        const size_t fin = std::min(liste.find(','), liste.size());
        const std::string_view nom = liste.substr(0, fin);
        liste.remove_prefix(std::min(fin + 1, liste.size()));
        if (nom == kBackendHeadless.name) break;
        if (silencieux) { // the default: the window when it can, quietly headless otherwise
            const Backend* b = charger(nom);
            if (b && ouvrir(b)) return b;
            if (b) oublierModule();
            continue;
        }
        if (const Backend* b = essayer(nom)) return b;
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
    if (gChoisi && gChoisi->letGo) gChoisi->letGo();
}

void backendReset() {
    if (gChoisi) gChoisi->close();
    gChoisi = nullptr;
    oublierModule();
}

const BackendHost& backendHost() {
    static const BackendHost hote{
        kBackendLayout, &videoMemory(), videoRender, videoRenderIndexed, sdlKeyDown, sdlKeyUp,
        sdlText,        sdlDeliverKeys, mouseEvent,  mousePointerVisible,
    };
    return hote;
}

void backendNoInput() {
    if (gChoisi == nullptr || gChoisi == &kBackendHeadless) scriptEpuise();
    std::fputs("\nvek: la fenetre a ete fermee; fin du programme.\n", stderr);
    processExit(kExitNoInput);
}

void windowSetTitle(const char* titre) {
    gTitre = titre ? titre : "";
    if (gChoisi && gChoisi->setTitle) gChoisi->setTitle(gTitre.c_str());
}

void windowSetScale(int facteur) {
    gEchelle = facteur < 0 ? 0 : facteur;
    if (gChoisi && gChoisi->setScale) gChoisi->setScale(gEchelle);
}

} // namespace plat

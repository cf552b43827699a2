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

// The module's backend, or null with the reason (no such module, refused by the checks, another
// contract).
const Backend* charger(std::string_view nom, std::string* raison) {
    for (const Module& m : kModules) {
        if (nom != m.name) continue;
        const std::string chemin = dataDirectory() + "/" + m.file;
        ModuleRefusal refus = ModuleRefusal::None;
        void* module = moduleOpen(chemin, {kBackendCreateEntry}, &refus);
        if (!module) {
            *raison = chemin + " " + moduleRefusalText(refus);
            return nullptr;
        }
        auto creer = reinterpret_cast<BackendCreate>(moduleSymbol(module, kBackendCreateEntry));
        const Backend* b = creer ? creer(&backendHost()) : nullptr;
        if (!b) {
            moduleClose(module);
            *raison = chemin + " was built for another version of the kernel";
            return nullptr;
        }
        gModule = module;
        return b;
    }
    *raison = "no backend of that name";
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

// One module of the list: its backend opened, or null, with the reason on standard error when
// the user asked for it.
const Backend* essayer(std::string_view nom, bool dire) {
    std::string raison;
    const Backend* b = charger(nom, &raison);
    if (b && ouvrir(b)) return b;
    if (b) oublierModule();
    const int n = static_cast<int>(nom.size());
    if (dire && b)
        std::fprintf(stderr, "vek: display backend '%.*s' cannot start here\n", n, nom.data());
    else if (dire)
        std::fprintf(stderr, "vek: display backend '%.*s' unavailable: %s\n", n, nom.data(),
                     raison.c_str());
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
        // The default is the window when it can, quietly headless otherwise.
        if (const Backend* b = essayer(nom, !silencieux)) return b;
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
        kBackendLayout, &videoMemory(), videoRender,    videoRenderIndexed, sdlKeyDown,
        sdlKeyUp,       sdlText,        sdlDeliverKeys, mouseEvent,         mousePointerVisible,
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

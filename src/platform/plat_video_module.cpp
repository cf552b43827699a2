// Loading a video driver module: the file found by the kernel's search order, opened through the
// trusted-module check (owner, modes, folders, the driver's two entries exported) and attached to
// the video memory; and its entry for holding vertical lines back, which a driver may lack.
#include "platform/plat_files.h"
#include "platform/plat_module.h"
#include "platform/plat_video.h"

namespace plat {

namespace {
void (*gRetenir)(int) = nullptr; // the loaded driver's entry for holding vertical lines back
} // namespace

void videoDriverHoldLines(bool retenir) {
    if (gRetenir) gRetenir(retenir ? 1 : 0);
}

VideoDriverEntry videoDriverLoad(const char* dosName, void** module) {
    *module = nullptr;
    ModuleRefusal refus = ModuleRefusal::None;
    void* m = moduleOpen(mapDosName(dosName), {"vekPiloteAttacher", "vekPilote"}, &refus);
    if (!m) return nullptr;
    using Attacher = int (*)(VideoMemory*);
    auto attacher = reinterpret_cast<Attacher>(moduleSymbol(m, "vekPiloteAttacher"));
    auto entree = reinterpret_cast<VideoDriverEntry>(moduleSymbol(m, "vekPilote"));
    if (!attacher || !entree || !attacher(&videoMemory())) {
        moduleClose(m);
        return nullptr;
    }
    *module = m;
    gRetenir = reinterpret_cast<void (*)(int)>(moduleSymbol(m, "vekPiloteRetenir"));
    return entree;
}

void videoDriverUnload(void* module) {
    videoDriverHoldLines(false);
    gRetenir = nullptr;
    moduleClose(module);
}

} // namespace plat

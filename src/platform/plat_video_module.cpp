// Loading a video driver module: the file found by the kernel's search order, opened through the
// trusted-module check (owner, modes, folders, the driver's two entries exported) and attached to
// the video memory.
#include "platform/plat_files.h"
#include "platform/plat_module.h"
#include "platform/plat_video.h"

namespace plat {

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
    return entree;
}

void videoDriverUnload(void* module) { moduleClose(module); }

} // namespace plat

// Loading a video driver module: the file found by the kernel's search order, checked to be a
// file only its owner (this user or root) can change, opened with the dynamic loader, checked for
// the driver's two entries and attached to the video memory.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/plat_files.h"
#include "platform/plat_video.h"

namespace plat {

VideoDriverEntry videoDriverLoad(const char* dosName, void** module) {
    *module = nullptr;
    std::string chemin = mapDosName(dosName);
    // A name without a slash would make the loader search its own paths.
    if (chemin.find('/') == std::string::npos) chemin = "./" + chemin;
    // Code is only loaded from a regular file that nobody else could have put or changed there:
    // owned by this user or by root, and not writable by everybody.
    struct stat st {};
    if (stat(chemin.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH) ||
        (st.st_uid != 0 && st.st_uid != geteuid()))
        return nullptr;
    void* m = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m) return nullptr;
    using Attacher = int (*)(VideoMemory*);
    auto attacher = reinterpret_cast<Attacher>(dlsym(m, "vekPiloteAttacher"));
    auto entree = reinterpret_cast<VideoDriverEntry>(dlsym(m, "vekPilote"));
    if (!attacher || !entree || !attacher(&videoMemory())) {
        dlclose(m);
        return nullptr;
    }
    *module = m;
    return entree;
}

void videoDriverUnload(void* module) {
    if (module) dlclose(module);
}

} // namespace plat

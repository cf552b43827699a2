// Opening a module file for the dynamic loader only when it can be trusted: a regular file owned
// by this user or root and writable by nobody else, in folders that nobody else can change (as
// sudo and ssh check their own files), exporting the entries asked for. The file is opened once;
// its checks read that descriptor and the loader maps that same file through /proc/self/fd.
#include "platform/plat_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace plat {
namespace {

// The largest module read for its symbol check (the sanitizer builds' drivers are the largest).
constexpr off_t kModuleTailleMax = off_t(256) << 20;

// The name under which the file open on 'fd' is reached again, whatever became of its own name.
std::string nomParFd(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool proprietaireSur(uid_t proprietaire) { return proprietaire == 0 || proprietaire == geteuid(); }

// A folder is safe when its owner is this user or root and nobody else may add, remove or rename
// its entries: not writable by its group or others, unless the sticky bit keeps their hands off
// the entries they do not own. Every folder from 'dossier' (absolute, links resolved) up to the
// root must be safe.
bool dossiersSurs(std::string dossier) {
    for (;;) {
        struct stat s {};
        if (stat(dossier.empty() ? "/" : dossier.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) ||
            !proprietaireSur(s.st_uid))
            return false;
        if ((s.st_mode & (S_IWGRP | S_IWOTH)) && !(s.st_mode & S_ISVTX)) return false;
        if (dossier.empty() || dossier == "/") return true;
        dossier.erase(dossier.find_last_of('/'));
    }
}

// The folder that holds 'chemin' (absolute, links resolved), or empty when it cannot be found.
std::string dossierReel(const std::string& chemin) {
    size_t barre = chemin.find_last_of('/');
    std::string dossier = barre == std::string::npos ? "." : chemin.substr(0, barre + 1);
    char reel[PATH_MAX];
    if (realpath(dossier.c_str(), reel) == nullptr) return {};
    return reel;
}

bool lireTout(int fd, off_t taille, std::vector<uint8_t>* octets) {
    octets->resize(size_t(taille));
    size_t lus = 0;
    while (lus < octets->size()) {
        ssize_t k = pread(fd, octets->data() + lus, octets->size() - lus, off_t(lus));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        lus += size_t(k);
    }
    return true;
}

ModuleRefusal verifier(int fd, const std::string& chemin,
                       std::initializer_list<const char*> entrees, struct stat* fichier) {
    struct stat& s = *fichier;
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) return ModuleRefusal::NotRegular;
    if (!proprietaireSur(s.st_uid)) return ModuleRefusal::Owner;
    if (s.st_mode & (S_IWGRP | S_IWOTH)) return ModuleRefusal::Writable;
    // The folder of the name that was asked for, and the folder of the file actually opened (they
    // differ when the name is a link).
    std::string dossierNom = dossierReel(chemin);
    char ouvert[PATH_MAX];
    ssize_t n = readlink(nomParFd(fd).c_str(), ouvert, sizeof ouvert - 1);
    std::string dossierFichier = n > 0 ? dossierReel(std::string(ouvert, size_t(n))) : dossierNom;
    if (dossierNom.empty() || dossierFichier.empty() || !dossiersSurs(dossierNom) ||
        (dossierFichier != dossierNom && !dossiersSurs(dossierFichier)))
        return ModuleRefusal::Folder;
    std::vector<uint8_t> octets;
    if (s.st_size > kModuleTailleMax || !lireTout(fd, s.st_size, &octets))
        return ModuleRefusal::NotModule;
    if (!elfExportsAll(octets.data(), octets.size(), entrees)) {
        // Told apart for the caller: a shared object without the entries, or no module at all.
        return elfExportsAll(octets.data(), octets.size(), {}) ? ModuleRefusal::NoEntry
                                                               : ModuleRefusal::NotModule;
    }
    return ModuleRefusal::None;
}

// The loader gives back, without opening anything, an object already loaded under the name it is
// given: the name it was loaded under, or one under which the same file was opened again. The
// descriptor numbers behind those names are used again once a load is over, so every name handed
// to the loader is remembered with the file (device and inode, as the loader knows files) and the
// base address of the object that took it, for as long as that object stays loaded; a load
// takes a name that no loaded object of another file holds.
struct NomDonne {
    std::string nom;
    dev_t peripherique;
    ino_t inode;
    uintptr_t base;
};
std::mutex gardeNoms;
std::vector<NomDonne> nomsDonnes;

bool baseChargee(uintptr_t base) {
    auto chercher = [](dl_phdr_info* info, size_t, void* cible) {
        return info->dlpi_addr == *static_cast<uintptr_t*>(cible) ? 1 : 0;
    };
    return dl_iterate_phdr(chercher, &base) != 0;
}

// "/proc/self/fd/N", or the same with "./" steps before N while another file holds that name.
std::string nomLibre(int fd, const struct stat& fichier) {
    std::erase_if(nomsDonnes, [](const NomDonne& d) { return !baseChargee(d.base); });
    for (std::string pas;; pas += "./") {
        std::string nom = "/proc/self/fd/" + pas + std::to_string(fd);
        if (std::none_of(nomsDonnes.begin(), nomsDonnes.end(), [&](const NomDonne& d) {
                return d.nom == nom &&
                       (d.peripherique != fichier.st_dev || d.inode != fichier.st_ino);
            }))
            return nom;
    }
}

// Hands the file open on 'fd' to the loader: the loader opens the descriptor's own file, whatever
// has become of the name it was opened under.
void* charger(int fd, const struct stat& fichier) {
    std::lock_guard<std::mutex> verrou(gardeNoms);
    std::string nom = nomLibre(fd, fichier);
    void* module = dlopen(nom.c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* carte = nullptr;
    bool connu = std::any_of(nomsDonnes.begin(), nomsDonnes.end(),
                             [&](const NomDonne& d) { return d.nom == nom; });
    if (module != nullptr && !connu && dlinfo(module, RTLD_DI_LINKMAP, &carte) == 0 &&
        carte != nullptr)
        nomsDonnes.push_back(
            {std::move(nom), fichier.st_dev, fichier.st_ino, uintptr_t(carte->l_addr)});
    return module;
}

} // namespace

const char* moduleRefusalText(ModuleRefusal refus) {
    switch (refus) {
    case ModuleRefusal::None:
        return "loaded";
    case ModuleRefusal::Missing:
        return "cannot be opened";
    case ModuleRefusal::NotRegular:
        return "not a regular file";
    case ModuleRefusal::Owner:
        return "owned by another user";
    case ModuleRefusal::Writable:
        return "writable by its group or by others";
    case ModuleRefusal::Folder:
        return "in a folder that other users can change";
    case ModuleRefusal::NotModule:
        return "not a shared object for this machine";
    case ModuleRefusal::NoEntry:
        return "does not export the module's entries";
    case ModuleRefusal::Loader:
        return "refused by the dynamic loader";
    }
    return "?";
}

void* moduleOpen(const std::string& chemin, std::initializer_list<const char*> entrees,
                 ModuleRefusal* refus) {
    // A name without a slash would make the loader search its own paths.
    std::string nom = chemin.find('/') == std::string::npos ? "./" + chemin : chemin;
    // Non-blocking, so that a FIFO planted under the name cannot hang the open.
    int fd = open(nom.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *refus = ModuleRefusal::Missing;
        return nullptr;
    }
    struct stat fichier {};
    *refus = verifier(fd, nom, entrees, &fichier);
    void* module = nullptr;
    if (*refus == ModuleRefusal::None) {
        module = charger(fd, fichier);
        if (module == nullptr) *refus = ModuleRefusal::Loader;
    }
    close(fd);
    return module;
}

void* moduleSymbol(void* module, const char* name) {
    return module != nullptr ? dlsym(module, name) : nullptr;
}

void moduleClose(void* module) {
    if (module != nullptr) dlclose(module);
}

} // namespace plat

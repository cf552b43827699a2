// Opening a module file for the dynamic loader only when it can be trusted: a regular file owned
// by this user or root and writable by nobody else, in folders that nobody else can change (as
// sudo and ssh check their own files), exporting the entries asked for. The file is opened once;
// its checks read that descriptor and the loader maps that same file through /proc/self/fd.
#include "platform/plat_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plat {
namespace {

// The largest module read for its symbol check (the sanitizer builds' drivers are the largest).
constexpr off_t kModuleTailleMax = off_t(256) << 20;
// Descriptor numbers tried for one load before it is given up (each one a name that an object
// already loaded may carry).
constexpr size_t kNumerosMax = 64;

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

// True when the loaded 'module' maps the file 'fichier': its dynamic section lies in a mapping of
// that device and inode (from /proc/self/maps).
bool projette(void* module, const struct stat& fichier) {
    link_map* carte = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &carte) != 0 || carte == nullptr) return false;
    auto adresse = reinterpret_cast<uintptr_t>(carte->l_ld);
    FILE* cartes = std::fopen("/proc/self/maps", "re");
    if (cartes == nullptr) return false;
    bool trouve = false;
    unsigned long debut = 0, fin = 0, inode = 0;
    unsigned majeur = 0, mineur = 0;
    char ligne[PATH_MAX + 128];
    while (!trouve && std::fgets(ligne, sizeof ligne, cartes) != nullptr) {
        if (std::sscanf(ligne, "%lx-%lx %*s %*s %x:%x %lu", &debut, &fin, &majeur, &mineur,
                        &inode) == 5 &&
            adresse >= debut && adresse < fin)
            trouve = true;
    }
    std::fclose(cartes);
    return trouve && majeur == major(fichier.st_dev) && mineur == minor(fichier.st_dev) &&
           inode == fichier.st_ino;
}

// Hands the file open on 'fd' to the loader through /proc/self/fd, i.e. that very file whatever
// has become of its name. The loader first looks for an object already loaded under the name it
// is given, and a descriptor number used for another module before (or the same file opened
// through it) may still be such a name: the object it answers is kept only when it maps this
// file; otherwise the file is tried again under another number.
void* charger(int fd, const struct stat& fichier) {
    std::vector<int> autres;
    void* module = nullptr;
    for (int numero = fd; numero >= 0 && autres.size() < kNumerosMax;) {
        module = dlopen(nomParFd(numero).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr || projette(module, fichier)) break;
        dlclose(module);
        module = nullptr;
        numero = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        autres.push_back(numero);
    }
    for (int autre : autres)
        if (autre >= 0) close(autre);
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

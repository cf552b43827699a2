// DOS names to Linux paths: drive letters through VEK_LECTEUR_A ... VEK_LECTEUR_Z; C: is the
// current drive, rooted at "/" unless VEK_LECTEUR_C is set, and when it is not set "C:\VEK3\"
// is the kernel's data folder (a name starting with "\" is on the root of the current drive).
// "\" and "/" separate components, code page 850 becomes UTF-8, and each component is matched
// without regard to case when the exact name does not exist.
#include "platform/plat_names.h"
#include "platform/plat_files.h"

#include "platform/plat_charset.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef VEK_DATA_INSTALL_DIR
#define VEK_DATA_INSTALL_DIR ""
#endif

namespace plat {
namespace {

// The longest DOS name accepted; longer ones cannot exist.
constexpr size_t kNomMax = 255;
constexpr int kLecteurCourant = 2; // C:

bool estDossier(const std::string& chemin) {
    struct stat s {};
    return stat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool existe(const std::string& chemin) {
    struct stat s {};
    return lstat(chemin.c_str(), &s) == 0;
}

std::string dossierDe(const std::string& chemin) {
    size_t barre = chemin.rfind('/');
    if (barre == std::string::npos) return ".";
    if (barre == 0) return "/";
    return chemin.substr(0, barre);
}

// Upper case of a code page 850 byte for name matching (letters with their accents kept).
uint8_t majuscule(uint8_t c) {
    char32_t u = cp850ToUnicode(c);
    if (u >= 'a' && u <= 'z') return static_cast<uint8_t>(u - 0x20);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
        uint8_t m = unicodeToCp850(u - 0x20);
        if (m != 0) return m;
    }
    return c;
}

bool memeNom(const std::string& cp850, const std::string& surDisque) {
    std::string autre = utf8ToCp850(surDisque);
    if (autre.size() != cp850.size()) return false;
    for (size_t i = 0; i < cp850.size(); ++i)
        if (majuscule(static_cast<uint8_t>(cp850[i])) != majuscule(static_cast<uint8_t>(autre[i])))
            return false;
    return true;
}

// The entries of a folder but "." and ".." (none when it cannot be read).
std::vector<std::string> lireDossier(const std::string& dossier) {
    std::vector<std::string> noms;
    DIR* d = opendir(dossier.c_str());
    if (d == nullptr) return noms;
    while (dirent* e = readdir(d)) {
        std::string nom = e->d_name;
        if (nom != "." && nom != "..") noms.push_back(std::move(nom));
    }
    closedir(d);
    return noms;
}

// The searches under way (NameSearch) and the folders read during them.
int gRecherches = 0;
std::vector<std::pair<std::string, std::vector<std::string>>> gDossiersLus;

const std::vector<std::string>& entreesDe(const std::string& dossier,
                                          std::vector<std::string>& tampon) {
    if (gRecherches == 0) return tampon = lireDossier(dossier);
    for (const auto& [nom, entrees] : gDossiersLus)
        if (nom == dossier) return entrees;
    gDossiersLus.emplace_back(dossier, lireDossier(dossier));
    return gDossiersLus.back().second;
}

// The entry of 'dossier' that matches 'composant' without regard to case (the first in byte
// order when several do), or the empty string.
std::string chercherSansCasse(const std::string& dossier, const std::string& composant) {
    std::vector<std::string> tampon;
    std::string trouve;
    for (const std::string& nom : entreesDe(dossier, tampon))
        if (memeNom(composant, nom) && (trouve.empty() || nom < trouve)) trouve = nom;
    return trouve;
}

void ajouterComposant(std::string& chemin, const std::string& cp850) {
    std::string utf8 = cp850ToUtf8(cp850);
    std::string exact = chemin == "/" ? "/" + utf8 : chemin + "/" + utf8;
    if (cp850 == "." || cp850 == ".." || existe(exact)) {
        chemin = exact;
        return;
    }
    std::string autre = chercherSansCasse(chemin, cp850);
    chemin = autre.empty() ? exact : (chemin == "/" ? "/" + autre : chemin + "/" + autre);
}

bool estFichier(const std::string& chemin) {
    struct stat s {};
    return stat(chemin.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

std::string dossierDuBinaire() {
    // The library (or program) that holds this code: in the build tree and after install the
    // data folder "vek3" sits next to libvek.so.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&dataDirectory), &info) != 0 && info.dli_fname != nullptr &&
        std::strchr(info.dli_fname, '/') != nullptr) {
        char* reel = realpath(info.dli_fname, nullptr);
        if (reel != nullptr) {
            std::string d = dossierDe(reel) + "/vek3";
            std::free(reel);
            if (estDossier(d)) return d;
        }
    }
    // A program of the build tree (tools, tests) sits in a subfolder of the folder that holds
    // libvek.so and vek3: look a few levels up for that pair.
    char programme[4096];
    ssize_t n = readlink("/proc/self/exe", programme, sizeof programme - 1);
    if (n > 0) {
        programme[n] = 0;
        std::string d = dossierDe(programme);
        if (estDossier(d + "/vek3")) return d + "/vek3";
        // An installed program (prefix/bin) finds the data folder of its own prefix, wherever
        // the tree was moved.
        std::string installe = dossierDe(d) + "/" VEK_DATA_INSTALL_REL;
        if (estDossier(installe)) return installe;
        for (int niveau = 0; niveau < 3 && d != "/"; ++niveau) {
            d = dossierDe(d);
            if (estDossier(d + "/vek3") && estFichier(d + "/libvek.so")) return d + "/vek3";
        }
    }
    return VEK_DATA_INSTALL_DIR;
}

} // namespace

void nameSearchBegin() { ++gRecherches; }

void nameSearchEnd() {
    if (gRecherches > 0 && --gRecherches == 0) gDossiersLus.clear();
}

const std::string& dataDirectory() {
    static std::string trouve = dossierDuBinaire();
    static std::string courant;
    const char* env = std::getenv("VEK_DONNEES");
    courant = env != nullptr && *env != 0 ? env : trouve;
    return courant;
}

int driveOf(const char* dosName) {
    if (dosName != nullptr && dosName[0] != 0 && dosName[1] == ':') {
        unsigned char l = static_cast<unsigned char>(dosName[0]);
        if (l >= 'a' && l <= 'z') return l - 'a';
        if (l >= 'A' && l <= 'Z') return l - 'A';
    }
    return kLecteurCourant;
}

int missingError(const std::string& path) {
    return estDossier(dossierDe(path)) ? kDosFileNotFound : kDosPathNotFound;
}

bool mapName(const char* dosName, std::string* path, int* dosError) {
    if (dosName == nullptr || dosName[0] == 0) {
        *dosError = kDosFileNotFound;
        return false;
    }
    size_t longueur = strnlen(dosName, kNomMax + 1);
    if (longueur > kNomMax) {
        *dosError = kDosPathNotFound;
        return false;
    }
    for (size_t i = 0; i < longueur; ++i) {
        unsigned char c = static_cast<unsigned char>(dosName[i]);
        if (c < 0x20 || std::strchr("*?<>|\"", c) != nullptr || (c == ':' && i != 1)) {
            *dosError = kDosPathNotFound;
            return false;
        }
    }
    const char* reste = dosName;
    int lecteur = kLecteurCourant;
    bool lecteurNomme = false;
    if (longueur >= 2 && dosName[1] == ':') {
        lecteur = driveOf(dosName);
        if (!((dosName[0] >= 'A' && dosName[0] <= 'Z') ||
              (dosName[0] >= 'a' && dosName[0] <= 'z'))) {
            *dosError = kDosPathNotFound;
            return false;
        }
        lecteurNomme = true;
        reste += 2;
    }
    bool absolu = *reste == '\\' || *reste == '/';
    // The root of the drive: its setting, or "/" for C: (whose \VEK3 is the data folder).
    char variable[] = "VEK_LECTEUR_?";
    variable[sizeof variable - 2] = static_cast<char>('A' + lecteur);
    const char* reglage = std::getenv(variable);
    bool lecteurRegle = reglage != nullptr && *reglage != 0;
    if (!lecteurRegle && lecteur != kLecteurCourant) {
        *dosError = kDosPathNotFound;
        return false;
    }
    std::string racine = lecteurRegle ? reglage : "/";

    std::string chemin;
    bool depuisRacine = absolu || (lecteurNomme && lecteur != kLecteurCourant);
    if (depuisRacine)
        chemin = racine;
    else
        chemin = ".";

    // The components, separated by "\" or "/"; empty ones (doubled separators) are dropped.
    std::string composants[128];
    size_t nombre = 0;
    std::string courant;
    for (const char* p = reste;; ++p) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (!courant.empty()) {
                if (nombre == std::size(composants)) {
                    *dosError = kDosPathNotFound;
                    return false;
                }
                composants[nombre++] = courant;
                courant.clear();
            }
            if (*p == 0) break;
        } else {
            courant += *p;
        }
    }
    if (depuisRacine) {
        // From the root of a drive, "." and ".." name folders of that drive, as DOS resolves them;
        // the root has no parent, so a name that climbs above it cannot exist (and never reaches
        // the folder that holds the drive's own).
        size_t garde = 0;
        for (size_t i = 0; i < nombre; ++i) {
            if (composants[i] == ".") continue;
            if (composants[i] == "..") {
                if (garde == 0) {
                    *dosError = kDosPathNotFound;
                    return false;
                }
                --garde;
                continue;
            }
            composants[garde++] = composants[i];
        }
        nombre = garde;
    }
    size_t premier = 0;
    if (absolu && lecteurNomme && !lecteurRegle && lecteur == kLecteurCourant && nombre > 0 &&
        memeNom(composants[0], "VEK3")) {
        chemin = dataDirectory();
        premier = 1;
    }
    if (chemin.size() > 1 && chemin.back() == '/') chemin.pop_back();
    for (size_t i = premier; i < nombre; ++i) ajouterComposant(chemin, composants[i]);
    if (nombre == 0) {
        // A name that is only a drive or a root names no file.
        *dosError = kDosFileNotFound;
        return false;
    }
    *path = chemin;
    return true;
}

std::string mapDosName(const char* dosName) {
    std::string chemin;
    int erreur = 0;
    if (!mapName(dosName, &chemin, &erreur)) return {};
    return chemin;
}

} // namespace plat

// vekcmd: loads the kernel file and sends it command lines from a script or standard input,
// printing each result code and what the exchange block then holds.
//
//   vekcmd [--noyau KERNEL] [SCRIPT]
//
// One command per line; an optional data text follows " | " ("REM NOM | Dupont"). Lines starting
// with "#" are comments. Scripts are UTF-8; the kernel receives code page 850.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "outil.h"
#include "platform/plat_charset.h"
#include "vek/vek.h"

namespace {

std::vector<std::string> cheminsNoyau(const char* argv0) {
    std::vector<std::string> chemins;
    std::error_code ec;
    auto moi = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) moi = std::filesystem::absolute(argv0, ec);
    auto dossier = moi.parent_path();
    chemins.push_back((dossier / "../.." / VEK_NOYAU).string()); // build tree: tools/vekcmd/
    chemins.push_back(VEK_NOYAU); // installed: this program's RUNPATH, then the loader's search
    return chemins;
}

void texte(const char* nom, const char* champ, size_t room) {
    std::string valeur(champ, strnlen(champ, room));
    if (!valeur.empty()) std::printf("  %s = \"%s\"\n", nom, plat::cp850ToUtf8(valeur).c_str());
}

void montrerBloc(const VekEchange& b) {
    texte("commande_sortie", b.commande_sortie, sizeof b.commande_sortie);
    texte("champ_courant", b.champ_courant, sizeof b.champ_courant);
    texte("touche_sortie", b.touche_sortie, sizeof b.touche_sortie);
    texte("contenu_champ", b.contenu_champ, sizeof b.contenu_champ);
    texte("valeur_lue", b.valeur_lue, sizeof b.valeur_lue);
    std::printf("  indice_courant = %u, io_indice = %u, fenetre = %u,%u,%u,%u, langue = %u\n",
                b.indice_courant, b.io_indice, b.fen_gauche, b.fen_haut, b.fen_droite, b.fen_bas,
                b.langue);
}

// The longest script line: far more than a command line and its data text ever need.
constexpr size_t kLigneMax = 65536;

// The next line of the script, without its line feed; false at the end of the input, on a read
// error and on a line longer than kLigneMax (tropLongue set), which is not read on into memory.
bool lireLigne(std::istream& entrees, std::string& ligne, bool& tropLongue) {
    ligne.clear();
    char c;
    while (entrees.get(c)) {
        if (c == '\n') return true;
        if (ligne.size() == kLigneMax) {
            tropLongue = true;
            return false;
        }
        ligne.push_back(c);
    }
    return !ligne.empty() && !entrees.bad();
}

const char kUsage[] = "usage: vekcmd [--noyau KERNEL] [SCRIPT]\n";

const char kAide[] =
    "usage: vekcmd [--noyau KERNEL] [SCRIPT]\n"
    "Loads the kernel file and sends it the command lines of SCRIPT (standard input without\n"
    "one), printing each result code and the exchange block. One command per line; a data\n"
    "text follows \" | \" (REM NOM | Dupont); '#' starts a comment line.\n"
    "\n"
    "  --noyau KERNEL  the kernel file to load (default: " VEK_NOYAU " of the build tree,\n"
    "                  of this program's prefix, or of the loader's search path)\n"
    "  -h, --help      this help\n"
    "  --version       the version\n"
    "\n"
    "Exit codes: 0 every line was sent, 1 the kernel or the script cannot be loaded, 2 a wrong\n"
    "command line, 3 the kernel waited for input that a headless input script could not give,\n"
    "4 the input script (VEK_ENTREES) has an error.\n";

} // namespace

int main(int argc, char** argv) {
    outil::optionsCommunes(argc, argv, "vekcmd", kAide);
    std::string noyau;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--noyau") == 0) {
            if (i + 1 == argc) return outil::erreurUsage("vekcmd", "--noyau needs a file", kUsage);
            noyau = argv[++i];
            // A file named without a folder is the one here, as for any file argument, not
            // one that the loader's search would find elsewhere.
            if (noyau.find('/') == std::string::npos && access(noyau.c_str(), F_OK) == 0)
                noyau = "./" + noyau;
        } else if (argv[i][0] == '-' && argv[i][1] != 0) {
            return outil::erreurUsage("vekcmd", std::string("unknown option '") + argv[i] + "'",
                                      kUsage);
        } else if (script != nullptr) {
            return outil::erreurUsage("vekcmd", "one script at most", kUsage);
        } else {
            script = argv[i];
        }
    }
    if (script != nullptr && std::strcmp(script, "-") == 0) script = nullptr;
    void* module = nullptr;
    std::vector<std::string> essais =
        noyau.empty() ? cheminsNoyau(argv[0]) : std::vector<std::string>{noyau};
    for (const auto& chemin : essais) {
        if ((module = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    }
    if (module == nullptr) {
        std::fprintf(stderr, "vekcmd: cannot load the kernel file: %s\n", dlerror());
        return outil::kEchec;
    }
    using Init = VekCmdEntree (*)(VekEchange*, VekTableInit*);
    auto init = reinterpret_cast<Init>(dlsym(module, "VEKINITOVL"));
    static VekEchange bloc;
    static VekTableInit table;
    VekCmdEntree entree = init ? init(&bloc, &table) : nullptr;
    if (entree == nullptr) {
        std::fprintf(stderr, "vekcmd: the kernel refused its initialisation\n");
        return outil::kEchec;
    }

    std::ifstream fichier;
    if (script != nullptr) {
        fichier.open(script);
        if (!fichier) {
            std::fprintf(stderr, "vekcmd: cannot read %s\n", script);
            return outil::kEchec;
        }
    }
    std::istream& entrees = script ? static_cast<std::istream&>(fichier) : std::cin;
    std::string ligne;
    bool tropLongue = false;
    int numero = 0;
    while (lireLigne(entrees, ligne, tropLongue)) {
        ++numero;
        if (numero == 1) ligne = std::string(plat::withoutByteOrderMark(ligne));
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        if (!ligne.empty() && ligne[0] == '#') continue;
        std::string commande = ligne;
        std::string donnees;
        if (size_t barre = ligne.find(" | "); barre != std::string::npos) {
            commande = ligne.substr(0, barre);
            donnees = ligne.substr(barre + 3);
        } else if (ligne.size() >= 2 && ligne.compare(ligne.size() - 2, 2, " |") == 0) {
            // An empty data text whose blank an editor took off the end of the line.
            commande = ligne.substr(0, ligne.size() - 2);
        }
        std::string cmd850 = plat::utf8ToCp850(commande);
        // The data text, in a buffer larger than the 81 bytes that "LEC" may write into it.
        char tampon[256] = {};
        std::string d850 = plat::utf8ToCp850(donnees);
        std::memcpy(tampon, d850.data(), std::min(d850.size(), sizeof tampon - 1));
        std::printf("> %s\n", ligne.c_str());
        std::fflush(stdout);
        uint16_t r = entree(cmd850.c_str(), tampon);
        std::printf("= %u\n", r);
        montrerBloc(bloc);
        std::fflush(stdout);
    }
    if (tropLongue) {
        std::fprintf(stderr, "vekcmd: %s, line %d: longer than %zu characters\n",
                     script ? script : "the standard input", numero + 1, kLigneMax);
        return outil::kEchec;
    }
    // A script that could not be read to its end (a folder, an I/O error) was not all sent.
    if (entrees.bad()) {
        std::fprintf(stderr, "vekcmd: cannot read %s\n", script ? script : "the standard input");
        return outil::kEchec;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vekcmd: cannot write the results\n");
        return outil::kEchec;
    }
    return 0;
}

// vekpal: palette records between a readable text and .PAL files, both ways. A palette record is
// 32 bytes: the relief flag, then the 31 entries of the colour table. The text names every group
// of entries; colours are numbers 0-15 or EGA colour names.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "outil.h"

namespace {

const char* const kNoms[16] = {"noir",       "bleu",         "vert",      "cyan",
                               "rouge",      "magenta",      "brun",      "gris",
                               "grisfonce",  "bleuclair",    "vertclair", "cyanclair",
                               "rougeclair", "magentaclair", "jaune",     "blanc"};

// The groups of the record, in byte order.
struct Groupe {
    const char* cle;
    int debut;  // byte offset in the record
    int nombre; // entries
    const char* aide;
};
const Groupe kGroupes[] = {
    {"relief", 0, 1, "three-dimensional frames on the EGA class (0 or 1)"},
    {"fonds", 1, 8, "background indices 0-7 (also filled areas)"},
    {"textes", 9, 8, "foreground indices 0-7"},
    {"bouton-texte", 17, 2, "button text, colour sets 0 and 1"},
    {"bouton-face", 19, 2, "button face, colour sets 0 and 1"},
    {"clair", 21, 1, "light relief colour"},
    {"sombre", 22, 1, "dark relief colour and plain outlines"},
    {"remplissages", 23, 8, "frame fill indices 0-7"},
    {"titre-actif", 31, 1, "text attribute of the active title bar (background * 16 + text)"},
};

[[noreturn]] void echec(const std::string& message) {
    std::fprintf(stderr, "vekpal: %s\n", message.c_str());
    std::exit(1);
}

std::string lire(const std::string& nom) {
    std::string octets;
    if (!outil::lireTout(nom, octets)) echec(nom + ": cannot read the file");
    return octets;
}

void ecrire(const std::string& nom, const std::string& octets) {
    if (!outil::ecrireTout(nom, octets)) echec(nom + ": cannot write the file");
}

// A value: a number (decimal or 0x hex, 0-255) or a colour name; an attribute may also be
// written "TEXT/BACKGROUND" with two colours.
bool valeur(const std::string& mot, int& v) {
    for (int i = 0; i < 16; i++)
        if (mot == kNoms[i]) {
            v = i;
            return true;
        }
    size_t barre = mot.find('/');
    if (barre != std::string::npos) {
        int texte, fond;
        if (!valeur(mot.substr(0, barre), texte) || !valeur(mot.substr(barre + 1), fond) ||
            texte > 15 || fond > 15)
            return false;
        v = fond * 16 + texte;
        return true;
    }
    if (mot.empty()) return false;
    char* fin;
    long n = std::strtol(mot.c_str(), &fin, 0);
    if (*fin || n < 0 || n > 255) return false;
    v = static_cast<int>(n);
    return true;
}

std::string versPal(const std::string& texte, const std::string& source) {
    std::string record(32, '\0');
    std::vector<bool> vu(sizeof kGroupes / sizeof kGroupes[0], false);
    std::string suite;
    std::istringstream lignes(texte);
    std::string ligne;
    int numero = 0;
    while (std::getline(lignes, ligne)) {
        numero++;
        const std::string ou = source + ":" + std::to_string(numero) + ": ";
        size_t diese = ligne.find('#');
        if (diese != std::string::npos) ligne.erase(diese);
        std::istringstream mots(ligne);
        std::string cle;
        if (!(mots >> cle)) continue;
        if (cle == "suite") {
            std::string h;
            while (mots >> h) {
                if (h.size() != 2 || !std::isxdigit(static_cast<unsigned char>(h[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(h[1])))
                    echec(ou + "suite: '" + h + "' is not a hex byte");
                suite += static_cast<char>(std::stoi(h, nullptr, 16));
            }
            continue;
        }
        size_t g = 0;
        while (g < vu.size() && cle != kGroupes[g].cle) g++;
        if (g == vu.size()) echec(ou + "unknown key '" + cle + "'");
        if (vu[g]) echec(ou + cle + ": given twice");
        vu[g] = true;
        std::vector<int> valeurs;
        std::string mot;
        while (mots >> mot) {
            int v;
            if (!valeur(mot, v))
                echec(ou + cle + ": '" + mot + "' is neither a number 0-255 nor a colour name");
            valeurs.push_back(v);
        }
        if (static_cast<int>(valeurs.size()) != kGroupes[g].nombre)
            echec(ou + cle + ": " + std::to_string(kGroupes[g].nombre) + " values expected, " +
                  std::to_string(valeurs.size()) + " given");
        for (int i = 0; i < kGroupes[g].nombre; i++)
            record[static_cast<size_t>(kGroupes[g].debut + i)] =
                static_cast<char>(valeurs[static_cast<size_t>(i)]);
    }
    for (size_t g = 0; g < vu.size(); g++)
        if (!vu[g]) echec(source + ": key '" + kGroupes[g].cle + "' is missing");
    return record + suite;
}

std::string versTexte(const std::string& octets, const std::string& source) {
    if (const std::string genre = outil::autreGenre(std::string_view(octets).substr(0, 32));
        !genre.empty())
        echec(source + ": not a palette file: " + genre +
              (genre == "a text file" ? " (topal reads palette texts)" : ""));
    if (octets.size() < 32)
        echec(source + ": not a palette file: one holds at least 32 bytes, this one " +
              std::to_string(octets.size()));
    std::ostringstream t;
    t << "# vek palette record (vekpal)\n";
    for (const Groupe& g : kGroupes) {
        t << "# " << g.aide << "\n" << g.cle;
        for (int i = 0; i < g.nombre; i++) {
            const int v = static_cast<uint8_t>(octets[static_cast<size_t>(g.debut + i)]);
            if (std::strcmp(g.cle, "relief") == 0)
                t << " " << v;
            else if (std::strcmp(g.cle, "titre-actif") == 0) {
                char h[8];
                std::snprintf(h, sizeof h, "0x%02X", v);
                t << " " << h << "   # " << kNoms[v & 15] << "/" << kNoms[v >> 4];
            } else if (v < 16)
                t << " " << kNoms[v];
            else
                t << " " << v;
        }
        t << "\n";
    }
    if (octets.size() > 32) {
        t << "# bytes after the record (not read by the kernel)\nsuite";
        for (size_t i = 32; i < octets.size(); i++) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x", static_cast<uint8_t>(octets[i]));
            t << (i > 32 && (i - 32) % 16 == 0 ? "\nsuite " : " ") << h;
        }
        t << "\n";
    }
    return t.str();
}

const char kUsage[] = "usage: vekpal topal IN.txt OUT.PAL\n"
                      "       vekpal totext IN.PAL OUT.txt\n";

const char kAide[] =
    "usage: vekpal topal IN.txt OUT.PAL\n"
    "       vekpal totext IN.PAL OUT.txt\n"
    "Palette records (.PAL) from a readable text and back; '-' names the standard input or\n"
    "output. .PAL -> text -> .PAL gives back the same bytes.\n"
    "\n"
    "  -h, --help     this help\n"
    "  --version      the version\n"
    "\n"
    "Exit codes: 0 done, 1 an input is wrong or a file cannot be read or written, 2 a wrong\n"
    "command line.\n";

} // namespace

int main(int argc, char** argv) {
    outil::optionsCommunes(argc, argv, "vekpal", kAide);
    if (argc < 2) return outil::erreurUsage("vekpal", "a command is needed", kUsage);
    const std::string commande = argv[1];
    if (commande != "topal" && commande != "totext")
        return outil::erreurUsage("vekpal", "unknown command '" + commande + "'", kUsage);
    if (argc != 4) return outil::erreurUsage("vekpal", commande + " takes two files", kUsage);
    if (commande == "topal")
        ecrire(argv[3], versPal(lire(argv[2]), argv[2]));
    else
        ecrire(argv[3], versTexte(lire(argv[2]), argv[2]));
    return outil::kSucces;
}

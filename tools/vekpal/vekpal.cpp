// vekpal: palette records between a readable text and .PAL files, both ways.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outil.h"
#include "palette.h"

namespace {

// Ends the program instead of returning, which is why lire and ecrire need no failure result and
// main can use what they give without a test. The status 1 equals outil::kEchec.
[[noreturn]] void echec(const std::string& message) {
    std::fprintf(stderr, "vekpal: %s\n", message.c_str());
    std::exit(1);
}

std::string lire(const std::string& nom) {
    std::string octets;
    std::string pourquoi;
    // 'pourquoi' is added straight after the message because it is either empty or begins with its
    // own ": ".
    if (!outil::lireTout(nom, octets, &pourquoi)) echec(nom + ": cannot read the file" + pourquoi);
    return octets;
}

void ecrire(const std::string& nom, const std::string& octets) {
    if (!outil::ecrireTout(nom, octets)) echec(nom + ": cannot write the file");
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
    // The command's name is checked before the number of arguments, so a misspelt command is
    // reported as such even when files are missing too.
    if (commande != "topal" && commande != "totext")
        return outil::erreurUsage("vekpal", "unknown command '" + commande + "'", kUsage);
    if (argc != 4) return outil::erreurUsage("vekpal", commande + " takes two files", kUsage);
    std::string sortie, erreur;
    // Only the chosen side is evaluated, so the input is read once. The file's name is passed
    // along as the source that the messages begin with.
    const bool bon = commande == "topal"
                         ? vekpal::versPal(lire(argv[2]), argv[2], sortie, erreur)
                         : vekpal::versTexte(lire(argv[2]), argv[2], sortie, erreur);
    // The output is written only after the whole conversion succeeded in memory, so a mistake in
    // the input leaves OUT untouched, and IN and OUT may name the same file.
    if (!bon) echec(erreur);
    ecrire(argv[3], sortie);
    return outil::kSucces;
}

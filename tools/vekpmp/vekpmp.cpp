// vekpmp: converts PNG images to .PMP bitmaps (one plane, or four planes blue, green, red,
// intensity; colours mapped or dithered to the 16 EGA colours) and .PMP bitmaps back to PNG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "outil.h"
#include "pmp.h"

namespace {

// For failures of files and conversions, with exit code 1. Wrong command lines go through
// outil::erreurUsage instead.
[[noreturn]] void echec(const std::string& message) {
    std::fprintf(stderr, "vekpmp: %s\n", message.c_str());
    std::exit(1);
}

const char kUsage[] = "usage: vekpmp topmp [-1 | -4] [--tramer] IN.png OUT.PMP\n"
                      "       vekpmp topng IN.PMP OUT.png\n";

const char kAide[] =
    "usage: vekpmp topmp [-1 | -4] [--tramer] IN.png OUT.PMP\n"
    "       vekpmp topng IN.PMP OUT.png\n"
    "PNG images to .PMP bitmaps (the 16 EGA colours) and back; .PMP -> PNG -> .PMP gives back\n"
    "the same bytes.\n"
    "\n"
    "  -1, -4         one plane (black and white) or four planes (16 colours); default: as\n"
    "                 recorded by topng, else one plane when the image is only black and white\n"
    "  --tramer       dither to the colours instead of taking the nearest one\n"
    "  -h, --help     this help\n"
    "  --version      the version\n"
    "\n"
    "Exit codes: 0 done, 1 an input is wrong or a file cannot be read or written, 2 a wrong\n"
    "command line.\n";

} // namespace

int main(int argc, char** argv) {
    outil::optionsCommunes(argc, argv, "vekpmp", kAide);
    if (argc < 2) return outil::erreurUsage("vekpmp", "a command is needed", kUsage);
    const std::string commande = argv[1];
    if (commande != "topmp" && commande != "topng")
        return outil::erreurUsage("vekpmp", "unknown command '" + commande + "'", kUsage);
    std::vector<const char*> fichiers;
    // 0 means that no plane count was asked for, which lets versImage use the recorded one or
    // choose from the colours.
    int plans = 0;
    bool tramer = false;
    // Options and file names may come in any order after the command, and the last of -1 and -4
    // wins. A lone "-" is longer than nothing but not than one character, so it counts as a file;
    // a name such as "-a.png" has to be given as "./-a.png".
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-1")
            plans = 1;
        else if (a == "-4")
            plans = 4;
        else if (a == "--tramer")
            tramer = true;
        else if (a.size() > 1 && a[0] == '-')
            return outil::erreurUsage("vekpmp", "unknown option '" + a + "'", kUsage);
        else
            fichiers.push_back(argv[i]);
    }
    if (fichiers.size() != 2)
        return outil::erreurUsage("vekpmp", commande + " takes two files", kUsage);
    // topng takes the layout from the bitmap's header and maps no colours, so these options would
    // have no effect.
    if (commande == "topng" && (plans || tramer))
        return outil::erreurUsage("vekpmp", "topng takes no option", kUsage);
    const std::string entree = fichiers[0], sortie = fichiers[1];
    std::string octets, erreur, resultat;
    // "-" is a file name here, not the standard streams.
    auto fichier = [](const std::string& nom) { return nom == "-" ? "./-" : nom; };
    if (!outil::lireTout(fichier(entree), octets, &erreur))
        echec(entree + ": cannot read the file" + erreur);
    vekpmp::Image im;
    if (commande == "topmp") {
        vekpmp::Rgba png;
        // versImage runs only if lirePng succeeds, and 'erreur' holds the reason of whichever
        // failed.
        if (!vekpmp::lirePng(octets, png, erreur) ||
            !vekpmp::versImage(png, plans, tramer, im, erreur))
            echec(entree + ": " + erreur);
        resultat = vekpmp::ecrirePmp(im);
        // Only a warning: the bitmap is still written and the exit code is still that of success.
        if (resultat.size() > vekpmp::kTailleNoyau)
            std::fprintf(stderr,
                         "vekpmp: warning: %s has %zu bytes; the kernel reads bitmaps of at most "
                         "%zu bytes\n",
                         sortie.c_str(), resultat.size(), vekpmp::kTailleNoyau);
    } else {
        if (!vekpmp::lirePmp(octets, im, erreur)) echec(entree + ": " + erreur);
        // Reading errors are reported under the input's name, writing errors under the output's.
        if (!vekpmp::ecrirePng(im, resultat, erreur)) echec(sortie + ": " + erreur);
    }
    // The whole result is built in memory first, so a conversion that fails leaves an existing
    // output file as it was.
    if (!outil::ecrireTout(fichier(sortie), resultat)) echec(sortie + ": cannot write the file");
    return outil::kSucces;
}

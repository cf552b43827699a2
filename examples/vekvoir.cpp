// vekvoir: the screen viewer. Sets up the display, the MM and the screen module directly, opens
// screens as windows (by default the example form with its help window over it), writes what
// the screen shows as a PNG image, waits for a key and ends. With --suivre it compiles a screen
// source itself and shows it again each time the file is saved.
//
//   vekvoir [-p DRIVER] [-o IMAGE.png] [--echelle N] [--suivre SOURCE.txt | SCREEN ...]
//
// In a window (SDL) the image is written only with -o; headless it goes to vekvoir.png unless
// -o names another file. Headless without an input script there is no key to wait for.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "outil.h"
#include "pgtext.h"
#include "platform/headless/input_script.h"
#include "platform/plat_backend.h"
#include "platform/plat_charset.h"
#include "platform/plat_video.h"
#include "platform/plat_watch.h"
#include "screens/screens.h"

namespace {

const char kUsage[] =
    "usage: vekvoir [-p DRIVER] [-o IMAGE.png] [--echelle N] [--suivre SOURCE.txt | SCREEN ...]\n";

const char kAide[] =
    "usage: vekvoir [-p DRIVER] [-o IMAGE.png] [--echelle N] [--suivre SOURCE.txt | SCREEN ...]\n"
    "Shows screen files as the kernel shows them (by default the example form), writes the\n"
    "screen as a PNG image, waits for a key and ends. Headless (no display, or\n"
    "VEK_AFFICHAGE=headless) the image goes to vekvoir.png and the viewer ends at once, unless\n"
    "an input script (VEK_ENTREES) plays the user.\n"
    "\n"
    "  -p DRIVER           CGA, HER, EGA, EG2, VGA or VG2 (default: the adapter's, VGA)\n"
    "  -o IMAGE.png        write the screen there (headless default: vekvoir.png)\n"
    "  --echelle N         open the window N times the screen's width (default: the largest\n"
    "                      that fits); Alt+Enter toggles the full screen\n"
    "  --suivre SOURCE.txt compile a vekpg screen source and show it again each time the file\n"
    "                      changes; compile errors go to the terminal, the window stays\n"
    "  -h, --help          this help\n"
    "  --version           the version\n"
    "  SCREEN              a .PG screen file, found as \"OUV\" finds it\n"
    "\n"
    "Exit codes: 0 shown, 1 a screen or source cannot be opened or compiled, an unknown driver\n"
    "or an image that cannot be written, 2 a wrong command line, 3 the input script ran out\n"
    "while the viewer waited for a key, 4 the input script has an error.\n";

const char* const kPilotes[] = {"CGA", "HER", "EGA", "EG2", "VGA", "VG2"};

// The example form's list of towns.
void remplirExemple(int16_t ecran) {
    static const char* const kVilles[] = {"Bordeaux", "Brest",     "Dijon",  "Lille",
                                          "Lyon",     "Marseille", "Nantes", "Strasbourg"};
    mmdebut();
    if (mmuti(ecran)) {
        ChaCriteres c;
        c.nom = "VILLES";
        c.type = kChaListe;
        int16_t p = CHACHERCHER(ecran, 0, c);
        for (int16_t i = 0; p >= 0 && i < 6; i++) CHAECRLIGNE(ecran, p, i, kVilles[i]);
    }
    mmfin();
}

std::string majuscules(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The viewer's private folder, which the drive letter V: stands for: the swap file lies there
// (the folder of the screens may be one this user cannot write, or another viewer's), and so
// does a followed source's compiled screen, from where the viewer opens it like any screen file.
std::string gDossier;

void nettoyerDossier() {
    if (gDossier.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(gDossier, ec);
}

// The folder's files by name, for a signal that ends the viewer (Ctrl+C in its terminal): the
// handler may only unlink and remove, then ends the program as the signal would have.
char gFichiersSignal[2][PATH_MAX];
char gDossierSignal[PATH_MAX];

void finParSignal(int signal) {
    for (const char* f : gFichiersSignal)
        if (*f) unlink(f);
    rmdir(gDossierSignal);
    raise(signal); // the default action: the handler was set for one delivery
}

// Once the display has started (a window module may have taken these signals for itself).
void nettoyerAuSignal() {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction avant {};
        if (sigaction(s, nullptr, &avant) != 0 || avant.sa_handler != SIG_DFL) continue;
        struct sigaction a {};
        a.sa_handler = finParSignal;
        a.sa_flags = SA_RESETHAND;
        sigemptyset(&a.sa_mask);
        sigaction(s, &a, nullptr);
    }
}

bool preparerDossier() {
    const char* tmp = std::getenv("TMPDIR");
    std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/vekvoirXXXXXX";
    if (mkdtemp(modele.data()) == nullptr) {
        std::fprintf(stderr, "vekvoir: cannot create a private folder in %s\n",
                     tmp && *tmp ? tmp : "/tmp");
        return false;
    }
    gDossier = modele;
    std::snprintf(gDossierSignal, sizeof gDossierSignal, "%s", gDossier.c_str());
    std::snprintf(gFichiersSignal[0], sizeof gFichiersSignal[0], "%s/MM.TMP", gDossier.c_str());
    std::atexit(nettoyerDossier);
    setenv("VEK_LECTEUR_V", gDossier.c_str(), 1);
    return true;
}

// A followed source, compiled into the private folder.
struct Suivi {
    std::string source;  // the source file as given
    std::string nom;     // screen name: the source's name without extension, in capitals
    int veille = -1;     // file watch handle
    bool ouvert = false; // its window is open

    std::string fichierPg() const { return gDossier + "/" + nom + ".PG"; }
};
Suivi gSuivi;

void preparerSuivi(const std::string& source) {
    gSuivi.source = source;
    std::string nom = majuscules(std::filesystem::path(source).stem().string());
    bool sain = !nom.empty() && nom.size() <= 8;
    for (char c : nom) sain = sain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    gSuivi.nom = sain ? nom : "SUIVI";
    std::snprintf(gFichiersSignal[1], sizeof gFichiersSignal[1], "%s", gSuivi.fichierPg().c_str());
    gSuivi.veille = plat::watchOpen(source.c_str());
    if (gSuivi.veille < 0)
        std::fprintf(stderr, "vekvoir: %s cannot be watched; it is shown once\n", source.c_str());
}

// Compiles the source into the private folder; false with the errors printed.
bool compilerSuivi() {
    std::string texte, pourquoi;
    // "-" is a file name here, not the standard input.
    if (!outil::lireTout(gSuivi.source == "-" ? "./-" : gSuivi.source, texte, &pourquoi)) {
        std::fprintf(stderr, "vekvoir: cannot read %s%s\n", gSuivi.source.c_str(),
                     pourquoi.c_str());
        return false;
    }
    const vekpg::CompileResult r = vekpg::compile(texte);
    for (const vekpg::Diagnostic& d : r.errors)
        std::fprintf(stderr, "%s\n", vekpg::format(d, gSuivi.source).c_str());
    for (const vekpg::Diagnostic& d : r.warnings)
        std::fprintf(stderr, "%s (warning)\n", vekpg::format(d, gSuivi.source).c_str());
    if (!r.errors.empty()) return false;
    const std::string_view octets(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    if (outil::ecrireTout(gSuivi.fichierPg(), octets)) return true;
    std::fprintf(stderr, "vekvoir: cannot write the compiled screen %s\n",
                 gSuivi.fichierPg().c_str());
    return false;
}

void titre(const std::string& ecran) {
    plat::windowSetTitle(("vekvoir - " + ecran + " (" + affEtat.nom + ")").c_str());
}

// Opens one screen as the top window; false with the reason printed. The name, as typed (UTF-8),
// reaches the kernel in its code page, so that "Écrans/FICHÉ" names the files of that name.
bool ouvrir(const std::string& nom) {
    if (!ECROUVRIR(plat::utf8ToCp850(nom).c_str(), 0, 1)) {
        std::fprintf(stderr, "vekvoir: %s cannot be opened (screen error %d)\n", nom.c_str(),
                     ECRCODEERREUR());
        return false;
    }
    return true;
}

// The followed source was saved: compile it again and show the new screen in place of the old.
void rechargerSuivi() {
    std::fprintf(stderr, "vekvoir: %s changed\n", gSuivi.source.c_str());
    if (!compilerSuivi()) return; // the last good screen stays
    if (gSuivi.ouvert) ECRFERMER();
    gSuivi.ouvert = ouvrir("V:\\" + gSuivi.nom);
    plat::videoChanged();
}

// Waits for a key (or the end of the window), following the source on the way.
void attendre(bool sansFenetre) {
    for (;;) {
        if (CLAVDISPO()) {
            CLAVLIRE(nullptr);
            return;
        }
        if (plat::backend().pump(250) == plat::PumpResult::Never) {
            if (sansFenetre) plat::scriptEpuise(); // exit code 3
            return;
        }
        if (gSuivi.veille >= 0 && plat::watchChanged(gSuivi.veille)) rechargerSuivi();
    }
}

} // namespace

int main(int argc, char** argv) {
    outil::optionsCommunes(argc, argv, "vekvoir", kAide);
    std::string pilote, image, suivre;
    int echelle = 0;
    std::vector<std::string> ecrans;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-p" || a == "-o" || a == "--echelle" || a == "--suivre") {
            if (i + 1 == argc) return outil::erreurUsage("vekvoir", a + " needs a value", kUsage);
            const std::string v = argv[++i];
            if (a == "-p") pilote = majuscules(v);
            if (a == "-o") image = v;
            if (a == "--suivre") suivre = v;
            if (a == "--echelle") {
                char* fin = nullptr;
                const long n = std::strtol(v.c_str(), &fin, 10);
                if (*fin || n < 1 || n > 16)
                    return outil::erreurUsage("vekvoir", "--echelle takes a number from 1 to 16",
                                              kUsage);
                echelle = static_cast<int>(n);
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return outil::erreurUsage("vekvoir", "unknown option '" + a + "'", kUsage);
        } else {
            ecrans.push_back(a);
        }
    }
    if (!suivre.empty() && !ecrans.empty())
        return outil::erreurUsage("vekvoir", "--suivre shows its source alone", kUsage);
    if (!pilote.empty()) {
        bool connu = false;
        for (const char* p : kPilotes) connu = connu || pilote == p;
        if (!connu) {
            std::fprintf(stderr, "vekvoir: unknown driver '%s' (CGA, HER, EGA, EG2, VGA or VG2)\n",
                         pilote.c_str());
            return outil::kEchec;
        }
    }
    const bool exemple = ecrans.empty() && suivre.empty();
    if (exemple) ecrans = {"VEKVOIR", "VEKAIDE"};
    const bool sansFenetre = std::strcmp(plat::backend().name, "headless") == 0;
    if (image.empty() && sansFenetre) image = "vekvoir.png";
    // Headless, the input script is read and checked before anything is shown or written: a
    // malformed line ends the viewer here with exit code 4.
    const char* script = std::getenv("VEK_ENTREES");
    const bool avecScript = sansFenetre && script != nullptr && *script != 0;
    if (avecScript) plat::scriptPending();
    plat::windowSetScale(echelle);
    if (!preparerDossier()) return outil::kEchec;
    if (!suivre.empty()) preparerSuivi(suivre);

    if (!AFFINIT(pilote.c_str())) return outil::kEchec;
    nettoyerAuSignal();
    if (!MMINI(int16_t(60000), 128, 0, 0, 0, 0, 0, "V:")) { // 60000, taken as unsigned
        AFFFIN();
        std::fprintf(stderr, "vekvoir: the memory manager cannot start\n");
        return outil::kEchec;
    }
    if (!ECRINIT()) {
        MMFERMER();
        AFFFIN();
        std::fprintf(stderr, "vekvoir: the screen module cannot start\n");
        return outil::kEchec;
    }
    PALCHARGER("");
    SOURISINIT();

    int ouverts = 0;
    MONTRERCURSEURS(0);
    if (!suivre.empty()) {
        titre(gSuivi.nom);
        gSuivi.ouvert = compilerSuivi() && ouvrir("V:\\" + gSuivi.nom);
        ouverts = gSuivi.ouvert;
        ecrans = {gSuivi.nom};
    }
    for (const std::string& nom : suivre.empty() ? ecrans : std::vector<std::string>{}) {
        if (!ouvrir(nom)) continue;
        if (exemple && ouverts == 0) remplirExemple(ECRPILE().sommet.ecran);
        titre(nom);
        ouverts++;
    }
    // The lists filled after opening are shown by one redraw of everything.
    ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
    MONTRERCURSEURS(1);
    plat::videoChanged();

    int resultat = ouverts == static_cast<int>(ecrans.size()) ? outil::kSucces : outil::kEchec;
    if (!image.empty()) {
        if (plat::videoScreenshot(image.c_str())) {
            std::fprintf(stderr, "vekvoir: %s written (%s, %d x %d cells)\n", image.c_str(),
                         affEtat.nom, affEtat.colonnes, affEtat.lignes);
        } else {
            std::fprintf(stderr, "vekvoir: %s cannot be written\n", image.c_str());
            resultat = outil::kEchec;
        }
    }
    // Any key ends the viewer, and so does closing its window. Headless without an input script
    // no key can ever come: the viewer then ends at once instead of letting a wait end the program.
    if (!sansFenetre || avecScript) attendre(sansFenetre);
    if (avecScript && plat::scriptNextLine() > 0)
        std::fprintf(stderr, "vekvoir: the input script %s was not played from line %d on\n",
                     plat::scriptName().c_str(), plat::scriptNextLine());

    if (gSuivi.veille >= 0) plat::watchClose(gSuivi.veille);
    SOURISFIN();
    ECRFIN();
    MMFERMER();
    AFFFIN();
    return resultat;
}

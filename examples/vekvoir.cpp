// vekvoir: the screen viewer. Sets up the display, the MM and the screen module directly, opens
// screens as windows (by default the example form with its help window over it), writes what
// the screen shows as a PNG image, waits for a key and ends.
//
//   vekvoir [-p DRIVER] [-o IMAGE.png] [SCREEN ...]
//
// In a window (SDL) the image is written only with -o; headless it goes to vekvoir.png unless
// -o names another file. Headless without an input script there is no key to wait for.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "platform/plat_backend.h"
#include "platform/plat_video.h"
#include "screens/screens.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: vekvoir [-p DRIVER] [-o IMAGE.png] [SCREEN ...]\n"
                         "  DRIVER: CGA, HER, EGA, EG2, VGA or VG2 (default: the adapter's)\n"
                         "  SCREEN: a .PG screen file (default: the example form)\n");
    return 2;
}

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

} // namespace

int main(int argc, char** argv) {
    std::string pilote, image;
    std::vector<std::string> ecrans;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if ((a == "-p" || a == "-o") && i + 1 < argc)
            (a == "-p" ? pilote : image) = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            ecrans.push_back(a);
    }
    const bool exemple = ecrans.empty();
    if (exemple) ecrans = {"VEKVOIR", "VEKAIDE"};
    const bool sansFenetre = std::strcmp(plat::backend().name, "headless") == 0;
    if (image.empty() && sansFenetre) image = "vekvoir.png";

    if (!AFFINIT(pilote.c_str())) return 1;
    if (!MMINI(60000, 128, 0, 0, 0, 0, 0, "")) {
        AFFFIN();
        std::fprintf(stderr, "vekvoir: the memory manager cannot start\n");
        return 1;
    }
    if (!ECRINIT()) {
        MMFERMER();
        AFFFIN();
        std::fprintf(stderr, "vekvoir: the screen module cannot start\n");
        return 1;
    }
    PALCHARGER("");
    SOURISINIT();

    int ouverts = 0;
    MONTRERCURSEURS(0);
    for (const std::string& nom : ecrans) {
        if (!ECROUVRIR(nom.c_str(), 0, 1)) {
            std::fprintf(stderr, "vekvoir: %s cannot be opened (screen error %d)\n", nom.c_str(),
                         ECRCODEERREUR());
            continue;
        }
        if (exemple && ouverts == 0) remplirExemple(ECRPILE().sommet.ecran);
        ouverts++;
    }
    // The lists filled after opening are shown by one redraw of everything.
    ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
    MONTRERCURSEURS(1);
    plat::videoChanged();

    int resultat = ouverts == static_cast<int>(ecrans.size()) ? 0 : 1;
    if (!image.empty()) {
        if (plat::videoScreenshot(image.c_str())) {
            std::fprintf(stderr, "vekvoir: %s written (%s, %d x %d cells)\n", image.c_str(),
                         affEtat.nom, affEtat.colonnes, affEtat.lignes);
        } else {
            std::fprintf(stderr, "vekvoir: %s cannot be written\n", image.c_str());
            resultat = 1;
        }
    }
    // Any key ends the viewer, and so does closing its window. Headless without an input script
    // no key can ever come: the viewer then ends at once instead of letting a wait end the program.
    for (;;) {
        if (CLAVDISPO()) {
            CLAVLIRE(nullptr);
            break;
        }
        if (!plat::backend().pump(250)) break;
    }

    SOURISFIN();
    ECRFIN();
    MMFERMER();
    AFFFIN();
    return resultat;
}

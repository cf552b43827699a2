// The kernel's two entries: VEKINITOVL, which hands out the initialisation table, and the command
// entry CMDENTREE with its refused state, "CTRL" handling and repaint of the disk error area.
#include "base/base.h"
#include "diskerror/diskerror.h"
#include "display/display.h"
#include "kernel/kernel.h"
#include "mm/mm.h"

namespace {

// Used until the application names its own block, so that no command writes through null.
VekEchange blocPrive{};
VekEchange* echange = &blocPrive;

} // namespace

VekEchange& ECHANGE() { return *echange; }

extern "C" VEK_EXPORT VekCmdEntree VEKINITOVL(VekEchange* bloc, VekTableInit* table) {
    if (bloc == nullptr || table == nullptr) return nullptr;
    echange = bloc;
    table->adresses = mmAdresses;
    table->MMINI = MMINI;
    table->MMFERMER = MMFERMER;
    table->mmdebut = mmdebut;
    table->mmfin = mmfin;
    table->mmuti = mmuti;
    table->mmsto = mmsto;
    table->mmmodif = mmmodif;
    table->mmcre = mmcre;
    table->mmcons = mmcons;
    table->mmlib = mmlib;
    table->mmrea = mmrea;
    table->mmtai = mmtai;
    table->mmopt = mmopt;
    table->mmrapport = mmrapport;
    // There is no DOS memory block to shrink here: the loader sized the kernel's image.
    return CMDENTREE;
}

uint16_t CMDENTREE(const char* commande, char* donnees) {
    if (commande == nullptr) commande = "";
    ERRDISQUEREPEINDRESIBESOIN();
    if (NOYAU().refuse && !CMDCOMMENCEPAR(commande, "INI")) {
        MSGATTENTE("VEK: Impossible de continuer. Fin du programme.");
        ARRETFATAL(100);
    }
    VekEchange& e = ECHANGE();
    if (!CMDCOMMENCEPAR(commande, "DIA")) {
        uint16_t resultat = CMDEXECUTER(commande, donnees);
        if (CHNCOMPARER(e.commande_sortie, "CTRL") == 0) e.commande_sortie[0] = '\0';
        // What the command drew is on the screen before the application goes on with its work.
        AFFMONTRER();
        return resultat;
    }
    do {
        CMDEXECUTER("DIA", nullptr);
        if (CHNCOMPARER(e.commande_sortie, "CTRL") == 0) {
            e.commande_sortie[0] = '\0';
            CMDCONSOLE();
        }
    } while (e.commande_sortie[0] == '\0');
    ERRDISQUEREPEINDRESIBESOIN();
    AFFMONTRER();
    return e.resultat;
}

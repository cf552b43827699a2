// Initialisation and termination of the kernel ("INI", "FIN"): the settings, the video driver,
// the disk error handler, the MM, the screen module, the mouse, the palette and the background
// screen, the refused state and the exit procedure of fatal stops.
#include "base/base.h"
#include "diskerror/diskerror.h"
#include "display/display.h"
#include "input/input.h"
#include "kernel/kernel.h"
#include "kernel/vekcfg.h"
#include "mm/mm.h"
#include "screens/screens.h"

namespace {

// Runs before every fatal stop: the mouse handler goes and the driver is unloaded, so that the
// stop message is shown on the text screen.
void procedureArret() {
    if (!NOYAU().initialise) return;
    SOURISFIN();
    AFFFIN();
}

// The end of every command that may change the top window: the exchange block describes its
// current field and no field edit is left running.
void finCommande() {
    CHAMPECHANGE();
    SAISIEFIN();
}

// The two passes: the first VEK.CFG of the search order, then the named file (or VEK.CFG of the
// current directory). The second pass overrides the first.
void lireReglages(const char* fichier) {
    CFGDEFAUT();
    char trouve[81];
    if (FICRECHERCHER("VEK.CFG", FicSonde::Ouvrir, trouve, sizeof trouve)) CFGLIREFICHIER(trouve);
    CFGLIREFICHIER(fichier[0] != '\0' ? fichier : "VEK.CFG");
    char* repertoire = CFGREGLAGES().repTmp;
    const uint16_t longueur = CHNLONGUEUR(repertoire);
    if (longueur > 0 && repertoire[longueur - 1] != '\\' && repertoire[longueur - 1] != ':')
        CHNAJOUTERBORNE(repertoire, kCfgRepTmp, "\\");
}

// A failed MMINI: everything started before it is taken back, the MM included (it may be
// initialised but blocked), so that a later "INI" starts it afresh instead of taking it for the
// application's own.
uint16_t refuserMm() {
    MMFERMER();
    ERRDISQUERETIRER();
    ERRDISQUEPOSERDRAPEAU(false);
    AFFFIN();
    MSGATTENTE("VEKINIT: echec de MMINI. Verifier VEK.CFG");
    NOYAU().refuse = true;
    return 13;
}

// The background screen, opened as "OUV" opens a screen, then protected at the stack's base.
void ouvrirFond(const char* fond) {
    char argument[kCmdArgument];
    CHNCOPIERBORNE(argument, fond);
    CHNMAJUSCULES(argument);
    CMDOUV(argument, nullptr);
    ECRBASE();
}

} // namespace

uint16_t CMDINI(char* argument, char*) {
    NoyauEtat& n = NOYAU();
    if (n.initialise) {
        finCommande();
        return 0;
    }
    chaIndiceLangue = 0;
    ECHANGE().langue = 1;
    ARRETPROCEDURE(procedureArret);
    MSGJOURNAL(1, "VEK.ERR");
    lireReglages(argument != nullptr ? argument : "");
    CfgReglages& r = CFGREGLAGES();

    if (!AFFINIT(r.pilote)) { // the driver's message has been shown
        n.refuse = true;
        return 13;
    }
    ERRDISQUEPOSERDRAPEAU(false);
    ERRDISQUEPOSER(ERRDISQUE);
    if (r.palette[0] == '\0') CHNCOPIERBORNE(r.palette, affEtat.nom);
    mmrapport(1);
    // Code 2: the application started the MM itself, with its own settings.
    if (!MMINI(static_cast<int16_t>(r.memTravail), r.kRam, static_cast<int16_t>(r.kXms),
               static_cast<int16_t>(r.kFichier), static_cast<int16_t>(r.priorite0),
               static_cast<int16_t>(r.priorite1), static_cast<int16_t>(r.priorite2), r.repTmp) &&
        mmCodeErreur() != 2)
        return refuserMm();

    // From here on nothing refuses the start: a missing palette or background only shows less.
    ECRINIT();
    ECRBITMAPS(r.bitmaps);
    SOURISINIT();
    CURSEURPLACE(0, 0, 0, 0, 0, 0);
    DLGETAT() = DlgEtat{.pointeurMontre = true, .entreeSaute = DLGETAT().entreeSaute};
    n.initialise = true;
    n.refuse = false;
    SAISIEETAT() = SaisieEtat{};
    n.interlude = false;
    CMDTEXTESAUVE() = 0;
    if (r.palette[0] != '\0') PALCHARGER(r.palette);
    if (r.fond[0] != '\0') ouvrirFond(r.fond);
    finCommande();
    return 0;
}

uint16_t CMDFIN(char*, char*) {
    SAISIEFIN();
    SOURISFIN();
    ECRFIN();
    MMFERMER();
    ERRDISQUERETIRER();
    ERRDISQUEPOSERDRAPEAU(false);
    AFFFIN();
    NoyauEtat& n = NOYAU();
    n.initialise = false;
    n.refuse = false;
    MSGJOURNAL(0, "");
    return 0;
}

// The dialog loop: "DIA" runs steps until one ends with an exit command; a step takes one event,
// works out what it means (dialog_decision.cpp), then shows it and writes the exchange block.
// "SUR" and "ENC" run single steps.
#include <cstring>

#include "base/base.h"
#include "diskerror/diskerror.h"
#include "input/input.h"
#include "kernel/dialog_interne.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "screens/screens.h"
#include "screens/windowops.h"

namespace {

DlgEtat etat;

// The clock objects of the top window, rewritten when the time or the date shown changed.
void horloge() {
    char heure[9];
    DATHEURE(heure);
    if (std::strcmp(heure, etat.heureMontree) != 0) {
        CHNCOPIERBORNE(etat.heureMontree, heure);
        dlgRemplir("$HEURE", heure);
    }
    char date[9];
    DATTEXTE(date);
    if (std::strcmp(date, etat.dateMontree) != 0) {
        CHNCOPIERBORNE(etat.dateMontree, date);
        dlgRemplir("$DATE", date);
        char jour[4];
        DATJOUR(jour);
        dlgRemplir("$JOUR", jour);
    }
}

// Press feedback on an object (or the close box) for some ticks.
void retour(int16_t ecran, int16_t position, uint16_t tops) {
    CurseursCaches crochet;
    DLGENFONCER(ecran, position, 1);
    TEMPSATTENDRE(tops);
    DLGENFONCER(ecran, position, 0);
}

// The decision's effects: feedback, exit command, IO_INDICE.
void appliquer(const DlgContexte& x, const DlgDecision& d) {
    VekEchange& e = ECHANGE();
    if (d.retour != kDlgSansRetour) retour(x.ecran, d.retour, 2);
    CHNCOPIERBORNE(e.commande_sortie, d.sortie);
    if (d.indice >= 0) e.io_indice = static_cast<uint8_t>(d.indice);
}

void etapeTouche(int16_t mode, const DlgContexte& x) {
    VekEchange& e = ECHANGE();
    if (mode == 0 && CLAVDISPO() != 0) {
        char nom[kClavNom];
        CLAVLIRE(nom);
        CHNCOPIERBORNE(e.touche_sortie, nom);
    } else {
        CHNCOPIERBORNE(e.touche_sortie, CLAVDERNIERNOM());
    }
    appliquer(x, dlgDecisionTouche(x, e.touche_sortie));
}

void etapeSouris(int16_t evenement, const DlgContexte& x) {
    VekEchange& e = ECHANGE();
    ECRSOMMET();
    const int16_t t = ECRTIRER();
    if (t == 1) {
        // The window moved: the caret follows it.
        if (x.ecran != 0) CHAMPCOURANT(x.ecran);
        SAISIECURSEUR();
        ERRDISQUEREPEINDRESIBESOIN();
        return;
    }
    if (t == 2 || t == 3) {
        e.click_souris = 1;
        e.double_click = static_cast<uint8_t>(t - 2);
        CHNCOPIERBORNE(e.commande_sortie, "VAL $TITRE");
        return;
    }
    const int16_t r = DLGSOURIS(x.ecran, evenement);
    if (r == -10) return;
    e.click_souris = 1;
    // No feedback in the decision: DLGSOURIS showed it while the button was held.
    appliquer(x, dlgDecisionSouris(x, r, EVTCOLONNE(), EVTLIGNE()));
}

} // namespace

DlgEtat& DLGETAT() { return etat; }

void dlgRemplir(const char* nom, const char* valeur) {
    char argument[8];
    char donnees[9];
    CHNCOPIERBORNE(argument, nom);
    CHNCOPIERBORNE(donnees, valeur);
    CMDREM(argument, donnees);
}

int16_t DLGPAS(int16_t mode) {
    SAISIEDEBUT();
    if (!etat.pointeurMontre) {
        MONTRERCURSEURS(1);
        etat.pointeurMontre = true;
    }
    // "INI" sets the flag without showing anything: after "FIN" and "INI" the nesting count may
    // still hold the hides of the dialogs before, and the step would wait with the pointer and
    // the caret hidden. Extra shows are absorbed at 0, so this only makes up for those.
    while (CURSEURSIMBRICATION() < 0) MONTRERCURSEURS(1);
    VekEchange& e = ECHANGE();
    e.commande_sortie[0] = '\0';
    e.touche_sortie[0] = '\0';
    e.click_souris = 0;
    e.double_click = 0;
    horloge();
    const int16_t evenement = mode == 0 ? EVTLIRE() : EVTDERNIER();
    if (evenement == kEvtRien) return 0;

    NiveauMm niveau;
    DlgContexte x;
    x.ecran = ECRSOMMETUTI();
    x.courant = x.ecran != 0 ? CHAMPCOURANT(x.ecran) : int16_t(-1);
    if (evenement == kEvtTouche)
        etapeTouche(mode, x);
    else
        etapeSouris(evenement, x);

    e.l_souris = static_cast<uint8_t>(EVTLIGNE());
    e.c_souris = static_cast<uint8_t>(EVTCOLONNE());
    if (e.commande_sortie[0] != '\0') {
        etat.pointeurMontre = false;
        MONTRERCURSEURS(0);
        CHAMPECHANGE();
    }
    CHAMPORIGINE();
    return 0;
}

void DLGDIALOGUE() {
    if (!NOYAU().initialise) CMDAIGUILLER(kCmdIndiceIni, "", nullptr);
    VekEchange& e = ECHANGE();
    CHAMPECHANGE();
    std::memcpy(e.ancien_contenu, e.contenu_champ, sizeof e.ancien_contenu);
    e.commande_sortie[0] = '\0';
    while (e.commande_sortie[0] == '\0') {
        DLGPAS(0);
        if (CMDCOMMENCEPAR(e.commande_sortie, "TOU")) {
            // The key name: what follows the first word and its separators.
            const char* s = e.commande_sortie;
            const uint16_t fin = CHNSAUTER(s, 0, kCmdFinMot);
            int16_t utilise = 0;
            SAISIETOUCHE(s + CHNSAUTER(s, fin, kCmdSeparateurs), &utilise);
            if (utilise != 0) e.commande_sortie[0] = '\0';
        } else if (dlgPlaceCurseur(e.commande_sortie)) {
            char commande[sizeof e.commande_sortie];
            CHNCOPIERBORNE(commande, e.commande_sortie);
            CMDMOTCLE(commande, nullptr);
            e.commande_sortie[0] = '\0';
        }
    }
    SAISIEFIN();
    e.contenu_modifie =
        std::strncmp(e.ancien_contenu, e.contenu_champ, sizeof e.contenu_champ) != 0 ? 1 : 0;
}

uint16_t CMDSUR(char*, char*) {
    DLGPAS(0);
    return 0;
}

uint16_t CMDENC(char*, char*) {
    DLGPAS(1);
    return 0;
}

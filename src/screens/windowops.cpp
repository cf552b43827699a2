// Window operations on the stack: closing the top window ("FER"), bringing another window forward
// ("VEK"), replacing the top window's screen ("CHG") and storing its position back in thousandths.
// Each repaints only the cells that become visible.
#include "screens/windowops.h"

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/objects.h"
#include "screens/records.h"
#include "screens/redraw.h"
#include "screens/screenfiles.h"
#include "screens/windowops_interne.h"
#include "screens/windows.h"

namespace {

void sommetCourant() {
    ECRSOMMET();
    ECRZONESOMMET();
}

} // namespace

uint8_t* ECRENREGFENETRE(int16_t ecran) {
    if (ecran <= 0 || !mmuti(ecran) || !mmAdresses[ecran] ||
        !CHAVALIDER(mmAdresses[ecran], mmtai(ecran)))
        return nullptr;
    const int16_t fenetre = CHATYPE(ecran, kChaFenetre);
    return fenetre == -1 ? nullptr : CHAADRESSE(ecran, fenetre);
}

int16_t ECRFERMER() {
    ECRCODEERREURPOSER(0);
    ECRSOMMET();
    EcrPile& pile = ECRPILE();
    const EcrEntree ferme = pile.sommet;
    // A protected window stays unclosable when it was brought forward above the base.
    const bool protege = ferme.ecran > 0 && ferme.ecran <= 200 && pile.protege[ferme.ecran];
    if (ferme.ecran == 0 || pile.nombre <= pile.base || protege) {
        ECRCODEERREURPOSER(10);
        return 0;
    }
    ECRLIBERER(ferme.ecran);
    mmlib(ferme.ecran);
    if (!ECRDEPILER()) {
        ECRCODEERREURPOSER(10);
        return 0;
    }
    ECRREAFF(ferme.gauche, ferme.titre, ferme.droite, ferme.bas);
    sommetCourant();
    ECRAFFTITRE(pile.sommet.ecran, 1, pile.sommet.fond);
    return 1;
}

int16_t ECRPREMIERPLAN(int16_t ecran) {
    ECRCODEERREURPOSER(0);
    EcrPile& pile = ECRPILE();
    ECRSOMMET();
    if (pile.sommet.ecran == ecran) return 2;
    const EcrEntree ancien = pile.sommet;

    const int16_t i = ECRINDICEOBJ(ecran);
    EcrEntree entree{};
    if (i <= 0 || !ECRLIREPILE(i, &entree) || !ECRRETIRERPILE(i) || !ECREMPILER(&entree)) {
        sommetCourant();
        ECRCODEERREURPOSER(10);
        return 0;
    }
    // A protected window that leaves the bottom takes its protection along (ECRFERMER reads it),
    // so the base shrinks by one: the window it passes is no longer under it.
    if (i < pile.base) pile.base--;
    // The former top window loses the active title; its origin and clip are still current.
    ECRAFFTITRE(ancien.ecran, 0, ancien.fond);
    sommetCourant();

    // What the new top window must show again: its title row (now active) and the parts of its
    // rectangle that the windows above it covered (entries i ... count - 2 after the move). The
    // marks are cut to its rectangle, so that nothing outside it is repainted.
    const EcrEntree& haut = pile.sommet;
    ECRREGION(haut.gauche, haut.titre, haut.droite, haut.bas);
    ECRREGIONCREER(0);
    ECRREGIONMARQUER(haut.gauche, haut.titre, haut.droite, haut.titre, 1);
    for (int16_t j = i; j <= pile.nombre - 2; j++) {
        EcrEntree dessus{};
        if (!ECRLIREPILE(j, &dessus)) continue;
        int16_t c0 = dessus.gauche, c1 = dessus.droite, l0 = dessus.titre, l1 = dessus.bas;
        if (NUMINTERVALLE(&c0, &c1, haut.gauche, haut.droite) &&
            NUMINTERVALLE(&l0, &l1, haut.titre, haut.bas))
            ECRREGIONMARQUER(c0, l0, c1, l1, 1);
    }
    ECRREGIONREAFF();
    return 1;
}

int16_t ECRPOSRELATIVE(int16_t ecran) {
    mmdebut();
    uint8_t* enregistrement = ECRENREGFENETRE(ecran);
    // Without a driver there is no screen size to take thousandths of.
    if (!enregistrement || affEtat.colonnes <= 0 || affEtat.lignes <= 0) {
        ECRCODEERREURPOSER(1);
        mmfin();
        return 0;
    }
    CHALIRE(enregistrement);
    const int32_t cols = affEtat.colonnes, rows = affEtat.lignes;
    const int32_t W = chaObjet.largeur, H = chaObjet.hauteur;
    const int32_t X = chaObjet.colonne, Y = chaObjet.ligne;
    const int32_t colonne = (1000 * (X + W / 2) + 5) / cols - W / 2;
    const int32_t ligne = (1000 * (Y + H / 2) + 5) / rows - H / 2;
    CHAMOTPOSER(enregistrement + kChaOffColonne, static_cast<uint16_t>(colonne));
    CHAMOTPOSER(enregistrement + kChaOffLigne, static_cast<uint16_t>(ligne));
    mmmodif(ecran);
    mmfin();
    return 1;
}

int16_t ECRCHANGER(int16_t ecran, int16_t dessiner) {
    EcrPile& pile = ECRPILE();
    if (ecran == -1) {
        ECRSOMMET();
        if (pile.sommet.ecran == 0) {
            ECRCODEERREURPOSER(10);
            return 0;
        }
        return ECRPOSRELATIVE(pile.sommet.ecran);
    }
    ECRCODEERREURPOSER(0);
    mmdebut();
    ECRSOMMET();
    const EcrEntree ancien = pile.sommet;
    // Everything the open of the new screen needs is checked before the old window leaves the
    // stack: a usable, sound screen with a window record, shown by no window yet (a screen on
    // two entries would be freed while still shown). The old screen must be usable too.
    int16_t refus = 0;
    if (ancien.ecran == 0)
        refus = 10; // the desktop is never replaced
    else if (ecran <= 0 || !ECRENREGFENETRE(ecran) || ECRINDICEOBJ(ecran) >= 0)
        refus = 1;
    else if (!mmuti(ancien.ecran))
        refus = 13;
    if (refus) {
        ECRCODEERREURPOSER(refus);
        mmfin();
        return 0;
    }

    // The new screen's bitmaps are registered before the old ones are released, so that a
    // bitmap both use stays loaded.
    ECRCHARGERBMECRAN(ecran);
    ECRLIBERER(ancien.ecran);
    ECRDEPILER();
    if (!ECROUVRIR("", ecran, dessiner)) {
        // Not expected after the checks above; the old window comes back rather than leaving
        // the stack without it or its screen without an owner.
        ECREMPILER(&ancien);
        ECRCHARGERBMECRAN(ancien.ecran);
        sommetCourant();
        mmfin();
        return 0;
    }
    mmlib(ancien.ecran);
    if (dessiner) {
        // The cells the old window covered and the new one does not.
        const EcrEntree& nouveau = pile.sommet;
        ECRREGION(ancien.gauche, ancien.titre, ancien.droite, ancien.bas);
        ECRREGIONCREER(0);
        ECRREGIONMARQUER(ancien.gauche, ancien.titre, ancien.droite, ancien.bas, 1);
        ECRREGIONMARQUER(nouveau.gauche, nouveau.titre, nouveau.droite, nouveau.bas, 0);
        ECRREGIONREAFF();
    }
    mmfin();
    return 1;
}

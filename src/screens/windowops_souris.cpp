// Window operations with the mouse: dragging the top window by its title row, the rubber bands
// that move or resize a rectangle while the left button is held, and their inverted outline.
#include "screens/windowops.h"

#include <algorithm>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "screens/records.h"
#include "screens/redraw.h"
#include "screens/windowops_interne.h"
#include "screens/windows.h"

namespace {

// How the rectangle follows the pointer during a rubber band.
enum class Elastique { Deplacer, Retailler };

// Polls until the left button is released (true) or the pointer is dragged (false). A release
// lost to a full event queue is seen in the button state of the next event read.
bool attendreGlisseOuRelache() {
    for (;;) {
        const int16_t code = EVTLIRE();
        if (code == kEvtRelache) return true;
        if (code == kEvtGlisse) return false;
        if (code == kEvtRien && !(EVTBOUTONS() & kBoutonGauche)) return true;
    }
}

int16_t elastique(Elastique genre, uint8_t* gauche, uint8_t* haut, uint8_t* droite, uint8_t* bas,
                  int16_t colonneMin, int16_t ligneMin, int16_t colonneMax, int16_t ligneMax) {
    const int16_t largeur = *droite - *gauche + 1, hauteur = *bas - *haut + 1;
    const int16_t dx = *gauche - EVTCOLONNE(), dy = *haut - EVTLIGNE();
    const int16_t colonneFin = 256 - std::max<int16_t>(largeur, 1);
    const int16_t ligneFin = 256 - std::max<int16_t>(hauteur, 1);
    int16_t derniereX = -1, derniereY = -1;
    int16_t bouge = 0;
    for (;;) {
        ECRCADREXOR(1, *gauche, *haut, *droite, *bas);
        int16_t x, y;
        do {
            if (attendreGlisseOuRelache()) {
                ECRCADREXOR(1, *gauche, *haut, *droite, *bas);
                return bouge;
            }
            if (genre == Elastique::Deplacer) {
                // The right column and last row stay 8-bit cells, whatever the bounds allow.
                x = std::min(NUMBORNER(EVTCOLONNE() + dx, colonneMin, colonneMax), colonneFin);
                y = std::min(NUMBORNER(EVTLIGNE() + dy, ligneMin, ligneMax), ligneFin);
            } else {
                x = NUMBORNER(NUMBORNER(EVTCOLONNE(), colonneMin, colonneMax), *gauche,
                              colonneMax);
                y = NUMBORNER(NUMBORNER(EVTLIGNE(), ligneMin, ligneMax), *haut, ligneMax);
            }
        } while (x == derniereX && y == derniereY);
        bouge = 1;
        ECRCADREXOR(1, *gauche, *haut, *droite, *bas);
        derniereX = x;
        derniereY = y;
        if (genre == Elastique::Deplacer) {
            *gauche = static_cast<uint8_t>(x);
            *haut = static_cast<uint8_t>(y);
            *droite = static_cast<uint8_t>(x + largeur - 1);
            *bas = static_cast<uint8_t>(y + hauteur - 1);
        } else {
            *droite = static_cast<uint8_t>(x);
            *bas = static_cast<uint8_t>(y);
        }
    }
}

// What the drag needs from the top screen's window record: 1 and its flags, or 0 when the screen
// or its record cannot be used (screen error code 1).
int16_t lireFenetre(int16_t ecran, uint8_t* deplacable, uint8_t* titre) {
    mmdebut();
    const uint8_t* enregistrement = ECRENREGFENETRE(ecran);
    if (enregistrement) {
        CHALIRE(enregistrement);
        *deplacable = chaObjet.deplacable;
        *titre = chaObjet.titre;
    } else {
        ECRCODEERREURPOSER(1);
    }
    mmfin();
    return enregistrement ? 1 : 0;
}

// Writes the window's new place (left column, first content row) into its window record.
void ecrirePlace(int16_t ecran, uint8_t gauche, uint8_t haut) {
    mmdebut();
    if (uint8_t* enregistrement = ECRENREGFENETRE(ecran)) {
        CHAMOTPOSER(enregistrement + kChaOffColonne, gauche);
        CHAMOTPOSER(enregistrement + kChaOffLigne, haut);
        mmmodif(ecran);
    }
    mmfin();
}

// Repaints what the window left uncovered when it moved from rectangle 0 to rectangle 1.
void reaffDecouvert(const EcrEntree& avant, const EcrEntree& apres) {
    const int16_t L0 = avant.gauche, R0 = avant.droite, T0 = avant.titre, B0 = avant.bas;
    const int16_t L1 = apres.gauche, R1 = apres.droite, T1 = apres.titre, B1 = apres.bas;
    if (L1 > R0 || R1 < L0 || T1 > B0 || B1 < T0) {
        ECRREAFF(L0, T0, R0, B0);
        return;
    }
    if (L1 > L0) ECRREAFF(L0, T0, L1 - 1, B0);
    if (L1 < L0) ECRREAFF(R1 + 1, T0, R0, B0);
    int16_t c0 = L0, c1 = R0;
    if (!NUMINTERVALLE(&c0, &c1, L1, R1)) return;
    if (T1 > T0) ECRREAFF(c0, T0, c1, T1 - 1);
    if (T1 < T0) ECRREAFF(c0, B1 + 1, c1, B0);
}

} // namespace

int16_t ECRDEPLACER(uint8_t* gauche, uint8_t* haut, uint8_t* droite, uint8_t* bas,
                    int16_t colonneMin, int16_t ligneMin, int16_t colonneMax, int16_t ligneMax) {
    return elastique(Elastique::Deplacer, gauche, haut, droite, bas, colonneMin, ligneMin,
                     colonneMax, ligneMax);
}

int16_t ECRRETAILLER(uint8_t* gauche, uint8_t* haut, uint8_t* droite, uint8_t* bas,
                     int16_t colonneMin, int16_t ligneMin, int16_t colonneMax, int16_t ligneMax) {
    return elastique(Elastique::Retailler, gauche, haut, droite, bas, colonneMin, ligneMin,
                     colonneMax, ligneMax);
}

void ECRCADREXOR(int16_t enCellules, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    MONTRERCURSEURS(0);
    if (enCellules) {
        const int16_t h = affEtat.hauteurCellule;
        AFFRECT(-1, 0, 8 * x0, h * y0, 8 * (x1 + 1) - 1, h * (y1 + 1) - 1);
    } else {
        AFFRECT(-1, 0, x0, y0, x1, y1);
    }
    MONTRERCURSEURS(1);
}

int16_t ECRTIRER() {
    EcrPile& pile = ECRPILE();
    ECRSOMMET();
    if (EVTDERNIER() != kEvtAppui || pile.sommet.ecran == 0) return 0;
    const int16_t double_ = EVTDOUBLE();
    ECRCODEERREURPOSER(0);

    uint8_t deplacable = 0, titre = 0;
    if (!lireFenetre(pile.sommet.ecran, &deplacable, &titre)) return 0;
    // The close box takes the last two columns of a title bar: the dialog deals with it.
    const int16_t marge = titre ? 2 : 0;
    const int16_t colonne = EVTCOLONNE();
    if (EVTLIGNE() != pile.sommet.titre || colonne < pile.sommet.gauche ||
        colonne > pile.sommet.droite - marge)
        return 0;
    if (!deplacable) return 2 + double_;

    const EcrEntree avant = pile.sommet;
    const int16_t hauteurContenu = avant.bas - avant.haut + 1;
    AFFZONEECRAN();
    // The title row stays on the screen, so that the window can be seen and grabbed again (on
    // some drivers the lowest pixel rows give a row one past the last).
    ECRDEPLACER(&pile.sommet.gauche, &pile.sommet.titre, &pile.sommet.droite, &pile.sommet.bas, 0,
                0, affEtat.colonnes - 1, affEtat.lignes - 1);
    ECRZONESOMMET();
    if (pile.sommet.gauche == avant.gauche && pile.sommet.titre == avant.titre)
        return 2 + double_;

    MONTRERCURSEURS(0);
    pile.sommet.haut = static_cast<uint8_t>(pile.sommet.bas - hauteurContenu + 1);
    const EcrEntree apres = pile.sommet;
    ECRDEPILER();
    ECREMPILER(&apres);
    ecrirePlace(apres.ecran, apres.gauche, apres.haut);
    ECRREAFF(apres.gauche, apres.titre, apres.droite, apres.bas);
    reaffDecouvert(avant, apres);
    ECRSOMMET();
    ECRZONESOMMET();
    MONTRERCURSEURS(1);
    return 1;
}

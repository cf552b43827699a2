// Closing the top window ("FER"): its screen is released and freed, its entry popped, and what
// it covered is redrawn from the stack; the window below becomes the active one.
#include "screens/screenfiles.h"

#include "mm/mm.h"
#include "screens/redraw.h"
#include "screens/windows.h"

int16_t ECRFERMER() {
    ECRCODEERREURPOSER(0);
    ECRSOMMET();
    EcrPile& pile = ECRPILE();
    const EcrEntree ferme = pile.sommet;
    if (ferme.ecran == 0 || pile.nombre <= pile.base) {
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
    ECRSOMMET();
    ECRZONESOMMET();
    ECRAFFTITRE(pile.sommet.ecran, 1, pile.sommet.fond);
    return 1;
}

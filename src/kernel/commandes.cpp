// The window commands "OUV", "FER", "CHG", "VEK" and their shared preparation: each ends the field
// edit, changes the window stack through the screen module and brings the exchange block up to
// date with the window then on top.
#include <initializer_list>

#include "base/base.h"
#include "kernel/dialog_interne.h"
#include "kernel/kernel.h"
#include "screens/screens.h"
#include "screens/windowops.h"

namespace {

// The window then on top goes into the exchange block; 0 when the operation succeeded, else the
// screen error code it left.
uint16_t cmdApresFenetre(bool reussi) {
    CHAMPECHANGE();
    CHAMPORIGINE();
    return reussi ? 0 : static_cast<uint16_t>(ECRCODEERREUR());
}

} // namespace

void CHAMPSPECIAUX() {
    SAISIEFIN();
    DLGETAT().objetAppuye = -1;
    for (const char* nom : {"$HEURE", "$DATE", "$JOUR"}) dlgRemplir(nom, "");
}

uint16_t CMDOUV(char* argument, char*) {
    CHAMPSPECIAUX();
    return cmdApresFenetre(ECROUVRIR(argument, 0, 1) == 1);
}

uint16_t CMDFER(char*, char*) {
    CHAMPSPECIAUX();
    const bool ferme = ECRFERMER() == 1;
    if (ferme) ECHANGE().commande_sortie[0] = '\0';
    return cmdApresFenetre(ferme);
}

uint16_t CMDCHG(char* argument, char*) {
    CHAMPSPECIAUX();
    const int16_t n = argument[0] == '*' ? -1 : NUMLIRE(argument);
    return cmdApresFenetre(ECRCHANGER(n, ECHANGE().io_indice) == 1);
}

uint16_t CMDVEK(char* argument, char*) {
    CHAMPSPECIAUX();
    const int16_t n = argument[0] == '\0' ? ECHANGE().io_indice : NUMLIRE(argument);
    // 2: the window was on top already, also a success.
    return cmdApresFenetre(ECRPREMIERPLAN(n) != 0);
}

// The dialog loop. Placeholder until the dialog lands: a dialog ends at once as if the user had
// pressed Escape, so that "DIA" always returns.
#include "base/base.h"
#include "kernel/kernel.h"

namespace {
DlgEtat etat;
}

DlgEtat& DLGETAT() { return etat; }
void DLGDIALOGUE() { CHNCOPIERBORNE(ECHANGE().commande_sortie, "VAL ECHAP"); }
int16_t DLGPAS(int16_t) { return 0; }
int16_t DLGSOURIS(int16_t, int16_t) { return -10; }
void DLGENFONCER(int16_t, int16_t, int16_t) {}
int16_t DLGPOINTER(int16_t, int16_t, int16_t, const char*, uint8_t, uint8_t, const char*, int16_t,
                   int16_t) {
    return -1;
}
int16_t DLGSUIVANT(int16_t, int16_t, int16_t, int16_t) { return -1; }
int16_t DLGRACCOURCI(int16_t, const char*, char* destination, int room) {
    if (destination != nullptr && room > 0) destination[0] = '\0';
    return -1;
}
uint16_t CMDSUR(char*, char*) { return 0; }
uint16_t CMDENC(char*, char*) { return 0; }

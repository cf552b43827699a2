// The field line editor. Placeholder until the editor lands: no field edit ever begins and no key
// is used.
#include "kernel/saisie.h"

namespace {
SaisieEtat etat;
}

SaisieEtat& SAISIEETAT() { return etat; }
void SAISIEDEBUT() {}
void SAISIEFIN() {}
void SAISIECURSEUR() {}
void SAISIETOUCHE(const char*, int16_t* utilise) {
    if (utilise != nullptr) *utilise = 0;
}
int16_t SAISIEPERMIS(uint8_t, const char*) { return 0; }
uint16_t CMDTOU(char*, char*) { return 0; }
uint16_t CMDFSU(char*, char*) { return 0; }

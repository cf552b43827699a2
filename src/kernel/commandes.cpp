// Window and system commands. Placeholder until they land: every command answers 0.
#include "kernel/kernel.h"

namespace {
int16_t texteSauve = 0;
}

int16_t& CMDTEXTESAUVE() { return texteSauve; }
void CHAMPSPECIAUX() {}
uint16_t CMDTEXTE() {
    NOYAU().interlude = true;
    return 0;
}
void CMDFINTEXTE() { NOYAU().interlude = false; }
uint16_t CMDOUV(char*, char*) { return 0; }
uint16_t CMDFER(char*, char*) { return 0; }
uint16_t CMDCHG(char*, char*) { return 0; }
uint16_t CMDVEK(char*, char*) { return 0; }
uint16_t CMDREA(char*, char*) { return 0; }
uint16_t CMDREP(char*, char*) { return 0; }
uint16_t CMDPAL(char*, char*) { return 0; }
uint16_t CMDLAN(char*, char*) { return 0; }
uint16_t CMDTXT(char*, char*) { return CMDTEXTE(); }
uint16_t CMDRAZ(char*, char*) { return 0; }
uint16_t CMDRCS(char*, char*) { return 0; }
uint16_t CMDBIP(char*, char*) { return 0; }
uint16_t CMDGRO(char*, char*) { return 0; }
uint16_t CMDOUT(char*, char*) { return 0; }
uint16_t CMDDAN(char*, char*) { return 0; }

// Named objects and the field value commands. Placeholder until they land: no object is found.
#include "kernel/champs.h"

void CHAMPNOM(char*, int16_t* n, int16_t* c) {
    if (n != nullptr) *n = 0;
    if (c != nullptr) *c = -1;
}
int16_t CHAMPTROUVER(const char*, int16_t, int16_t) { return -1; }
void CHAMPGROUPE(const char*, int16_t) {}
int16_t CHAMPVALEUR(int16_t, int16_t, int16_t, char* destination, size_t room) {
    if (destination != nullptr && room > 0) destination[0] = '\0';
    return 0;
}
int16_t CHAMPDESIGNER(int16_t, int16_t, char* destination, size_t room) {
    if (destination != nullptr && room > 0) destination[0] = '\0';
    return 0;
}
void CHAMPECHANGE() {}
void CHAMPORIGINE() {}
uint16_t CMDREM(char*, char*) { return 0; }
uint16_t CMDLEC(char*, char*) { return 0; }
uint16_t CMDCHA(char*, char*) { return 0; }
uint16_t CMDVAL(char*, char*) { return 0; }
uint16_t CMDACC(char*, char*) { return 0; }
uint16_t CMDCOL(char*, char*) { return 0; }
uint16_t CMDMON(char*, char*) { return 0; }
uint16_t CMDDES(char*, char*) { return 0; }

// Placeholder definitions until the memory manager lands: every operation fails.
#include "mm/mm.h"

// Operations that return a value give 0, the others do nothing, and these addresses stay null. The
// real sources define the same names, so a program can link only one of the two sets.
void* mmAdresses[VEK_MM_OBJETS];

int16_t MMINI(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, const char*) {
    return 0;
}
void MMFERMER() {}
int16_t mmdebut() { return 0; }
void mmfin() {}
int16_t mmuti(int16_t) { return 0; }
int16_t mmsto(int16_t) { return 0; }
int16_t mmmodif(int16_t) { return 0; }
int16_t mmcre(uint16_t, int16_t) { return 0; }
int16_t mmcons(int16_t, int16_t) { return 0; }
int16_t mmlib(int16_t) { return 0; }
int16_t mmrea(int16_t, uint16_t) { return 0; }
uint16_t mmtai(int16_t) { return 0; }
void mmopt(int16_t) {}
void mmrapport(int16_t) {}

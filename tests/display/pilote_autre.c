/* A video driver built for another layout of the video memory: it exports the driver's entries,
   but its attach answers 0. Its constructor and its entry leave marks in the environment. */
#include <stdint.h>
#include <stdlib.h>

__attribute__((constructor)) static void marquer(void) { setenv("VEK_AUTRE_PILOTE", "1", 1); }

__attribute__((visibility("default"))) int vekPiloteAttacher(void* memoire) {
    (void)memoire;
    return 0;
}

__attribute__((visibility("default"))) void vekPilote(uint16_t lettre, const uint16_t* mots,
                                                      uint16_t nombre) {
    (void)lettre;
    (void)mots;
    (void)nombre;
    setenv("VEK_AUTRE_PILOTE_APPELE", "1", 1);
}

/* A loadable module that is not a video driver (it lacks the driver's entries). Its constructor
   leaves a mark in the environment if its code ever runs. */
#include <stdlib.h>

__attribute__((constructor)) static void marquer(void) { setenv("VEK_AUTRE_CONSTRUIT", "1", 1); }

__attribute__((visibility("default"))) int vekPasUnPilote(void) { return 1; }

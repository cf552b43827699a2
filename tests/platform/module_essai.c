/* A module for the trusted-module tests: one exported function, one exported variable, and a
   constructor that leaves a mark in the environment when the module's code runs. */
#include <stdlib.h>

__attribute__((constructor)) static void marquer(void) { setenv("VEK_ESSAI_CONSTRUIT", "1", 1); }

__attribute__((visibility("default"))) int vekEssaiEntree(void) { return 42; }
__attribute__((visibility("default"))) int vekEssaiDonnee = 7;

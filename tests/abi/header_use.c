/* Compiled as C and as C++ in every standard the header supports, with every warning an error: an
 * application including vek.h sees no warning of its own. */
#include "vek/vek.h"

static VekEchange bloc;

int vek_header_use(void);
int vek_header_use(void) {
    return bloc.resultat == VEK_RES_FAIT && sizeof bloc == 348 ? VEK_RES_MOT_CLE_INCONNU : 0;
}

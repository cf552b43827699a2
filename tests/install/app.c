/* An application built against an installed kernel: linked to it, and loading it again by its
 * versioned name as a dlopen application does. Runs without any variable set. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <vek/vek.h>

static VekEchange bloc;
static VekTableInit table;

int main(void) {
    void* noyau = dlopen(VEK_NOYAU, RTLD_NOW | RTLD_LOCAL);
    if (noyau == NULL) {
        fprintf(stderr, "dlopen(%s): %s\n", VEK_NOYAU, dlerror());
        return 1;
    }
    /* The POSIX way to take a function from dlsym in ISO C. */
    void* symbole = dlsym(noyau, "VEKINITOVL");
    VekCmdEntree (*init)(VekEchange*, VekTableInit*) = NULL;
    memcpy(&init, &symbole, sizeof init);
    if (init != VEKINITOVL) {
        fprintf(stderr, "the loaded kernel is not the linked one\n");
        return 1;
    }
    VekCmdEntree vek = init(&bloc, &table);
    if (vek == NULL) {
        fprintf(stderr, "VEKINITOVL refused\n");
        return 1;
    }
    unsigned ini = vek("INI", NULL);
    unsigned ouv = vek("OUV VEKVOIR", NULL);
    unsigned inconnu = vek("XYZ", NULL);
    vek("FIN", NULL);
    printf("INI %u, OUV %u, XYZ %u\n", ini, ouv, inconnu);
    return ini == VEK_RES_FAIT && ouv == VEK_RES_FAIT && inconnu == VEK_RES_MOT_CLE_INCONNU &&
                   bloc.resultat == VEK_RES_FAIT
               ? 0
               : 1;
}

/* An application written only against vek.h: loads the kernel file, opens its form and runs
 * dialogs until the user leaves, sending the field movements and activations back to the kernel
 * for their default action, then reads the values. It prints every exit command it gets. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "vek/vek.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    void* noyau = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (noyau == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    typedef VekCmdEntree (*Init)(VekEchange*, VekTableInit*);
    Init init = (Init)dlsym(noyau, "VEKINITOVL");
    static VekEchange bloc;
    static VekTableInit table;
    VekCmdEntree vek = init != NULL ? init(&bloc, &table) : NULL;
    if (vek == NULL) return 1;
    if (vek("INI", NULL) != 0 || vek("OUV FICHE", NULL) != 0) return 1;
    printf("champ %s\n", bloc.champ_courant);
    for (int n = 0; n < 50; ++n) {
        vek("DIA", NULL);
        printf("DIA %s [%u] %s\n", bloc.commande_sortie, bloc.io_indice, bloc.touche_sortie);
        if (strcmp(bloc.commande_sortie, "VAL ECHAP") == 0) break;
        if (strncmp(bloc.commande_sortie, "CHA", 3) == 0 ||
            strncmp(bloc.commande_sortie, "VAL", 3) == 0) {
            char commande[sizeof bloc.commande_sortie];
            memcpy(commande, bloc.commande_sortie, sizeof commande);
            printf("  %s = %u, champ %s\n", commande, vek(commande, NULL), bloc.champ_courant);
        }
    }
    const char* noms[] = {"NOM", "VILLE", "OPT", "L"};
    for (int i = 0; i < 4; ++i) {
        char commande[16], valeur[81];
        snprintf(commande, sizeof commande, "LEC %s", noms[i]);
        valeur[0] = '\0';
        vek(commande, valeur);
        printf("%s = %s\n", noms[i], valeur);
    }
    vek("FIN", NULL);
    return 0;
}

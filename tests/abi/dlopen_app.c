/* An application in C: loads the kernel file, initialises it and sends command lines. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "vek/vek.h"

/* Failed checks are counted rather than ending the run, so one run reports several of them; main
   returns at once only where going on would use a null pointer. */
static int echecs = 0;

static void verifier(int condition, const char* quoi) {
    if (!condition) {
        fprintf(stderr, "FAILED: %s\n", quoi);
        ++echecs;
    }
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    /* RTLD_NOW makes an unresolved function fail here instead of at its first call. */
    void* noyau = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (noyau == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    typedef VekCmdEntree (*Init)(VekEchange*, VekTableInit*);
    Init init = (Init)dlsym(noyau, "VEKINITOVL");
    verifier(init != NULL, "VEKINITOVL exported");
    if (init == NULL) return 1;
    verifier(dlsym(noyau, "CMDENTREE") == NULL, "only the C entry points are exported");

    static VekEchange bloc;
    static VekTableInit table;
    VekCmdEntree entree = init(&bloc, &table);
    verifier(entree != NULL, "command entry returned");
    if (entree == NULL) return 1;
    /* The table is read as a plain array of 15 pointers, which relies on its entries lying side by
       side without gaps. */
    void** entrees = (void**)&table;
    for (int i = 0; i < 15; ++i) verifier(entrees[i] != NULL, "initialisation table entry set");

    const unsigned char* octets = (const unsigned char*)&bloc;
    struct {
        const char* ligne;
        unsigned resultat;
    } cas[] = {{"XYZ", 8}, {"", 0}, {" OUV X", 8}};
    for (int i = 0; i < 3; ++i) {
        unsigned r = entree(cas[i].ligne, NULL);
        /* The word is put together low byte first from its raw offset, without the header's field:
           bytes 8 and 0 give 8. */
        unsigned mot = octets[0x32] | (unsigned)octets[0x33] << 8;
        printf("'%s' -> %u (result word %u)\n", cas[i].ligne, r, mot);
        verifier(r == cas[i].resultat, "result code");
        verifier(mot == cas[i].resultat, "result word at offset 32h");
    }
    entree("FIN", NULL);
    return echecs ? 1 : 0;
}

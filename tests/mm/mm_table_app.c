/* An application in C that holds its own data in the MM through the initialisation table: a
 * dozen 9000-byte objects, each created in its own level, read back several times; the end
 * removes the swap file. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vek/vek.h"

/* i * 7 alone repeats every 256 bytes, so i >> 9 adds one at each 512-byte step: in object 0, byte
   0 is 0 and byte 512 is 1. A stretch read back from the wrong place in an object therefore
   differs. */
static unsigned char motif(int objet, int i) {
    return (unsigned char)(i * 7 + objet * 31 + (i >> 9));
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    char dossier[] = "/tmp/vekmmXXXXXX";
    if (mkdtemp(dossier) == NULL || chdir(dossier) != 0) return 2;
    /* The working directory has already changed, so a relative path in argv[1] would be resolved
       from the temporary one; pass an absolute path. */
    void* noyau = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (noyau == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    typedef VekCmdEntree (*Init)(VekEchange*, VekTableInit*);
    Init init = (Init)dlsym(noyau, "VEKINITOVL");
    static VekEchange bloc;
    static VekTableInit t;
    if (init == NULL || init(&bloc, &t) == NULL) return 1;

    int echecs = 0;
    t.mmrapport(1);
    if (t.MMINI((int16_t)60000, -30, 0, 1000, 30, 100, 100, "") != 1) {
        fprintf(stderr, "FAILED: MMINI\n");
        return 1;
    }
    struct stat s;
    if (stat("MM.TMP", &s) != 0) ++echecs, fprintf(stderr, "FAILED: MM.TMP created\n");
    int16_t objets[12];
    /* 12 * 9000 is 108000 bytes, more than a 16-bit size can express, so the objects cannot all
       stay in working memory at once. */
    for (int k = 0; k < 12; ++k) {
        t.mmdebut();
        objets[k] = t.mmcre(9000, (int16_t)(k % 4));
        if (objets[k] <= 0) {
            fprintf(stderr, "FAILED: mmcre %d\n", k);
            return 1;
        }
        unsigned char* p = (unsigned char*)t.adresses[objets[k]];
        for (int i = 0; i < 9000; ++i) p[i] = motif(k, i);
        t.mmfin();
    }
    for (int tour = 0; tour < 3; ++tour)
        for (int k = 0; k < 12; ++k) {
            t.mmdebut();
            if (t.mmuti(objets[k]) != 1) {
                fprintf(stderr, "FAILED: mmuti %d\n", k);
                return 1;
            }
            /* The address is read again after mmuti, since a reload or a move may have put the
               block elsewhere. */
            const unsigned char* p = (const unsigned char*)t.adresses[objets[k]];
            for (int i = 0; i < 9000; ++i)
                if (p[i] != motif(k, i)) {
                    fprintf(stderr, "FAILED: object %d byte %d\n", k, i);
                    ++echecs;
                    break;
                }
            t.mmfin();
        }
    t.MMFERMER();
    if (stat("MM.TMP", &s) == 0) ++echecs, fprintf(stderr, "FAILED: MM.TMP removed\n");
    /* rmdir removes only an empty directory, so the error log has to go first. */
    unlink("VEK.ERR");
    chdir("/");
    rmdir(dossier);
    printf("%s\n", echecs ? "FAILED" : "ok");
    return echecs ? 1 : 0;
}

/* Preloaded into the client file application by its tests: every write() to a file whose path
 * ends with $PANNE_FICHIER fails as on a full disk. Other files are written normally. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((visibility("default"))) ssize_t write(int fd, const void* octets, size_t n) {
    static ssize_t (*vrai)(int, const void*, size_t);
    if (vrai == NULL) vrai = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* suffixe = getenv("PANNE_FICHIER");
    if (suffixe != NULL && *suffixe != '\0' && fd > 2) {
        char lien[64], chemin[4096];
        snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
        ssize_t k = readlink(lien, chemin, sizeof chemin - 1);
        size_t s = strlen(suffixe);
        if (k >= (ssize_t)s && memcmp(chemin + k - s, suffixe, s) == 0) {
            errno = ENOSPC;
            return -1;
        }
    }
    return vrai(fd, octets, n);
}

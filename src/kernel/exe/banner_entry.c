/* The kernel file started directly: an executable shared object. The loader jumps here instead of
 * to a main program, before the library's own constructors and with an unaligned stack, so this
 * uses only constant data and raw write and _exit. */
#include <unistd.h>

#ifndef VEK_INTERP
#define VEK_INTERP "/lib64/ld-linux-x86-64.so.2"
#endif

/* The program interpreter that makes the shared object runnable. */
const char vek_interp[] __attribute__((section(".interp"), used)) = VEK_INTERP;

static const char kBanner[] = "\r\n"
                              "** NOYAU D'AFFICHAGE DE L'INTERFACE GRAPHIQUE VEK\r\n"
                              "*\r\n"
                              "*  Ce programme n'est pas ex\xc3\xa9"
                              "cutable directement.\r\n"
                              "*  Il est charg\xc3\xa9 automatiquement par les applications.\r\n"
                              "*\r\n"
                              "**\r\n"
                              "\r\n";

__attribute__((visibility("default"), noreturn, force_align_arg_pointer, used)) void
vek_banner_entry(void) {
    const char* p = kBanner;
    size_t left = sizeof kBanner - 1;
    while (left > 0) {
        ssize_t n = write(1, p, left);
        if (n <= 0) break;
        p += n;
        left -= (size_t)n;
    }
    _exit(0);
}

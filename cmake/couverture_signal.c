/* Coverage builds only. A program ended by SIGTERM (the browser tests end the programs they serve
 * that way) first writes the coverage counters of this shared object, then ends by the same
 * signal, as it would have. Each shared object keeps counters of its own, so each links this
 * file: the handlers chain in load order, and an object that is unloaded gives the signal back
 * to the handler it found. */
#include <signal.h>
#include <string.h>

extern void __gcov_dump(void);

static struct sigaction precedent;
static int installe;

static void vider(int signal) {
    __gcov_dump();
    if (precedent.sa_handler != SIG_DFL && precedent.sa_handler != SIG_IGN &&
        !(precedent.sa_flags & SA_SIGINFO)) {
        precedent.sa_handler(signal);
        return;
    }
    sigaction(SIGTERM, &precedent, NULL);
    raise(signal);
}

__attribute__((constructor)) static void installer(void) {
    struct sigaction a;
    memset(&a, 0, sizeof a);
    a.sa_handler = vider;
    sigemptyset(&a.sa_mask);
    /* A signal the program ignores stays ignored. */
    if (sigaction(SIGTERM, NULL, &precedent) != 0 || precedent.sa_handler == SIG_IGN) return;
    installe = sigaction(SIGTERM, &a, NULL) == 0;
}

__attribute__((destructor)) static void retirer(void) {
    if (installe) sigaction(SIGTERM, &precedent, NULL);
}

// Initialisation and termination of the kernel. Until the settings file, driver, MM and screen
// start-up are wired in, "INI" only marks the kernel initialised and switches the message log on.
#include "base/base.h"
#include "kernel/kernel.h"

uint16_t CMDINI(char*, char*) {
    NoyauEtat& n = NOYAU();
    MSGJOURNAL(1, "VEK.ERR");
    n.initialise = true;
    n.refuse = false;
    return 0;
}

uint16_t CMDFIN(char*, char*) {
    NoyauEtat& n = NOYAU();
    if (n.initialise) MSGJOURNAL(0, "");
    n.initialise = false;
    return 0;
}

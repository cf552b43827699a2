// The developer console and the state window. Placeholder until they land: the console opens
// nothing.
#include "kernel/console.h"

void CMDCONSOLE() {}
void CMDETAT() {}
void ECHSAUVER() {}
void ECHRESTAURER() {}

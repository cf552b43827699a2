// The dialog loop and the developer console. Until the dialog is built, a dialog ends at once as if
// the user had pressed Escape, so that "DIA" always returns.
#include "base/base.h"
#include "kernel/kernel.h"

void DLGDIALOGUE() { CHNCOPIERBORNE(ECHANGE().commande_sortie, "VAL ECHAP"); }

void CMDCONSOLE() {}

void CMDTXTFIN() { NOYAU().interlude = false; }

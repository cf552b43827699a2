// The command interpreter: keyword lookup under the folding, automatic "INI", argument splitting
// and folding, dispatch to the handlers and the result word.
#include "base/base.h"
#include "kernel/kernel.h"

namespace {

NoyauEtat etat;

} // namespace

NoyauEtat& NOYAU() { return etat; }

bool CMDCOMMENCEPAR(const char* commande, const char* motCle) {
    return CHNCOMPARERMAJN(commande, motCle, 3) == 0;
}

int16_t CMDCHERCHER(const char* commande) {
    for (int16_t k = 0; k < kCmdMotsCles; ++k)
        if (CMDCOMMENCEPAR(commande, CMDMOTCLENOM(k))) return k;
    return -1;
}

uint16_t CMDEXECUTER(const char* commande, char* donnees) {
    if (commande == nullptr) commande = "";
    if (etat.interlude) CMDFINTEXTE();
    if (CMDCOMMENCEPAR(commande, "DIA")) {
        DLGDIALOGUE();
        return 0;
    }
    return CMDMOTCLE(commande, donnees);
}

uint16_t CMDMOTCLE(const char* commande, char* donnees) {
    VekEchange& e = ECHANGE();
    e.resultat = 0;
    if (commande == nullptr || commande[0] == '\0') return 0;
    int16_t k = CMDCHERCHER(commande);
    if (k < 0) {
        e.resultat = 8;
        return 8;
    }
    // Its result is not looked at: a refused start ends the program at the next command.
    if (!etat.initialise && k != kCmdIndiceIni) CMDAIGUILLER(kCmdIndiceIni, "", nullptr);
    uint16_t fin = CHNSAUTER(commande, 0, kCmdFinMot);
    uint16_t debut = CHNSAUTER(commande, fin, kCmdSeparateurs);
    uint16_t resultat = CMDAIGUILLER(k, commande + debut, donnees);
    e.resultat = resultat;
    return resultat;
}

uint16_t CMDAIGUILLER(int16_t index, const char* argument, char* donnees) {
    if (index < 0 || index >= kCmdMotsCles || index == kCmdIndiceDia) return 0;
    // Longer arguments are cut to the room of the copy (81 characters).
    char copie[kCmdArgument];
    CHNCOPIERBORNE(copie, argument);
    if (index != kCmdIndiceTou) CHNMAJUSCULES(copie);
    return CMDGESTIONNAIRE(index)(copie, donnees);
}

// The system commands: redraw ("REA"), default directory ("REP"), palette ("PAL"), language
// ("LAN"), mouse and event queue reset ("RAZ"), the Enter mode of the dialog ("RCS") and the
// beeps ("BIP", "OUT", "DAN", "GRO").
#include <algorithm>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "kernel/kernel.h"
#include "screens/screens.h"

void CMDREAFFTOUT() {
    SAISIEFIN();
    ECRREAFF(0, 0, static_cast<int16_t>(affEtat.colonnes - 1),
             static_cast<int16_t>(affEtat.lignes - 1));
}

uint16_t CMDREA(char* argument, char*) {
    if (argument[0] == '\0') {
        CMDREAFFTOUT();
        return 0;
    }
    SAISIEFIN();
    // First column, first row, last column, last row; a missing number is 0.
    int16_t n[4] = {0, 0, 0, 0};
    CHNSEPARATEURS(" ,");
    uint16_t position = 0, fin = 0;
    for (int16_t& valeur : n) valeur = NUMLIRE(argument + CHNMOT(argument, &position, &fin));
    ECRREAFF(n[0], n[1], n[2], n[3]);
    return 0;
}

uint16_t CMDREP(char* argument, char*) {
    ECRREPERTOIRE(argument);
    return 0;
}

uint16_t CMDPAL(char* argument, char*) { return static_cast<uint16_t>(PALCHARGER(argument)); }

uint16_t CMDLAN(char* argument, char*) {
    VekEchange& e = ECHANGE();
    const int16_t v = argument[0] == '\0' ? e.io_indice : NUMLIRE(argument);
    // The exchange block holds the language number (index + 1) in one byte.
    const auto indice = static_cast<int16_t>(std::clamp(v - 1, 0, 254));
    if (indice == chaIndiceLangue) return 0;
    chaIndiceLangue = indice;
    e.langue = static_cast<uint8_t>(indice + 1);
    CMDREAFFTOUT();
    return 0;
}

uint16_t CMDRAZ(char* argument, char*) {
    if (argument[0] == '\0') {
        SOURISFIN();
        SOURISINIT();
    } else if (argument[0] == 'T') {
        EVTVIDER();
    }
    return 0;
}

uint16_t CMDRCS(char* argument, char*) {
    SAISIEFIN();
    switch (argument[0]) {
    case '1':
    case 'O':
        DLGETAT().entreeSaute = true;
        break;
    case '0':
    case 'N':
        DLGETAT().entreeSaute = false;
        break;
    default:
        break;
    }
    return 0;
}

// Also "OUT" and "DAN": sent back by the application, these exit commands of the dialog beep.
uint16_t CMDBIP(char*, char*) {
    BIPCOURT();
    return 0;
}
uint16_t CMDGRO(char*, char*) {
    BIPERREUR();
    return 0;
}

// The handler table of the keywords. Commands whose work is not built yet answer 0 and do nothing.
#include "kernel/kernel.h"

namespace {

uint16_t pasEncore(char*, char*) { return 0; }

CmdGestionnaire table[kCmdMotsCles] = {
    pasEncore, pasEncore, pasEncore, pasEncore, pasEncore, // OUV FER CHA VAL REM
    pasEncore, pasEncore, pasEncore, pasEncore, pasEncore, // LEC DIA SUR FSU OUT
    pasEncore, pasEncore, pasEncore, CMDINI,    CMDFIN,    // TOU BIP GRO INI FIN
    pasEncore, pasEncore, pasEncore, pasEncore, pasEncore, // REA RCS PAL DAN VEK
    pasEncore, pasEncore, pasEncore, pasEncore, pasEncore, // MON DES COL CHG ENC
    pasEncore, pasEncore, pasEncore, pasEncore, pasEncore, // REP ACC TXT LAN RAZ
};

} // namespace

CmdGestionnaire CMDGESTIONNAIRE(int16_t index) {
    return index >= 0 && index < kCmdMotsCles ? table[index] : pasEncore;
}

CmdGestionnaire CMDREMPLACER(int16_t index, CmdGestionnaire gestionnaire) {
    if (index < 0 || index >= kCmdMotsCles || gestionnaire == nullptr) return nullptr;
    CmdGestionnaire avant = table[index];
    table[index] = gestionnaire;
    return avant;
}

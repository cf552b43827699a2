// Placeholder until the disk error dialog lands: errors fail the call, nothing to repaint.
#include "diskerror/diskerror.h"

namespace {
bool repeindre = false;
}

uint8_t ERRDISQUE(uint8_t, uint8_t, uint16_t) { return 3; }
void ERRDISQUEREAFF() {}
bool ERRDISQUEREPEINDRE() { return repeindre; }
void ERRDISQUEPOSERDRAPEAU(bool leve) { repeindre = leve; }

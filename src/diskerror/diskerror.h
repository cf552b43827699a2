// The disk error handler: the French dialog that replaces the DOS critical-error prompt, and the
// repaint flag that the command entry and the dialog loop act upon afterwards.
#pragma once

#include <cstdint>

uint8_t ERRDISQUE(uint8_t ah, uint8_t al, uint16_t di);
// Repaints what the dialog covered (columns 5 to 75, rows 5 to 23) from the window stack.
void ERRDISQUEREAFF();
bool ERRDISQUEREPEINDRE(); // the repaint flag
void ERRDISQUEPOSERDRAPEAU(bool leve);

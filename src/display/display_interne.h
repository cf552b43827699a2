// Private to the display: helpers shared by the driver, the clip layer and the widgets.
#pragma once

#include <cstdint>

#include "display/display.h"

// A native address as the four argument words of a driver call, low word first.
inline void affMotsAdresse(uint16_t* mots, const void* adresse) {
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(adresse));
    for (int i = 0; i < 4; ++i) mots[i] = uint16_t(v >> (16 * i));
}

// An entry of the current colour table; 0 for an index outside the table.
uint8_t affCouleur(int indice);

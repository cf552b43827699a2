// Palettes: reading a .PAL file (its first 32 bytes are a palette record) and applying it, then
// redrawing the whole screen in the new colours.
#pragma once

#include <cstdint>

// 0 applied, 2 no palette file found, 13 no memory for reading it.
int16_t PALCHARGER(const char* nom);

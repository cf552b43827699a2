// Private to the display: the colour table lookup that the widgets share with the colour tables.
#pragma once

#include <cstdint>

#include "display/display.h"

// An entry of the current colour table; 0 for an index outside the table.
uint8_t affCouleur(int indice);

// Private to the display: lookups that the widgets share with the colour tables.
#pragma once

#include <cstdint>

#include "display/display.h"

// An entry of the current colour table; 0 for an index outside the table.
uint8_t affCouleur(int indice);

// The current driver's row in the per-driver tables; row 0 while the index names no driver.
inline int affPiloteCourant() {
    return affEtat.indice >= 0 && affEtat.indice < kAffPilotes ? affEtat.indice : 0;
}

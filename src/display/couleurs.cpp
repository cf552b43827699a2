// Colour tables: the initial table of each driver, the current one, palette records, the
// attribute rule, and the icon strip remembered with the table.
#include <cstring>

#include "display/display.h"
#include "display/display_interne.h"
#include "mm/mm.h"

// Entries 0-7 backgrounds, 8-15 foregrounds, 16-17 button text, 18-19 button face, 20 light and
// 21 dark relief, 22-29 frame fills, 30 the active title bar's attribute.
const uint8_t kAffTablesCouleurs[kAffPilotes][kAffTableCouleurs] = {
    {7, 3, 7,   7,   7,   7, 7, 0, 0, 0, 0, 0, 0, 0, 0,   7,
     0, 0, 0xB, 0xA, 0xF, 8, 7, 7, 7, 7, 7, 7, 7, 7, 0x1F},
    {7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 7, 7, 0, 7, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7},
    {7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 7, 7, 0, 7, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7},
    {7, 3, 7,   7,   7,   7, 7, 0, 0, 0, 0, 0, 0, 0, 0,   7,
     0, 0, 0xB, 0xA, 0xF, 8, 7, 7, 7, 7, 7, 7, 7, 7, 0x1F},
    {7, 3, 7,   7,   7,   7, 7, 0, 0, 0, 0, 0, 0, 0, 0,   7,
     0, 0, 0xB, 0xA, 0xF, 8, 7, 7, 7, 7, 7, 7, 7, 7, 0x1F},
    {},
    {},
};

uint8_t affTableCouleurs[kAffTableCouleurs] = {};
int16_t affIcones = 0;

uint8_t affCouleur(int indice) {
    return indice >= 0 && indice < kAffTableCouleurs ? affTableCouleurs[indice] : 0;
}

uint8_t AFFATTR(uint8_t avantPlan, uint8_t arrierePlan) {
    return uint8_t(affCouleur(arrierePlan) * 16 + affCouleur(8 + avantPlan));
}

int16_t AFFPALTAILLE() { return kAffPalette; }

void AFFPALETTE(const uint8_t* palette) {
    if (!palette) return;
    if (affEtat.indice >= kAffEga) affEtat.relief = palette[0];
    std::memcpy(affTableCouleurs, palette + 1, kAffTableCouleurs);
}

void AFFTABLECOUL(int16_t icones) {
    std::memcpy(affTableCouleurs, kAffTablesCouleurs[affPiloteCourant()], kAffTableCouleurs);
    affIcones = icones;
}

void AFFICONESFIN() {
    if (affIcones) mmlib(affIcones);
    affIcones = 0;
}

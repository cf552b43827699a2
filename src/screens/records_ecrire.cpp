// Object records: writes into a record of a usable screen through the offsets the decoder
// recorded, kept inside the record's fields.
#include "screens/records.h"

#include "base/base.h"
#include "mm/mm.h"

uint8_t* CHAADRESSE(int16_t ecran, int16_t position) {
    if (ecran <= 0 || ecran >= VEK_MM_OBJETS || position == -1) return nullptr;
    auto base = static_cast<uint8_t*>(mmAdresses[ecran]);
    if (!base) return nullptr;
    uint16_t p = static_cast<uint16_t>(position);
    if (p >= mmtai(ecran)) return nullptr;
    return base + p;
}

namespace {

// The record at that position and its field end, when the field [offset, offset + n) lies
// inside the record's fields and the record inside the screen.
uint8_t* champEcrivable(int16_t ecran, int16_t position, uint16_t offset, size_t n) {
    uint8_t* r = CHAADRESSE(ecran, position);
    if (!r || offset < kChaOffColonne) return nullptr;
    // Field end of the record, cut to the end of the screen.
    size_t reste = mmtai(ecran) - static_cast<uint16_t>(position);
    size_t longueur = reste < 3 ? 0 : CHAMOT(r + kChaOffLongueur);
    if (longueur > reste) longueur = reste;
    if (longueur < 2 || size_t(offset) + n > longueur - 2) return nullptr;
    return r;
}

} // namespace

int16_t CHAECRIREOCTET(int16_t ecran, int16_t position, uint16_t offset, uint8_t valeur) {
    uint8_t* r = champEcrivable(ecran, position, offset, 1);
    if (!r) return 0;
    r[offset] = valeur;
    mmmodif(ecran);
    return 1;
}

int16_t CHAECRIREMOT(int16_t ecran, int16_t position, uint16_t offset, uint16_t valeur) {
    uint8_t* r = champEcrivable(ecran, position, offset, 2);
    if (!r) return 0;
    CHAMOTPOSER(r + offset, valeur);
    mmmodif(ecran);
    return 1;
}

int16_t CHAECRIRETEXTE(int16_t ecran, int16_t position, uint16_t offset, uint16_t taille,
                       const char* texte) {
    if (taille == 0) return 0;
    uint8_t* r = champEcrivable(ecran, position, offset, taille);
    if (!r) return 0;
    CHNCOPIERBORNE(reinterpret_cast<char*>(r + offset), taille, texte);
    mmmodif(ecran);
    return 1;
}

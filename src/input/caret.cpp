// The drawing bracket and the caret: the pointer and the caret are hidden while anything is drawn,
// and the caret blinks from the event poll.
#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "platform/plat_mouse.h"

namespace {

struct Curseur {
    uint8_t mode = 0; // 0 insertion bar, other values a frame around the cells
    uint8_t clignote = 0;
    uint8_t premiereColonne = 0, derniereColonne = 0;
    uint8_t premiereLigne = 0, derniereLigne = 0;
    bool phase = false;      // the blink phase: on or off
    uint16_t debutPhase = 0; // low 16 bits of the tick count when the phase started
};
Curseur curseur;

// 0 shown, negative hidden (one per open bracket); starts hidden.
int16_t imbrication = -1;

} // namespace

void MONTRERCURSEURS(int16_t drapeau) {
    if (drapeau == 0) {
        if (SOURISPRESENTE()) plat::mouseShowPointer(false);
        --imbrication;
    } else {
        ++imbrication;
    }
    if (imbrication > 0) imbrication = 0;
    const int16_t visible = imbrication == 0 && curseur.phase ? 1 : 0;
    AFFCURSEUR(visible, curseur.mode, curseur.premiereColonne, curseur.derniereColonne,
               curseur.premiereLigne, curseur.derniereLigne);
    if (drapeau != 0 && SOURISPRESENTE()) plat::mouseShowPointer(true);
}

void CURSEURPLACE(int16_t mode, int16_t clignote, int16_t premiereColonne, int16_t derniereColonne,
                  int16_t premiereLigne, int16_t derniereLigne) {
    MONTRERCURSEURS(0);
    curseur.mode = static_cast<uint8_t>(mode);
    curseur.clignote = static_cast<uint8_t>(clignote);
    curseur.premiereColonne = static_cast<uint8_t>(premiereColonne);
    curseur.derniereColonne = static_cast<uint8_t>(derniereColonne);
    curseur.premiereLigne = static_cast<uint8_t>(premiereLigne);
    curseur.derniereLigne = static_cast<uint8_t>(derniereLigne);
    MONTRERCURSEURS(1);
}

void CURSEURRELANCE() {
    curseur.phase = true;
    curseur.debutPhase = TEMPSTOPS();
}

void curseurPasClignotement() {
    const uint16_t maintenant = TEMPSTOPS();
    if (static_cast<uint16_t>(maintenant - curseur.debutPhase) <= 8) return;
    curseur.debutPhase = maintenant;
    if (curseur.clignote) {
        MONTRERCURSEURS(0);
        curseur.phase = !curseur.phase;
        MONTRERCURSEURS(1);
    }
}

bool curseurClignote() { return curseur.clignote != 0; }
uint16_t curseurDebutPhase() { return curseur.debutPhase; }
int16_t CURSEURSIMBRICATION() { return imbrication; }
bool CURSEURPHASE() { return curseur.phase; }

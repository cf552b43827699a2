// The window stack: entries in an MM object of 400 bytes, the top copy, the window origin and the
// clip to the top window.
#include "screens/windows.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"

namespace {

// Only the header state lives here; the entries themselves sit in the MM object, so every read or
// write goes through pileOctets. pile.sommet is a copy that goes stale after a push, pop or write
// until ECRSOMMET reloads it.
EcrPile pile;
int16_t codeErreur = 0;

// The stack object's bytes, made usable in the caller's level. A stack that cannot be read is
// the end of the program: nothing could be drawn or closed any more.
uint8_t* pileOctets(const char* routine) {
    // The test for a positive number comes first, so that 0 or a negative number never indexes
    // mmAdresses. The caller must have called mmdebut and must finish with the pointer before its
    // mmfin.
    if (pile.objet <= 0 || !mmuti(pile.objet) || !mmAdresses[pile.objet]) {
        AFFFIN();
        char message[80];
        CHNCOPIERBORNE(message, routine);
        CHNAJOUTERBORNE(message, sizeof message, ": perdu la pile des fen\x88tres!");
        MSGATTENTE(message);
        ARRETFATAL(100);
    }
    return static_cast<uint8_t*>(mmAdresses[pile.objet]);
}

bool dansPile(int16_t index) { return index >= 0 && index < pile.nombre; }

} // namespace

EcrPile& ECRPILE() { return pile; }
int16_t ECRCODEERREUR() { return codeErreur; }
void ECRCODEERREURPOSER(int16_t code) { codeErreur = code; }

int16_t ECREMPILER(const EcrEntree* entree) {
    mmdebut();
    uint8_t* octets = pileOctets("ECREMPILER");
    int16_t resultat = 0;
    // A push at 50 entries would write at byte 400, just past the object, so it is refused and the
    // stack stays as it was.
    if (pile.nombre >= kEcrPileEntrees) {
        codeErreur = 12;
    } else {
        std::memcpy(octets + 8 * pile.nombre, entree, 8);
        mmmodif(pile.objet);
        pile.nombre++;
        resultat = 1;
    }
    mmfin();
    return resultat;
}

// Only the count falls: the entry's bytes and the top copy stay. ECRTIRER pops and then pushes the
// moved entry, which lands in the same slot.
int16_t ECRDEPILER() {
    if (pile.nombre <= 0) return 0;
    pile.nombre--;
    return 1;
}

int16_t ECRLIREPILE(int16_t index, EcrEntree* destination) {
    if (!dansPile(index)) return 0;
    mmdebut();
    const uint8_t* octets = pileOctets("ECRLIREPILE");
    std::memcpy(destination, octets + 8 * index, 8);
    mmfin();
    return 1;
}

int16_t ECRECRIREPILE(int16_t index, const EcrEntree* entree) {
    if (!dansPile(index)) return 0;
    mmdebut();
    uint8_t* octets = pileOctets("ECRLIREPILE");
    std::memcpy(octets + 8 * index, entree, 8);
    mmmodif(pile.objet);
    mmfin();
    return 1;
}

int16_t ECRRETIRERPILE(int16_t index) {
    if (!dansPile(index)) return 0;
    if (index + 1 < pile.nombre) {
        // The entries above move down by one, in one move of the stack's bytes.
        mmdebut();
        uint8_t* octets = pileOctets("ECRLIREPILE");
        // The ranges overlap, hence memmove. With 5 entries and index 1, the 24 bytes at offset 16
        // move to offset 8.
        std::memmove(octets + 8 * index, octets + 8 * (index + 1),
                     static_cast<size_t>(8 * (pile.nombre - 1 - index)));
        mmmodif(pile.objet);
        mmfin();
    }
    pile.nombre--;
    return 1;
}

// On an empty stack the index is -1 and the read is refused, so the previous top copy remains and
// the origin is set from it again.
void ECRSOMMET() {
    ECRLIREPILE(pile.nombre - 1, &pile.sommet);
    ECRORIGINE();
    pile.fondSommet = pile.sommet.fond;
}

void ECRORIGINE() {
    affOrigine.gauche = pile.sommet.gauche;
    affOrigine.titre = pile.sommet.titre;
    affOrigine.premiere = pile.sommet.haut;
    affOrigine.droite = pile.sommet.droite;
    affOrigine.derniere = pile.sommet.bas;
}

// No usage level is opened around mmuti, so the screen is made usable in the caller's level. The
// top copy and the origin are reloaded on the way.
int16_t ECRSOMMETUTI() {
    ECRSOMMET();
    int16_t ecran = pile.sommet.ecran;
    if (ecran != 0 && mmuti(ecran)) return ecran;
    return 0;
}

int16_t ECRFENETREPOINT(int16_t colonne, int16_t ligne) {
    int16_t trouve = -1;
    mmdebut();
    const uint8_t* octets = pileOctets("ECRLIREPILE");
    // The scan runs from bottom to top without stopping, so the last match, the topmost window,
    // wins.
    for (int16_t i = 0; i < pile.nombre; i++) {
        EcrEntree e;
        std::memcpy(&e, octets + 8 * i, 8);
        if (e.gauche <= colonne && colonne <= e.droite && e.titre <= ligne && ligne <= e.bas)
            trouve = i;
    }
    mmfin();
    // With a base of 2, a hit on entry 1 gives -1, although that window is the topmost at the
    // cell.
    return trouve < pile.base ? -1 : trouve;
}

int16_t ECRFENETREOBJ(int16_t index) {
    EcrEntree e;
    if (!ECRLIREPILE(index, &e)) return -1;
    return e.ecran;
}

int16_t ECRINDICEOBJ(int16_t ecran) {
    int16_t trouve = -1;
    mmdebut();
    const uint8_t* octets = pileOctets("ECRLIREPILE");
    for (int16_t i = 0; i < pile.nombre && trouve < 0; i++) {
        EcrEntree e;
        std::memcpy(&e, octets + 8 * i, 8);
        if (e.ecran == ecran) trouve = i;
    }
    mmfin();
    return trouve;
}

// AFFZONE takes both columns first, then both rows. The rectangle comes from the top copy, which
// must be up to date.
void ECRZONESOMMET() {
    AFFZONE(pile.sommet.gauche, pile.sommet.droite, pile.sommet.titre, pile.sommet.bas);
}

void ECRBASE() {
    pile.base = pile.nombre;
    // Entry 0, the desktop, is skipped. The limit of 200 keeps the index inside protege, and flags
    // set by an earlier call are left set.
    for (int16_t i = 1; i < pile.nombre; i++) {
        EcrEntree e{};
        if (ECRLIREPILE(i, &e) && e.ecran > 0 && e.ecran <= 200) pile.protege[e.ecran] = true;
    }
}

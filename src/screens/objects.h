// Objects of a screen: walking the records both ways, searching them by type, name, access
// state, shortcut key or screen cell, drawing one object in the current window, the rows of lists
// and the current field of a screen.
//
// Record positions are 16-bit offsets in the screen, read as unsigned; -1 (FFFFh) is none. Every
// routine works on a screen the caller made usable (mmuti), except where it says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// What a search looks for; the defaults match every record.
struct ChaCriteres {
    uint8_t interactifs = 0;      // only objects that take the focus
    const char* nom = nullptr;    // exact name, or none
    uint8_t type = 0;             // type letter, 0 for any
    uint8_t etatMax = 0xFF;       // highest access state 0, 1 or 2; FFh for any
    const char* touche = nullptr; // shortcut key name, or none
    int16_t colonne = -1;         // screen cell, column -1 for none
    int16_t ligne = 0;
};

// ---- Walking ------------------------------------------------------------------------------------
int16_t CHASUIVANT(int16_t ecran, int16_t position);
int16_t CHAPRECEDENT(int16_t ecran, int16_t position);
int16_t CHADERNIER(int16_t ecran);
int16_t CHATYPE(int16_t ecran, uint8_t type);

// ---- Searching
// -------------------------------------------------------------------------------------
int16_t CHATEST(const void* enregistrement, const ChaCriteres& criteres);
int16_t CHACHERCHER(int16_t ecran, int16_t debut, const ChaCriteres& criteres);
int16_t CHACHERCHERARR(int16_t ecran, int16_t debut, const ChaCriteres& criteres);

// ---- Drawing ------------------------------------------------------------------------------------
// Draws the object relative to the current window origin; pictures and zones are drawn by ECRAFFBM.
void CHAAFF(const void* enregistrement, uint8_t fond);
// The absolute cells (for the current window origin) that the drawing of a record can reach, read
// from its frame words without decoding it: pixels outside them are never touched. Not bounded
// when they cannot be bounded that way (the object may draw anywhere); the rectangle is empty
// (c1 < c0) when the record draws nothing. 'reste' is the number of bytes readable from the
// record. Eight bytes, handed back in a register.
struct ChaCellules {
    static constexpr int16_t kPartout = INT16_MIN; // c0 of a record that is not bounded
    int16_t c0 = kPartout, r0 = 0, c1 = -1, r1 = -1;
    bool bornee() const { return c0 != kPartout; }
};
ChaCellules CHACELLULES(const uint8_t* enregistrement, size_t reste);

// ---- Lists --------------------------------------------------------------------------------------
// Content object of a list of width w and n rows: n rows of w + 2 bytes, byte 0 the row's
// foreground index (FFh: the list's default), then the row text, NUL-terminated, in w + 1 bytes.
constexpr uint8_t kChaLigneDefaut = 0xFF;

// Draws one row (or all, -1) of the list in the current object view.
void CHAAFFLISTE(int16_t ligne);
void CHALISTECREER(int16_t ecran, int16_t position);
void CHAAFFLIGNE(int16_t ecran, int16_t position, int16_t ligne);
void CHAECRLIGNE(int16_t ecran, int16_t position, int16_t ligne, const char* texte);
// Destination of 'room' bytes; the row text is cut to it.
void CHALIRELIGNE(int16_t ecran, int16_t position, int16_t ligne, char* destination, size_t room);
template <size_t N>
void CHALIRELIGNE(int16_t ecran, int16_t position, int16_t ligne, char (&destination)[N]) {
    CHALIRELIGNE(ecran, position, ligne, destination, N);
}
void CHACOULIGNE(int16_t ecran, int16_t position, int16_t ligne, uint8_t couleur);
// Direction -1 moves the rows up, any other value down; nothing is redrawn.
void CHADEFILER(int16_t ecran, int16_t position, int16_t sens);

// ---- Current field ------------------------------------------------------------------------------
int16_t CHAMPCOURANT(int16_t ecran);
void CHAMPFIXER(int16_t ecran, int16_t position);

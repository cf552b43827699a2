// The window stack: the desktop at the bottom, one entry per open window above it, the top
// window active. Kept in an MM object of 50 entries; its top entry gives the window origin used
// by every widget and the clip window of all drawing.
#pragma once

#include <cstddef>
#include <cstdint>

// One window entry, exactly as stored in the stack object (8 bytes, absolute cells).
#pragma pack(push, 1)
struct EcrEntree {
    int16_t ecran;  // screen object number, 0 for the desktop
    uint8_t gauche; // left column
    uint8_t titre;  // title row (the first content row when the window has no title)
    uint8_t haut;   // first content row
    uint8_t droite; // right column
    uint8_t bas;    // last row
    uint8_t fond;   // background index of the window
};
#pragma pack(pop)
static_assert(sizeof(EcrEntree) == 8);
static_assert(offsetof(EcrEntree, gauche) == 2 && offsetof(EcrEntree, titre) == 3 &&
              offsetof(EcrEntree, haut) == 4 && offsetof(EcrEntree, droite) == 5 &&
              offsetof(EcrEntree, bas) == 6 && offsetof(EcrEntree, fond) == 7);

constexpr int kEcrPileEntrees = 50;
constexpr int kEcrPileTaille = kEcrPileEntrees * 8; // 400 bytes

// The module's stack state, shared with the window operations.
struct EcrPile {
    int16_t objet = 0;      // MM object of the stack, 0 before ECRINIT and after ECRFIN
    int16_t nombre = 0;     // entries on the stack (0 ... 50)
    int16_t base = 0;       // protected bottom entries
    EcrEntree sommet{};     // top copy (during a redraw: the window being redrawn)
    uint8_t fondSommet = 0; // background index of the top window, for the dialog and commands
    // Screens that ECRBASE protected: they stay unclosable when brought forward above the base.
    bool protege[201] = {};
};
EcrPile& ECRPILE();

// Entry operations; each opens and closes its own MM usage level.
int16_t ECREMPILER(const EcrEntree* entree); // 1, or 0 when full (error code 12)
int16_t ECRDEPILER();                        // 1, or 0 when empty
int16_t ECRLIREPILE(int16_t index, EcrEntree* destination);
int16_t ECRECRIREPILE(int16_t index, const EcrEntree* entree);
int16_t ECRRETIRERPILE(int16_t index);
// Top copy = top entry; window origin from it; its background kept apart.
void ECRSOMMET();
// Window origin (display layer) = geometry of the top copy.
void ECRORIGINE();
// The top window's screen when not 0 and usable, else 0.
int16_t ECRSOMMETUTI();
// Topmost window containing the cell, -1 when none or below the stack base.
int16_t ECRFENETREPOINT(int16_t colonne, int16_t ligne);
// Screen object of entry index, -1 when out of range.
int16_t ECRFENETREOBJ(int16_t index);
// Lowest entry showing that screen, -1 when none.
int16_t ECRINDICEOBJ(int16_t ecran);
// Clip window = the top window's rectangle, title row included.
void ECRZONESOMMET();
// Stack base = stack count.
void ECRBASE();

// Screen error code shared by the screen functions: 0 none, 1 screen file not found or of a bad
// size, 10 nothing to close / window not found, 12 window stack full, 13 screen not usable,
// 20 not enough memory.
int16_t ECRCODEERREUR();
void ECRCODEERREURPOSER(int16_t code);

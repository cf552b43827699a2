// Input: the keyboard with its key names, the mouse event queue with double clicks and
// auto-repeat, the event poll, the blinking caret and the drawing bracket that hides the mouse
// pointer and the caret while anything is drawn.
#pragma once

#include <cstdint>

#include "platform/plat_mouse.h"

// ---- Keyboard ----------------------------------------------------------------------------------

// Room of a key name: at most 5 characters and the NUL.
constexpr int kClavNom = 6;

// Writes the name of a key code (scan code high, character low) into 'destination' (6 bytes);
// the empty name for a key that has none.
void CLAVNOM(uint16_t code, char* destination);
// 0 when no key is waiting, otherwise the code of the waiting key, which stays in the buffer.
uint16_t CLAVDISPO();
// Takes the next key (waiting for one if necessary), keeps its code and name as the last key and
// copies the name to 'destination' (6 bytes) when it is not null.
void CLAVLIRE(char* destination);
// 1 when the last key's name equals 'nom' exactly (case-sensitive), else 0.
int16_t CLAVEST(const char* nom);
// The last key read by CLAVLIRE: its code and its name (the dialog loop reads the name directly).
uint16_t CLAVDERNIERCODE();
const char* CLAVDERNIERNOM();

// ---- Mouse events ------------------------------------------------------------------------------

// One mouse event as the handler records it; 11 bytes.
#pragma pack(push, 1)
struct EvtEnregistrement {
    uint8_t genre;   // 'S' a mouse event, 'X' the placeholder queued at installation
    uint32_t tops;   // BIOS tick count when the event was recorded
    uint8_t boutons; // bit 0 left, bit 1 right
    uint8_t
        masque; // bit 0 moved, 1 left pressed, 2 left released, 3 right pressed, 4 right released
    int16_t x;  // pointer position in pixels
    int16_t y;
};
#pragma pack(pop)
static_assert(sizeof(EvtEnregistrement) == 11);

// The ring of events: 100 slots, so at most 99 events wait.
constexpr int kEvtFile = 100;

// Condition mask bits of an event (those the mouse driver gives) and its button bits.
enum : uint8_t {
    kEvtBougee = plat::kMouseMoved,
    kEvtGaucheAppui = plat::kMouseLeftDown,
    kEvtGaucheRelache = plat::kMouseLeftUp,
    kEvtDroitAppui = plat::kMouseRightDown,
    kEvtDroitRelache = plat::kMouseRightUp,
};
enum : uint8_t { kBoutonGauche = 0x01, kBoutonDroit = 0x02 };

// Results of EVTLIRE.
enum : int16_t {
    kEvtRien = 0,       // nothing (or a mouse event of no interest, consumed)
    kEvtTouche = 1,     // a key is waiting: read it with CLAVLIRE
    kEvtAppui = 2,      // left button pressed (EVTDOUBLE tells a double click)
    kEvtRepetition = 3, // left button still held: auto-repeat
    kEvtGlisse = 4,     // pointer moved with only the left button held
    kEvtRelache = 5,    // left button released
};

// Installs the mouse (nothing when already installed): empties the queue, registers the event
// handler with the mouse driver, resets the click state.
void SOURISINIT();
// Removes it (nothing when not installed).
void SOURISFIN();
// Empties the event queue.
void EVTVIDER();
// One poll: a step of caret blinking, then one event code (table above). A poll that follows a
// poll with nothing new to report (nothing, or only the key it reported already and nobody has
// read since) first sleeps until input arrives or a tick that matters comes.
int16_t EVTLIRE();
// The code returned by the last EVTLIRE (0 after installation).
int16_t EVTDERNIER();
// The current event (the record read last): pointer position in pixels, in cells (using the
// screen geometry of the loaded driver), button state, condition mask.
int16_t EVTX();
int16_t EVTY();
int16_t EVTCOLONNE();
int16_t EVTLIGNE();
uint8_t EVTBOUTONS();
uint8_t EVTMASQUE();
// 1 when the last left press completed a double click, else 0.
int16_t EVTDOUBLE();

// The event handler the mouse driver calls: queues one record (dropping repeated button-less
// movements; a full queue loses the event). Backends reach it through plat::mouseEvent.
void SOURISGESTIONNAIRE(uint16_t conditions, uint16_t boutons, int16_t x, int16_t y);

// ---- Drawing bracket and caret -----------------------------------------------------------------

// Flag 0 before drawing hides the mouse pointer and the caret; flag 1 after drawing shows them
// again. Calls nest; the nesting count starts at -1 (hidden).
void MONTRERCURSEURS(int16_t drapeau);
// Moves or reshapes the caret: mode 0 an insertion bar at (first column, first row), any other
// mode a frame around the cells; blink flag 0 stops the blinking.
void CURSEURPLACE(int16_t mode, int16_t clignote, int16_t premiereColonne, int16_t derniereColonne,
                  int16_t premiereLigne, int16_t derniereLigne);
// Starts a new blink phase with the caret on (shown at the next drawing bracket).
void CURSEURRELANCE();

// ---- Inspection (the console's state window and tests) -----------------------------------------

// Events waiting in the queue (0 to 99).
int16_t EVTNOMBRE();
// The auto-repeat counter of the held left button.
int16_t EVTREPETITIONS();
// The nesting count of the drawing bracket (0 shown, negative hidden).
int16_t CURSEURSIMBRICATION();
// The blink phase of the caret (on: shown whenever no bracket is open).
bool CURSEURPHASE();
// Whether a mouse was found at installation, and whether it is installed.
bool SOURISPRESENTE();
bool SOURISINSTALLEE();
// Tests: switch the sleep of idle polls off (on by default), so that a poll never waits and never
// ends the program when no input can come.
void EVTATTENTE(bool active);

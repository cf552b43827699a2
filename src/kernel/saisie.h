// The field line editor: the field edit on the top window's current field, the caret or focus
// frame, and the keys typed into entry fields ("TOU", "FSU").
#pragma once

#include <cstdint>

// The field edit's state; one instance, reset by assignment ("INI").
struct SaisieEtat {
    bool enCours = false;   // a field edit is in progress
    int16_t champ = -1;     // record position of the edited entry field in the top screen; -1 none
    int16_t curseur = 0;    // caret index in the edited text, 0 = before the first character
    uint8_t alignement = 0; // bits 3-4 of the edited field's style byte
    int16_t decalage = 0;   // alignment shift: columns before the text's first character
    char touche[100] = {};  // the key name being processed (shared with the developer console)
};
SaisieEtat& SAISIEETAT();

void SAISIEDEBUT();
void SAISIEFIN();
// Places the caret or the focus frame for the object in the current object view.
void SAISIECURSEUR();
// Applies one key name to the edited field; 'utilise' receives the key actions carried out.
void SAISIETOUCHE(const char* touche, int16_t* utilise);
// 1 when the class text accepts the character, else 0.
int16_t SAISIEPERMIS(uint8_t caractere, const char* classe);

// ---- The editor's core: one key applied to a copy of a field's text; no record, no MM, no
// drawing.

// Longest text the editor works on: the whole content an object view holds, also in a field
// wider than the screen (a key there must not cut the text beyond what is shown).
constexpr int16_t kSaisiePlaceMax = 567;

// One field's text as the editor sees it.
struct SaisieTexte {
    char texte[kSaisiePlaceMax + 1] = {}; // the field's text
    int16_t curseur = 0;                  // caret index, 0 = before the first character
    int16_t place = 0;                    // room: the width, less 2 when the field is framed
};

// What a field format lets the editor do with a key.
struct SaisieRegle {
    char classe[8] = "~";    // character class text (E0h: every letter, A4h: every digit)
    bool date = false;       // overwrite; the caret skips "/" and stops at 8
    bool majuscules = false; // keys folded to capitals before use
    bool verrou = false;     // a format the editor does not know: its text is never changed
};
SaisieRegle saisieRegle(const uint8_t* format);

// What one key did: key actions carried out (0: not used), text changed, a short beep due.
struct SaisieEffet {
    int16_t actions = 0;
    bool modifie = false;
    bool bip = false;
};
// Applies one key name ("_a", "BS", "^BS", "HOME" ...); the caret ends inside the text.
SaisieEffet saisieAppliquer(SaisieTexte& t, const char* touche, const SaisieRegle& regle);

uint16_t CMDTOU(char* argument, char* donnees);
uint16_t CMDFSU(char* argument, char* donnees);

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

uint16_t CMDTOU(char* argument, char* donnees);
uint16_t CMDFSU(char* argument, char* donnees);

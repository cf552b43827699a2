// Inside the dialog loop: what a step decides before it draws anything, shared by the key and
// mouse halves of the step and by the tests.
#pragma once

#include <cstdint>

// Positions of DLGENFONCER besides record positions: the close box; and, in a decision, no
// feedback at all.
constexpr int16_t kDlgCaseFermeture = -2;
constexpr int16_t kDlgSansRetour = -3;

// The meaning of one event: the exit command, IO_INDICE and the object that shows press feedback.
struct DlgDecision {
    char sortie[50] = {};            // exit command; empty: the dialog goes on
    int16_t indice = -1;             // IO_INDICE to write; -1: unchanged
    int16_t retour = kDlgSansRetour; // object to press for feedback, or kDlgCaseFermeture
};

// What a step knows about the top window when the event comes.
struct DlgContexte {
    int16_t ecran = 0;    // top screen, usable; 0 when none
    int16_t courant = -1; // current field; -1 when none
};

// What a key means in the top window; reads records and the field edit, draws nothing.
DlgDecision dlgDecisionTouche(const DlgContexte& x, const char* touche);
// What a mouse press that DLGSOURIS answered with r (>= -2) means, the pointer at that cell.
DlgDecision dlgDecisionSouris(const DlgContexte& x, int16_t r, int16_t colonne, int16_t ligne);

// Writes the keyword ("CHA " or "VAL ", four characters; by default "CHA " for an entry field
// and "VAL " for other objects) and name[.n] of the object at that position into the exit
// command; answers n (0 when the name is unique).
int16_t dlgDesigner(int16_t ecran, int16_t position, char* sortie, const char* motCle = nullptr);
// Whether the exit command places the caret in the focused field ("CHA name:column").
bool dlgPlaceCurseur(const char* sortie);
// "REM" of a clock object ("$HEURE", "$DATE", "$JOUR"), called directly so that the result word
// is not touched.
void dlgRemplir(const char* nom, const char* valeur);

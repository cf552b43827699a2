// The dialog loop: dialog steps on the top window, their exit commands, press feedback, and the
// single-step commands "SUR" and "ENC".
#pragma once

#include <cstdint>

// The dialog's state between steps and between commands; one instance.
struct DlgEtat {
    bool pointeurMontre = false; // one MONTRERCURSEURS(1) of the dialog not matched yet
    int16_t objetAppuye = -1;    // record under the last left press; -1: none
    bool entreeSaute = true;     // Enter steps over buttons and zones; "RCS" changes it
    char heureMontree[9] = {};   // last text written into "$HEURE"; emptied by a field edit
    char dateMontree[9] = {};    // last text written into "$DATE"
    int16_t ligneRetour = 0;     // screen row of a list's press feedback
};
DlgEtat& DLGETAT();

// One complete dialog ("DIA"): steps until one produces an exit command.
void DLGDIALOGUE();
// One step: mode 0 polls a new event, mode 1 works on the last event again. Answers 0.
int16_t DLGPAS(int16_t mode);
int16_t DLGSOURIS(int16_t ecran, int16_t evenement);
void DLGENFONCER(int16_t ecran, int16_t position, int16_t allume);
int16_t DLGPOINTER(int16_t sens, int16_t ecran, int16_t debut, const char* nom, uint8_t type,
                   uint8_t etatMax, const char* touche, int16_t colonne, int16_t ligne);
int16_t DLGSUIVANT(int16_t arriere, int16_t ecran, int16_t debut, int16_t sauter);
// Writes "CHA "/"VAL " + name[.n] into the destination of 'room' bytes.
int16_t DLGRACCOURCI(int16_t ecran, const char* touche, char* destination, int room);

uint16_t CMDSUR(char* argument, char* donnees);
uint16_t CMDENC(char* argument, char* donnees);

// Window and system commands: open, close, replace and bring forward windows, redraw, default
// directory, palette, language, the text interlude, mouse reset, Enter mode and the beeps.
#pragma once

#include <cstdint>

// The preparation shared by the window commands: field edit ended, pressed object forgotten,
// clock objects emptied.
void CHAMPSPECIAUX();
// Start ("TXT") and end (before the next command) of a text interlude.
uint16_t CMDTEXTE();
void CMDFINTEXTE();
// MM object of the text screen saved at the end of the last interlude; 0 when none.
int16_t& CMDTEXTESAUVE();
// Redraws the whole screen, as "REA" without argument (ends the field edit).
void CMDREAFFTOUT();

uint16_t CMDOUV(char* argument, char* donnees);
uint16_t CMDFER(char* argument, char* donnees);
uint16_t CMDCHG(char* argument, char* donnees);
uint16_t CMDVEK(char* argument, char* donnees);
uint16_t CMDREA(char* argument, char* donnees);
uint16_t CMDREP(char* argument, char* donnees);
uint16_t CMDPAL(char* argument, char* donnees);
uint16_t CMDLAN(char* argument, char* donnees);
uint16_t CMDTXT(char* argument, char* donnees);
uint16_t CMDRAZ(char* argument, char* donnees);
uint16_t CMDRCS(char* argument, char* donnees);
// "BIP", and also "OUT" and "DAN".
uint16_t CMDBIP(char* argument, char* donnees);
uint16_t CMDGRO(char* argument, char* donnees);

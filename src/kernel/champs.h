// Named objects of the top window and their values: designations, the field value commands
// ("REM", "LEC", "CHA", "VAL", "ACC", "COL", "MON", "DES") and the exchange block's view of the
// current field.
#pragma once

#include <cstddef>
#include <cstdint>

// Splits a designation "name[.n][:c]" in place: the name is cut at the first "." or ":"; n is 0
// without "." (IO_INDICE for a "." with no number or 0), c is -1 without ":".
void CHAMPNOM(char* texte, int16_t* n, int16_t* c);
// The n-th interactive object (n = 0 counts as 1) of that name, decoded; -1 when none.
int16_t CHAMPTROUVER(const char* nom, int16_t n, int16_t ecran);
// Unchecks and redraws every interactive object of that name.
void CHAMPGROUPE(const char* nom, int16_t ecran);
// The object's value (a list's row 'ligne', -1 for the highlighted row number) into the
// destination of 'room' bytes, always terminated: 1, or 0 when the object has no value.
int16_t CHAMPVALEUR(int16_t ecran, int16_t position, int16_t ligne, char* destination,
                    size_t room);
// Writes name[.n] into the destination of 'room' bytes; answers n, or 0 when the name is unique.
// A designation that does not fit whole is not written (the destination is left empty): cut, it
// could name another object. The object at 'position' is left decoded.
int16_t CHAMPDESIGNER(int16_t ecran, int16_t position, char* destination, size_t room);
// Brings CHAMP_COURANT, INDICE_COURANT and CONTENU_CHAMP up to date with the top window.
void CHAMPECHANGE();
// Writes the top window's origin into the exchange block.
void CHAMPORIGINE();

uint16_t CMDREM(char* argument, char* donnees);
uint16_t CMDLEC(char* argument, char* donnees);
uint16_t CMDCHA(char* argument, char* donnees);
uint16_t CMDVAL(char* argument, char* donnees);
uint16_t CMDACC(char* argument, char* donnees);
uint16_t CMDCOL(char* argument, char* donnees);
uint16_t CMDMON(char* argument, char* donnees);
uint16_t CMDDES(char* argument, char* donnees);

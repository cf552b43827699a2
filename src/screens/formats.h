// Field formats of entry fields: the shown form of a text (normalised number, date with slashes,
// folded text) and the application's form (date without slashes, normalised number, text as is).
#pragma once

#include <cstdint>

// Field format bytes: type letter, flags, integer digits, decimals.
enum : uint8_t {
    kFmtDate = 'D',
    kFmtNombre = 'N',
    kFmtTexte = 'T',
};
constexpr int kFmtOctets = 4;

// Both work in place; the buffer holds at least width + 1 bytes. An unknown type letter shows a
// message and leaves the text as it is (for CHAFMTAFF, cut to the width).
void CHAFMTAFF(char* texte, const uint8_t* format, int16_t largeur);
void CHAFMTAPP(char* texte, const uint8_t* format, int16_t largeur);

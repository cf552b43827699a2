// Bitmaps: the default directory and file name completion shared with screen files, the .PMP
// file format, the directory of bitmap names in use with one MM object per bitmap, and the
// drawing of pictures and zones.
#pragma once

#include <cstddef>
#include <cstdint>

// Header of a .PMP bitmap file (little-endian), followed by the pixel rows bottom row first:
// each row is 'octetsLigne' bytes (one plane) or four plane rows of that size (four planes).
#pragma pack(push, 1)
struct PmpEntete {
    uint16_t inutilise;   // not read
    uint16_t octetsLigne; // bytes per plane row, 8 pixels per byte
    uint16_t hauteur;     // pixel rows
    uint16_t plans;       // 1: one bit per pixel; anything else: four planes
};
#pragma pack(pop)
static_assert(sizeof(PmpEntete) == 8);

constexpr uint16_t kPmpTailleMax = 39999; // largest bitmap file that is read
constexpr int kEcrNomFichier = 81;        // room of a completed file name
constexpr int kEcrRepertoire = 65;        // room of the default directory (64 characters)

// Pixel rows that the data of a bitmap object of 'taille' bytes really holds (the header's height
// cut to the rows present), and the bytes from one row to the next; 0 rows when the header is not
// usable. Drawing never reads past the object.
struct PmpGeometrie {
    uint16_t octetsLigne = 0;
    uint16_t hauteur = 0;
    bool planaire = false;
    uint32_t pas = 0; // bytes per pixel row
};
PmpGeometrie PMPGEOMETRIE(const void* objet, uint32_t taille);

// Default directory: empty, or ending with "\" or ":".
void ECRREPERTOIRE(const char* repertoire);
const char* ECRREPERTOIREDEFAUT();
// Completes a file name in place (room bytes, at least kEcrNomFichier useful): the default
// directory before a name without "\" or ":" when the flag is set, the extension after a name
// without ".". The result is cut to the room.
void ECRNOMFICHIER(char* nom, size_t room, const char* extension, int16_t avecRepertoire);
template <size_t N>
void ECRNOMFICHIER(char (&nom)[N], const char* extension, int16_t avecRepertoire) {
    ECRNOMFICHIER(nom, N, extension, avecRepertoire);
}

// Finds a screen or bitmap file: the name with the default directory, the name alone, then in
// "VEK3\", "\VEK3\" and "C:\VEK3\", each completed with the extension. Returns the size of the
// first one that opens (its name in 'trouve'), or -1.
int32_t ECRCHERCHERFICHIER(const char* nom, const char* extension, char* trouve, size_t room);
// Reads a bitmap file into a new MM object (kept), or 0.
int16_t ECRLIREPMP(const char* nom);
// Registers / releases one use of a bitmap name; 1, or 0 when the directory is not usable.
int16_t ECRCHARGERBM(const char* nom);
int16_t ECRDECHARGERBM(const char* nom);
// Draws the picture or zone record at that position of the screen in the current window.
void ECRAFFBM(int16_t ecran, int16_t position, uint8_t fond);
// BITMAPS flag: while 0 no bitmap of a picture or zone is read or shown.
void ECRBITMAPS(uint8_t drapeau);
uint8_t ECRBITMAPSACTIF();

// Directory entry, as stored in the directory object (13 bytes).
#pragma pack(push, 1)
struct EcrEntreeBM {
    int16_t objet; // pixels object: -1 not read yet, 0 reading failed
    int16_t usage; // use count
    char nom[9];   // at most 8 characters, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(EcrEntreeBM) == 13);
constexpr int kEcrBitmapsMax = 100;

// Directory internals (the directory object must be usable).
EcrEntreeBM* ECRENTREEBM(int16_t index);
int16_t ECRCHERCHEBM(const char* nom, int16_t* objet);
int16_t ECRCOMPTEBM(int16_t index, int16_t changement);
int16_t ECRINSREPBM(const char* nom, int16_t objet);
int16_t ECRSUPREPBM(int16_t index);
// Directory state: its MM object and its entry count; ECRINIT hands over a new empty directory.
int16_t ECRREPBMOBJET();
void ECRREPBMPOSER(int16_t objet);
int16_t ECRNOMBREBM();

// The settings of "INI" and the reader of the settings files (VEK.CFG): lines of "NAME=value" or
// "NAME:value", comments, line ends in any run, read in pieces of 100 characters.
#pragma once

#include <cstdint>

// Room of the text settings, NUL included. A value longer than its room is a faulty line: it is
// reported and the setting keeps its value, so that no name is ever cut into another one. REPTMP
// holds any value a piece can carry plus the "\" that "INI" appends; the MM refuses a directory
// that makes the swap file's name too long.
constexpr int kCfgPilote = 10;  // PILOTE: 9 characters
constexpr int kCfgPalette = 81; // PALETTE: 80
constexpr int kCfgFond = 31;    // FOND: 30
constexpr int kCfgRepTmp = 102; // REPTMP: a whole piece and the appended "\"
constexpr int kCfgPiece = 100;  // characters read at a time; a longer line is split
constexpr int kCfgNomMax = 20;  // a longer name is cut to 20 characters before it is matched

// The settings, one instance. Each "INI" starts again from the defaults, except BITMAPS (and
// OPTIMISE, which lives in the MM) that keep their value from one "INI" to the next.
struct CfgReglages {
    char pilote[kCfgPilote] = {}; // empty: AFFINIT detects the adapter
    uint16_t memTravail = 60000;  // working memory in bytes
    int16_t kRam = -30;           // RAM pages in Kbytes; negative: all free memory but that much
    uint16_t kXms = 0;
    uint16_t kFichier = 1000; // swap file pages in Kbytes
    uint16_t priorite0 = 30;
    uint16_t priorite1 = 100;
    uint16_t priorite2 = 100;
    char repTmp[kCfgRepTmp] = {};   // directory of MM.TMP; empty: the current directory
    char palette[kCfgPalette] = {}; // empty: the palette named after the driver in use
    uint8_t bitmaps = 1;            // 0: bitmap files are not read
    char fond[kCfgFond] = {};       // background screen; empty: none
};
CfgReglages& CFGREGLAGES();

// The defaults of a new "INI" (BITMAPS kept).
void CFGDEFAUT();
// Reads one settings file into the settings; a file that cannot be opened is skipped (0).
// Faulty lines and unknown names are reported with the wait and the reading goes on.
int16_t CFGLIREFICHIER(const char* nom);
// Applies one line (without its line end; at most a piece long). Empty lines and comments are
// skipped.
void CFGLIGNE(const char* ligne);

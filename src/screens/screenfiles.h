// Screen files and screen display: loading a .PG file, placing its window from the position
// stored in thousandths of the screen, drawing a window in its layers, releasing what a screen
// holds, and the start and end of the screen module.
#pragma once

#include <cstdint>

constexpr uint16_t kPgTailleMax = 39999; // largest screen file that is loaded

// Loads a screen file into a new MM object (kept), or 0 with the screen error code set.
int16_t ECRCHARGERPG(const char* nom);
// Opens a window: the screen 'ecran', or when 0 the file 'nom'; draws it when 'dessiner' is set.
// 1 when open, 0 otherwise.
int16_t ECROUVRIR(const char* nom, int16_t ecran, int16_t dessiner);
// Title bar of the current window when its window record has a title.
void ECRAFFTITRE(int16_t ecran, int16_t actif, uint8_t fond);
// Whole window (desktop when ecran is 0) in the current origin and clip; 0 when not usable.
int16_t ECRAFFFENETRE(int16_t ecran, int16_t actif, uint8_t fond);
// Frees the list content objects and releases the bitmap uses of a screen.
void ECRLIBERER(int16_t ecran);
// Registers the bitmaps of every picture and zone of a screen (usable) with ECRCHARGERBM.
void ECRCHARGERBMECRAN(int16_t ecran);
// Window stack with the desktop, bitmap directory and icon strip; 1, or 0 (error code 20).
int16_t ECRINIT();
// Releases the window stack and the icon strip.
void ECRFIN();
// Object number of the icon strip, 0 when none was found.
int16_t ECRICONES();

// Window operations: closing, replacing and bringing forward windows, dragging the top window by
// its title row, the rubber bands that move and resize a rectangle with the mouse, and the
// inverted outline they draw. Each repaints only what becomes visible (pending regions, strips).
#pragma once

#include <cstdint>

// Closes the top window ("FER"): its screen is released and freed, its entry popped and what it
// covered redrawn. 1, or 0 with screen error code 10 when only protected windows are left.
int16_t ECRFERMER();
// Brings the window showing 'ecran' to the top ("VEK"): 2 when it is the top window already, 1
// when brought forward, 0 with screen error code 10 (not on the stack, or the desktop).
int16_t ECRPREMIERPLAN(int16_t ecran);
// After a left press (the last event): drags the top window by its title row. 0 when the press is
// not on the title row (or on the close box's last two columns of a titled window), 1 when the
// window moved, 2 when the title row was pressed without moving (or the window is not movable),
// 3 the same after a double click. A top screen without a sound window record answers 0 with
// screen error code 1 and nothing moves.
int16_t ECRTIRER();
// Rubber bands: the rectangle (absolute cells, updated in place) follows the pointer while the
// left button is held; ECRDEPLACER moves it with its grab offset kept, ECRRETAILLER moves only its
// bottom-right corner. The bounds limit the left/top (move) or right/bottom (resize) cell; a moved
// rectangle also stops where its right column or last row would pass cell 255. 1 when the
// rectangle changed, 0 otherwise.
int16_t ECRDEPLACER(uint8_t* gauche, uint8_t* haut, uint8_t* droite, uint8_t* bas,
                    int16_t colonneMin, int16_t ligneMin, int16_t colonneMax, int16_t ligneMax);
int16_t ECRRETAILLER(uint8_t* gauche, uint8_t* haut, uint8_t* droite, uint8_t* bas,
                     int16_t colonneMin, int16_t ligneMin, int16_t colonneMax, int16_t ligneMax);
// Inverted outline of a rectangle, in cells (enCellules set) or in pixels; drawing it twice
// restores the screen.
void ECRCADREXOR(int16_t enCellules, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// "CHG": replaces the top window's screen by screen 'ecran' (drawn when 'dessiner' is set), or
// with -1 stores the top window's position back into its screen. 1, or 0 with nothing changed
// and screen error code 10 (the desktop is on top), 1 (the new screen is not usable, fails the
// record check, has no window record or is shown already) or 13 (the old screen is not usable).
int16_t ECRCHANGER(int16_t ecran, int16_t dessiner);
// Rewrites the window record's position of an open screen into thousandths of the screen; the
// window does not move. 1, or 0 with screen error code 1 when the screen or its window record
// cannot be used.
int16_t ECRPOSRELATIVE(int16_t ecran);

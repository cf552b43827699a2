// Region redraw: repaints a rectangle of the screen from the window stack, each cell by the
// topmost window covering it, through maps of cells; and the pending region, a rectangle with a
// map of marked cells for areas that are not rectangles.
#pragma once

#include <cstdint>

// 1 when drawn, 0 on failure (screen error code 20: no memory; 13: a screen not usable).
int16_t ECRREAFF(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
// Sets every byte of the sub-rectangle x0..x1, y0..y1 of a map 'largeur' cells wide.
void ECRCARTEREMPLIR(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t largeur,
                     uint8_t* carte, uint8_t valeur);
// Finds a rectangle of cells holding the value (relative to the map): 1, or 0 when none.
int16_t ECRCARTERECT(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1, int16_t largeur,
                     int16_t hauteur, const uint8_t* carte, uint8_t valeur);
// Pending region: ECRREGION, ECRREGIONCREER, any number of ECRREGIONMARQUER, ECRREGIONREAFF.
void ECRREGION(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void ECRREGIONCREER(uint8_t valeur);
void ECRREGIONMARQUER(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t valeur);
void ECRREGIONREAFF();

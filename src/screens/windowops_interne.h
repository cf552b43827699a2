// Private to the window operations: the window record of a screen, checked before it is used.
#pragma once

#include <cstdint>

// The window record of a screen, made usable in the caller's usage level; null when the screen
// is not usable, fails the record check or has no window record.
uint8_t* ECRENREGFENETRE(int16_t ecran);

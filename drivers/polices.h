// The bitmap fonts of code page 850 at the five cell heights, generated at build time from the
// console fonts: 256 glyphs of 'height' bytes, one byte per pixel row, high bit leftmost.
#pragma once

#include <cstdint>

extern const uint8_t kVekPolice8[256 * 8];
extern const uint8_t kVekPolice10[256 * 10];
extern const uint8_t kVekPolice12[256 * 12];
extern const uint8_t kVekPolice14[256 * 14];
extern const uint8_t kVekPolice16[256 * 16];

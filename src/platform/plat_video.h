// Video memory: an indexed framebuffer (one EGA colour index per pixel, up to 720 x 350) for the
// graphics modes and an 80 x 25 text screen (character, attribute) with a BIOS-style cursor.
// Owned by the display work; see the display drivers for how it is drawn.
#pragma once

#include <cstdint>

namespace plat {

} // namespace plat

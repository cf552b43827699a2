// SDL input.
#include "platform/input_sdl.h"

namespace plat {

bool sdlPump(int) { return true; }

} // namespace plat

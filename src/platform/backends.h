// The display backends of the table in plat_backend.cpp (private to the platform).
#pragma once

#include "platform/plat_backend.h"

namespace plat {

// No window: the video memory is only kept (screenshots, tests); input from the input script.
extern const Backend kBackendHeadless;
#if VEK_HAVE_SDL
// An SDL2 window scaled by whole numbers; input from SDL events.
extern const Backend kBackendSdl;
#endif
#if VEK_HAVE_WEB
// The screen served to a web page (VEK_WEB); input from the page.
extern const Backend kBackendWeb;
#endif
// Tests: how many frames the SDL window has shown since it opened (0 without SDL).
unsigned sdlFramesShown();
// The calling thread lets go of the window's drawing context, so that another thread may draw
// next; the next drawing call takes it again on its own thread.
void sdlLetGo();

} // namespace plat

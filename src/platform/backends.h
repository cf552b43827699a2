// The display backends built into the kernel (private to the platform); the window backend is a
// module (platform/window).
#pragma once

#include "platform/plat_backend.h"

namespace plat {

// No window: the video memory is only kept (screenshots, tests); input from the input script.
extern const Backend kBackendHeadless;
#if VEK_HAVE_WEB
// The screen served to a web page (VEK_WEB); input from the page.
extern const Backend kBackendWeb;
#endif

} // namespace plat

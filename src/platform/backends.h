// The display backends built into the kernel (private to the platform); the window and browser
// backends are modules (platform/window, platform/web).
#pragma once

#include "platform/plat_backend.h"

namespace plat {

// No window: the video memory is only kept (screenshots, tests); input from the input script.
extern const Backend kBackendHeadless;

} // namespace plat

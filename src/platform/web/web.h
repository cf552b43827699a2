// Private to the browser display module: its backend and the host table it was created with.
// Only the contract (plat_backend.h) and the video memory layout come from the kernel.
#pragma once

#include "platform/plat_backend.h"

namespace plat {

// The screen served to a web page (VEK_WEB); input from the page.
extern const Backend kBackendWeb;
// The table the module was created with (vekAffichageCreer).
void webAttach(const BackendHost* host);

} // namespace plat

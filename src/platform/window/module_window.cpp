// The window backend's module entry: the kernel hands over its host table and gets the window's
// operations, unless the table's layout is not the one this module was built against.
#include "platform/window/window.h"

extern "C" __attribute__((visibility("default"))) const plat::Backend*
vekAffichageCreer(const plat::BackendHost* host) {
    if (!host || host->layout != plat::kBackendLayout) return nullptr;
    plat::windowAttach(host);
    return &plat::kBackendWindow;
}

// The browser display's module entry: the kernel hands over its host table and gets the
// backend's operations, unless the table's layout is not the one this module was built against.
#include "platform/web/web.h"

extern "C" __attribute__((visibility("default"))) const plat::Backend*
vekAffichageCreer(const plat::BackendHost* host) {
    if (!host || host->layout != plat::kBackendLayout) return nullptr;
    plat::webAttach(host);
    return &plat::kBackendWeb;
}

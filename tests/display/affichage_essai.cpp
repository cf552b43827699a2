// A display module for the tests of the backend choice. VEK_ESSAI_AFFICHAGE says what it is:
// "autre" (built for another contract: it gives no backend), "echec" (it cannot start here),
// "sobre" (it has none of the optional operations), otherwise a backend that opens. Every call
// it gets is appended to VEK_ESSAI_APPELS.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/plat_backend.h"

namespace {

bool est(const char* mode) {
    const char* v = std::getenv("VEK_ESSAI_AFFICHAGE");
    return v != nullptr && std::strcmp(v, mode) == 0;
}

void noter(const std::string& appel) {
    const char* avant = std::getenv("VEK_ESSAI_APPELS");
    std::string tout = (avant ? avant : "") + appel + ";";
    setenv("VEK_ESSAI_APPELS", tout.c_str(), 1);
}

bool ouvrir() {
    noter("open");
    return !est("echec");
}
void fermer() { noter("close"); }
void presenter() {}
plat::PumpResult pomper(int) { return plat::PumpResult::Never; }
void montrer() { noter("settle"); }
void titrer(const char* titre) { noter(std::string("title ") + titre); }
void echelle(int facteur) { noter("scale " + std::to_string(facteur)); }
void lacher() { noter("letgo"); }

const plat::Backend kComplet{"essai", ouvrir,  fermer, presenter, pomper,  montrer,
                             nullptr, nullptr, titrer, echelle,   nullptr, lacher};
const plat::Backend kSobre{"sobre", ouvrir,  fermer,  presenter, pomper,  montrer,
                           nullptr, nullptr, nullptr, nullptr,   nullptr, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) const plat::Backend*
vekAffichageCreer(const plat::BackendHost* host) {
    noter("create");
    if (est("autre") || host == nullptr || host->layout != plat::kBackendLayout) return nullptr;
    return est("sobre") ? &kSobre : &kComplet;
}

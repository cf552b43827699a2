// Backend selection: the table of backends and the choice by VEK_AFFICHAGE.
#include "platform/plat_backend.h"

#include "platform/input_script.h"

namespace plat {
namespace {

bool headlessOpen() { return true; }
void headlessClose() {}
void headlessPresent() {}

const Backend kHeadless{"headless", headlessOpen, headlessClose, headlessPresent, scriptPump};

} // namespace

const Backend& backend() { return kHeadless; }
void backendReset() {}

} // namespace plat

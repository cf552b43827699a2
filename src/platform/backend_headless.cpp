// The headless backend: nothing is shown; the video memory is read by screenshots and tests, and
// input comes from the input script.
#include "platform/backends.h"
#include "platform/input_script.h"

namespace plat {
namespace {

bool ouvrir() { return true; }
void fermer() {}
void presenter() {}

} // namespace

const Backend kBackendHeadless{"headless", ouvrir, fermer, presenter, scriptPump, [] {}};

} // namespace plat

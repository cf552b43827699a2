// The headless backend: nothing is shown; the video memory is read by screenshots and tests, and
// input comes from the input script.
#include "platform/backends.h"
#include "platform/headless/input_script.h"

namespace plat {
namespace {

bool ouvrir() { return true; }
void fermer() {}
void presenter() {}

// The script acts while the kernel waits; a poll only says whether it still can.
PumpResult pomper(int timeoutMs) {
    if (!scriptPump(timeoutMs)) return PumpResult::Never;
    return timeoutMs == 0 ? PumpResult::Timeout : PumpResult::Input;
}

} // namespace

const Backend kBackendHeadless{"headless", ouvrir,  fermer,  presenter, pomper, [] {},
                               nullptr,    nullptr, nullptr, nullptr,   nullptr, nullptr};

} // namespace plat

// The speaker: every beep is recorded (tests read the record) and played by the display backend
// that has sound (the window's SDL audio, the browser page); otherwise it stays silent.
#include "platform/plat_speaker.h"

#include "platform/plat_backend.h"

namespace plat {
namespace {

std::vector<Beep> enregistrement;

} // namespace

void speakerBeep(uint16_t divisor, uint16_t ticks) {
    enregistrement.push_back({divisor, ticks});
    const Backend& b = backend();
    if (b.beep) b.beep(divisor, ticks);
}

void speakerStop() {
    const Backend& b = backend();
    if (b.silence) b.silence();
}

const std::vector<Beep>& speakerRecorded() { return enregistrement; }

void speakerClearRecord() { enregistrement.clear(); }

} // namespace plat

// The speaker: every beep is recorded (tests read the record); the tone itself is played by the
// audio part when the window backend has audio.
#include "platform/plat_speaker.h"

namespace plat {
namespace {

std::vector<Beep> enregistrement;

} // namespace

void speakerBeep(uint16_t divisor, uint16_t ticks) { enregistrement.push_back({divisor, ticks}); }

void speakerStop() {}

const std::vector<Beep>& speakerRecorded() { return enregistrement; }

void speakerClearRecord() { enregistrement.clear(); }

} // namespace plat

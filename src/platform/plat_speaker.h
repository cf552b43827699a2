// The speaker: a square wave at 1 193 182 / divisor Hz for some ticks (SDL audio; silent when no
// audio is available). Every beep is recorded for tests.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct Beep {
    uint16_t divisor;
    uint16_t ticks;
};

// Starts the tone (and records it); the caller waits the ticks and then calls speakerStop. A
// divisor of 0 is the timer's 65536.
void speakerBeep(uint16_t divisor, uint16_t ticks);
void speakerStop();
const std::vector<Beep>& speakerRecorded();
void speakerClearRecord();

} // namespace plat

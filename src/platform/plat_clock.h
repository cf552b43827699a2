// The BIOS clock: ticks since local midnight at 1 193 182 / 65 536 per second. Real (monotonic)
// with a display; virtual in headless mode, advanced by the input script and by waits at once.
#pragma once

#include <cstdint>

namespace plat {

uint32_t clockTicks();
// Waits until the tick count has advanced by 'ticks' (virtual: advances it), pumping input so
// that the window stays alive; never busy-waits.
void clockWait(uint32_t ticks);
void clockSetVirtual(bool isVirtual);
bool clockIsVirtual();
// Virtual clock only: move time forward (the input script's clock step, waits).
void clockAdvance(uint32_t ticks);
// Milliseconds until the tick count reaches 'tick' (0 when it has), for sleeping pumps.
int clockMsUntil(uint32_t tick);

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

} // namespace plat

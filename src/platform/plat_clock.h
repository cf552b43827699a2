// The BIOS clock: ticks since local midnight at 1 193 182 / 65 536 per second. Real (monotonic)
// with a display; virtual in headless mode, advanced by the input script and by waits at once.
// The virtual clock starts at midnight (tick 0). VEK_HORLOGE=virtuelle or reelle overrides the
// choice by backend; clockSetVirtual overrides both.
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

// Today's local date and the time of day. The time of day is that of the tick count, as the BIOS
// keeps it (virtual clock: midnight plus the virtual ticks); the date is the system's.
struct DateTime {
    int year, month, day; // year in full (2026), month 1-12, day 1-31
    int weekday;          // 0 = Sunday
    int hour, minute, second;
};
DateTime clockDateTime();
// Tests: answer this date (year, month, day, weekday) instead of the system's; null: system again.
void clockSetDate(const DateTime* fixed);

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

} // namespace plat

// The BIOS clock: ticks since local midnight. Real: from the monotonic clock, anchored once to
// the local time of day. Virtual (headless, or VEK_HORLOGE=virtuelle): a counter that starts at
// midnight and that waits and the input script move forward at once.
#include "platform/plat_clock.h"

#include "platform/plat_backend.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace plat {
namespace {

// The BIOS count rolls over at midnight after this many ticks.
constexpr uint64_t kTicksPerDay = 0x1800B0;

enum class Choix { Auto, Virtuel, Reel };
Choix choix = Choix::Auto;
uint64_t ticksVirtuels = 0;

bool ancreFaite = false;
uint64_t ancreTicks = 0;  // ticks since midnight at the anchor
timespec ancreMonotone{}; // monotonic time at the anchor

bool dateFixe = false;
DateTime dateFixee{};

Choix choixEnvironnement() {
    const char* v = std::getenv("VEK_HORLOGE");
    if (v == nullptr) return Choix::Auto;
    if (std::strcmp(v, "virtuelle") == 0 || std::strcmp(v, "virtual") == 0) return Choix::Virtuel;
    if (std::strcmp(v, "reelle") == 0 || std::strcmp(v, "real") == 0) return Choix::Reel;
    return Choix::Auto;
}

// Real ticks elapsed since midnight of the anchor day, without the midnight roll-over.
uint64_t ticksReels() {
    timespec maintenant{};
    clock_gettime(CLOCK_MONOTONIC, &maintenant);
    if (!ancreFaite) {
        timespec mur{};
        clock_gettime(CLOCK_REALTIME, &mur);
        time_t secondes = mur.tv_sec;
        tm local{};
        localtime_r(&secondes, &local);
        double depuisMinuit =
            local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + mur.tv_nsec / 1e9;
        ancreTicks = static_cast<uint64_t>(depuisMinuit * kTicksPerSecond);
        ancreMonotone = maintenant;
        ancreFaite = true;
    }
    double ecoule = static_cast<double>(maintenant.tv_sec - ancreMonotone.tv_sec) +
                    static_cast<double>(maintenant.tv_nsec - ancreMonotone.tv_nsec) / 1e9;
    return ancreTicks + static_cast<uint64_t>(ecoule * kTicksPerSecond);
}

uint64_t ticksContinus() { return clockIsVirtual() ? ticksVirtuels : ticksReels(); }

int msPour(uint64_t ticks) {
    double ms = static_cast<double>(ticks) * 1000.0 / kTicksPerSecond;
    if (ms > 1e9) return 1000000000;
    return static_cast<int>(ms) + 1;
}

void dormir(int ms) {
    timespec d{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&d, &d) != 0) {}
}

} // namespace

uint32_t clockTicks() { return static_cast<uint32_t>(ticksContinus() % kTicksPerDay); }

void clockWait(uint32_t ticks) {
    if (ticks == 0) return;
    if (clockIsVirtual()) {
        clockAdvance(ticks);
        return;
    }
    uint64_t fin = ticksReels() + ticks;
    for (;;) {
        uint64_t maintenant = ticksReels();
        if (maintenant >= fin) return;
        int ms = msPour(fin - maintenant);
        // The pump keeps a window alive; when it returns early (an event came) the loop sleeps on.
        if (backend().pump(ms) == PumpResult::Never) dormir(ms);
    }
}

void clockSetVirtual(bool isVirtual) { choix = isVirtual ? Choix::Virtuel : Choix::Reel; }

bool clockIsVirtual() {
    Choix c = choix != Choix::Auto ? choix : choixEnvironnement();
    if (c != Choix::Auto) return c == Choix::Virtuel;
    return std::strcmp(backend().name, "headless") == 0;
}

void clockAdvance(uint32_t ticks) { ticksVirtuels += ticks; }

int clockMsUntil(uint32_t tick) {
    // The count rolls over at midnight: the distance is taken within one day, and a tick more
    // than half a day ahead is one that has already passed (before midnight), not tomorrow's.
    const auto jour = static_cast<int64_t>(kTicksPerDay);
    int64_t reste = (static_cast<int64_t>(tick) - static_cast<int64_t>(clockTicks())) % jour;
    if (reste < 0) reste += jour;
    if (reste > jour / 2) reste -= jour;
    if (reste <= 0) return 0;
    return msPour(static_cast<uint64_t>(reste));
}

DateTime clockDateTime() {
    DateTime t{};
    if (dateFixe) {
        t = dateFixee;
    } else {
        time_t secondes = time(nullptr);
        tm local{};
        localtime_r(&secondes, &local);
        t.year = local.tm_year + 1900;
        t.month = local.tm_mon + 1;
        t.day = local.tm_mday;
        t.weekday = local.tm_wday;
    }
    // The time of day as DOS derives it from the tick count.
    uint64_t secondesJour = static_cast<uint64_t>(clockTicks() / kTicksPerSecond);
    t.hour = static_cast<int>(secondesJour / 3600 % 24);
    t.minute = static_cast<int>(secondesJour / 60 % 60);
    t.second = static_cast<int>(secondesJour % 60);
    return t;
}

void clockSetDate(const DateTime* fixed) {
    dateFixe = fixed != nullptr;
    if (fixed != nullptr) dateFixee = *fixed;
}

} // namespace plat

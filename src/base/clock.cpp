// The BIOS clock, the speaker and the raw keyboard read.
#include "base/base.h"

#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_speaker.h"

uint16_t TEMPSTOPS() { return static_cast<uint16_t>(plat::clockTicks()); }

uint32_t TEMPSTOPS32() { return plat::clockTicks(); }

void TEMPSATTENDRE(uint16_t tops) {
    // The platform sleeps (or advances the virtual clock) instead of polling the tick count.
    if (tops != 0) plat::clockWait(tops);
}

void SONNER(uint16_t diviseur, uint16_t tops) {
    plat::speakerBeep(diviseur, tops);
    TEMPSATTENDRE(tops);
    plat::speakerStop();
}

uint16_t CLAVBIOS() { return plat::keyWait(); }

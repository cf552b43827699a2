// The BIOS keyboard buffer, filled by the backend's pump, read by the kernel; waits sleep in the
// backend's pump, never spin.
#include "platform/plat_keyboard.h"

#include "platform/plat_backend.h"

namespace plat {
namespace {

// As the BIOS buffer: a full buffer drops the new key.
constexpr int kTaille = 16;
uint16_t tampon[kTaille];
int tete = 0;
int nombre = 0;
uint8_t etatMajuscules = 0;

// How long one pump may sleep while a key is awaited; the loop around it goes on until a key.
constexpr int kAttenteMs = 500;

bool retirer(uint16_t* code) {
    if (nombre == 0) return false;
    *code = tampon[tete];
    tete = (tete + 1) % kTaille;
    --nombre;
    return true;
}

// Waits for a key; false when no input can ever come again.
bool attendre(uint16_t* code) {
    for (;;) {
        if (retirer(code)) return true;
        if (backend().pump(kAttenteMs) == PumpResult::Never && nombre == 0) return false;
    }
}

} // namespace

void keyPush(uint16_t code) {
    if (nombre == kTaille) return;
    tampon[(tete + nombre) % kTaille] = code;
    ++nombre;
}

bool keyPeek(uint16_t* code) {
    // No pump here: the event poll decides when input is gathered.
    if (nombre == 0) return false;
    *code = tampon[tete];
    return true;
}

uint16_t keyWait() {
    uint16_t code = 0;
    if (attendre(&code)) return code;
    // The message says why: the window was closed, or which input script ran out.
    backendNoInput();
}

uint16_t keyWaitMessage() {
    uint16_t code = 0;
    if (attendre(&code)) return code;
    return 0x1C0D;
}

void keyClear() {
    tete = 0;
    nombre = 0;
}

uint8_t keyShiftState() { return etatMajuscules; }
void keySetShiftState(uint8_t state) { etatMajuscules = state; }

} // namespace plat

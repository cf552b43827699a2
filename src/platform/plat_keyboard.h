// The BIOS keyboard buffer: 16-bit key codes (scan code high, character low), filled by the backend
// (SDL key and text events, or the input script), read by the kernel.
#pragma once

#include <cstdint>

namespace plat {

// A full buffer (16 keys) drops the new key, as the BIOS does.
void keyPush(uint16_t code);
// Without waiting: true and the code when a key is there (not removed). Does not pump: the
// event poll decides when input is gathered.
bool keyPeek(uint16_t* code);
// Waits for and removes one key. When no input can ever come again, ends the program with a clear
// message and exit code kExitNoInput.
uint16_t keyWait();
// The wait of a message the user must acknowledge: as keyWait, but when no key can ever come it
// answers Enter (0x1C0D) instead of ending the program.
uint16_t keyWaitMessage();
void keyClear();
// BIOS shift state (INT 16h function 02h): bit 0 right shift, 1 left shift, 2 Ctrl, 3 Alt.
uint8_t keyShiftState();
void keySetShiftState(uint8_t state);

constexpr int kExitNoInput = 3;

} // namespace plat

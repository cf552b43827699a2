// Private to the window backend module: the host table it was created with, the SDL event pump
// and the sound. Only the contract (plat_backend.h) and the video memory layout come from the
// kernel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/plat_backend.h"
#include "platform/plat_video.h"

namespace plat {

// The table the module was created with (vekAffichageCreer); tests attach the kernel's own.
void windowAttach(const BackendHost* host);
const BackendHost& windowHost();

// The SDL2 window scaled by whole numbers.
extern const Backend kBackendWindow;

// Waits at most timeoutMs (0 = poll, negative = until an event) for SDL events and delivers them
// to the host; Never once the window was closed.
PumpResult sdlPump(int timeoutMs);

// Where the mode's image lies in the window: converts a position in window coordinates (those of
// SDL mouse events) into pixels of the current mode. The window sets it when it opens; until then
// window positions are taken as the mode's pixels.
using SdlWindowToMode = void (*)(int windowX, int windowY, int* modeX, int* modeY);
void sdlSetWindowToMode(SdlWindowToMode convert);

// Alt+Enter toggles the window between its size and the full screen; the key goes to nobody else
// (the BIOS code it would give, 1C00h, has no key name).
bool sdlIsFullscreenKey(int32_t keycode, uint16_t mod);

// The speaker through SDL audio: a square wave, silent when no audio is available. The sound
// device is opened at the first beep and closed with the window (the next beep opens it again).
void windowBeep(uint16_t divisor, uint16_t ticks);
void windowSilence();
void windowAudioClose();
// The samples of a tone of 1 193 182 / divisor Hz (0: 65 536) for some ticks, mono 16-bit at
// 44 100 Hz, at most 5 seconds; none when it could not be heard (below 20 Hz or above 15 kHz).
std::vector<int16_t> windowTone(uint16_t divisor, uint16_t ticks);
// Tests: bytes of sound queued and not played yet (0 without a sound device).
unsigned windowAudioQueued();

} // namespace plat

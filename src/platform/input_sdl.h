// SDL input: SDL key, text and mouse events to BIOS key codes and mouse handler calls.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// Waits at most timeoutMs (0 = poll, negative = until an event) for SDL events and delivers them;
// false once the window was closed and no input can come again.
bool sdlPump(int timeoutMs);

// Where the mode's image lies in the window: converts a position in window coordinates (those of
// SDL mouse events) into pixels of the current mode. The SDL display backend sets it when it
// opens; until then window positions are taken as the mode's pixels.
using SdlWindowToMode = void (*)(int windowX, int windowY, int* modeX, int* modeY);
void sdlSetWindowToMode(SdlWindowToMode convert);

// Alt+Enter toggles the window between its size and the full screen; the key goes to nobody else
// (the BIOS code it would give, 1C00h, has no key name).
bool sdlIsFullscreenKey(int32_t keycode, uint16_t mod);

// The keyboard translation, without SDL calls so that it can be tried on tables of events: SDL
// scancodes (SDL_Scancode), keycodes (SDL_Keycode) and modifiers (SDL_Keymod) in, BIOS key codes
// (scan code high, character low) out, as the BIOS with the user's keyboard layout would give.
// Printable characters come from the text events in the user's layout, converted to code page
// 850, with the scan code of the physical key; Ctrl and Alt combinations, function keys, arrows,
// the keypad and the editing keys come from the key events. The right Alt key (AltGr) types the
// characters of the layout; only the left Alt key makes Alt combinations of character keys.
class SdlKeyTranslator {
  public:
    void keyDown(int scancode, int32_t keycode, uint16_t mod, std::vector<uint16_t>& codes);
    void keyUp(int scancode, int32_t keycode, uint16_t mod, std::vector<uint16_t>& codes);
    void text(const char* utf8, std::vector<uint16_t>& codes);
    // The BIOS shift state (bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 5 Num Lock, 6 Caps
    // Lock) for the modifiers.
    static uint8_t shiftState(uint16_t mod);

  private:
    bool textWanted_ = true; // the last key press leaves its characters to the text event
    uint8_t scan_ = 0;       // scan code for the characters of the next text event
    int altDigits_ = -1;     // Alt + keypad digits being composed into a character code, or -1
};

} // namespace plat

// SDL keyboard input: SDL key and text events to BIOS key codes.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// The window backend's key and text events (SDL_Scancode, SDL_Keycode, SDL_Keymod; UTF-8) into
// BIOS key codes waiting for the keyboard buffer; sdlDeliverKeys puts waiting codes into it
// while it has room and answers whether keys went in.
void sdlKeyDown(int scancode, int32_t keycode, uint16_t mod);
void sdlKeyUp(int scancode, int32_t keycode, uint16_t mod);
void sdlText(const char* utf8);
bool sdlDeliverKeys();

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

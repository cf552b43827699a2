// SDL key and text events (from the window backend module, through the host table) become BIOS
// key codes: translated here, kept in order while the keyboard buffer is full, then put into it.
// No SDL call: only its key constants.
#include "platform/input_sdl.h"

#if VEK_HAVE_SDL
#include <SDL.h>

#include "platform/input_keys.h"
#include "platform/plat_keyboard.h"

namespace plat {
namespace {

// The BIOS scan code of a physical key (the key positions of a PC keyboard); 0 for none.
uint8_t scanBios(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kScanLettres[sc - SDL_SCANCODE_A];
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(0x3B + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_MINUS:
        return 0x0C;
    case SDL_SCANCODE_EQUALS:
        return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E;
    case SDL_SCANCODE_TAB:
        return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0x1B;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return 0x1C;
    case SDL_SCANCODE_SEMICOLON:
        return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
        return 0x28;
    case SDL_SCANCODE_GRAVE:
        return 0x29;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
        return 0x2B;
    case SDL_SCANCODE_COMMA:
        return 0x33;
    case SDL_SCANCODE_PERIOD:
        return 0x34;
    case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x35;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_KP_7:
    case SDL_SCANCODE_HOME:
        return 0x47;
    case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_UP:
        return 0x48;
    case SDL_SCANCODE_KP_9:
    case SDL_SCANCODE_PAGEUP:
        return 0x49;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4A;
    case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_LEFT:
        return 0x4B;
    case SDL_SCANCODE_KP_5:
        return 0x4C;
    case SDL_SCANCODE_KP_6:
    case SDL_SCANCODE_RIGHT:
        return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4E;
    case SDL_SCANCODE_KP_1:
    case SDL_SCANCODE_END:
        return 0x4F;
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_DOWN:
        return 0x50;
    case SDL_SCANCODE_KP_3:
    case SDL_SCANCODE_PAGEDOWN:
        return 0x51;
    case SDL_SCANCODE_KP_0:
    case SDL_SCANCODE_INSERT:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
    case SDL_SCANCODE_DELETE:
        return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0x56;
    default:
        return 0;
    }
}

bool pave(int sc) { return sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_PERIOD; }

// The digit of a keypad key, or -1.
int chiffrePave(int sc) {
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 1 + (sc - SDL_SCANCODE_KP_1);
    if (sc == SDL_SCANCODE_KP_0) return 0;
    return -1;
}

// Editing and cursor keys (grey keys, and the keypad without Num Lock): alone and with Ctrl.
bool edition(uint8_t scan, bool ctrl, uint16_t* code) {
    struct E {
        uint8_t scan;
        uint16_t ctrl;
    };
    static constexpr E kTable[] = {{0x47, 0x7700}, {0x48, 0},      {0x49, 0x8400}, {0x4B, 0x7300},
                                   {0x4D, 0x7400}, {0x4F, 0x7500}, {0x50, 0},      {0x51, 0x7600},
                                   {0x52, 0},      {0x53, 0}};
    for (const E& e : kTable) {
        if (e.scan != scan) continue;
        *code = ctrl ? e.ctrl : static_cast<uint16_t>(scan << 8);
        return *code != 0;
    }
    return false;
}

uint16_t code(uint8_t scan, uint8_t c) { return static_cast<uint16_t>(scan << 8 | c); }

SdlKeyTranslator gClavier;
std::vector<uint16_t> gEnAttente; // codes waiting for room in the keyboard buffer
size_t gProchain = 0;

// Keys typed while the kernel does not read them wait here, in order; beyond this many they are
// lost, as a full BIOS buffer loses them.
constexpr size_t kEnAttenteMax = 256;

void donner(const std::vector<uint16_t>& codes) {
    for (uint16_t c : codes)
        if (gEnAttente.size() - gProchain < kEnAttenteMax) gEnAttente.push_back(c);
}

} // namespace

void sdlKeyDown(int scancode, int32_t keycode, uint16_t mod) {
    std::vector<uint16_t> codes;
    gClavier.keyDown(scancode, keycode, mod, codes);
    keySetShiftState(SdlKeyTranslator::shiftState(mod));
    donner(codes);
}

void sdlKeyUp(int scancode, int32_t keycode, uint16_t mod) {
    std::vector<uint16_t> codes;
    gClavier.keyUp(scancode, keycode, mod, codes);
    keySetShiftState(SdlKeyTranslator::shiftState(mod));
    donner(codes);
}

void sdlText(const char* utf8) {
    std::vector<uint16_t> codes;
    gClavier.text(utf8, codes);
    donner(codes);
}

bool sdlDeliverKeys() {
    const bool livre = keysIntoBuffer(gEnAttente, &gProchain);
    if (gProchain == gEnAttente.size()) {
        gEnAttente.clear();
        gProchain = 0;
    }
    return livre;
}

uint8_t SdlKeyTranslator::shiftState(uint16_t mod) {
    uint8_t s = 0;
    if (mod & KMOD_RSHIFT) s |= 0x01;
    if (mod & KMOD_LSHIFT) s |= 0x02;
    if (mod & KMOD_CTRL) s |= 0x04;
    if (mod & KMOD_LALT) s |= 0x08;
    if (mod & KMOD_NUM) s |= 0x20;
    if (mod & KMOD_CAPS) s |= 0x40;
    return s;
}

void SdlKeyTranslator::keyDown(int sc, int32_t sym, uint16_t mod, std::vector<uint16_t>& codes) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
    const bool alt = (mod & KMOD_LALT) != 0;
    const uint8_t scan = scanBios(sc);
    textWanted_ = false;
    scan_ = 0;

    // Alt + keypad digits compose a character code, given when Alt is released.
    if (alt && pave(sc) && chiffrePave(sc) >= 0) {
        altDigits_ = ((altDigits_ < 0 ? 0 : altDigits_) * 10 + chiffrePave(sc)) % 256;
        return;
    }
    if (scan == 0) return; // a key the BIOS has no code for (F11, F12, Windows, Menu ...)
    altDigits_ = -1;       // any other key ends a number being composed, as the BIOS does

    // Function keys: the right Alt counts as Alt here, these keys type nothing.
    if (scan >= 0x3B && scan <= 0x44) {
        const uint8_t i = static_cast<uint8_t>(scan - 0x3B);
        const uint8_t base = (alt || altGr) ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        codes.push_back(code(static_cast<uint8_t>(base + i), 0));
        return;
    }
    const bool numLock = (mod & KMOD_NUM) != 0;
    const bool grise = sc == SDL_SCANCODE_HOME || sc == SDL_SCANCODE_UP ||
                       sc == SDL_SCANCODE_PAGEUP || sc == SDL_SCANCODE_LEFT ||
                       sc == SDL_SCANCODE_RIGHT || sc == SDL_SCANCODE_END ||
                       sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_PAGEDOWN ||
                       sc == SDL_SCANCODE_INSERT || sc == SDL_SCANCODE_DELETE;
    // The keypad's digits and point: characters with Num Lock (Shift inverts it), else editing.
    const bool paveEdition = pave(sc) && (chiffrePave(sc) >= 0 || sc == SDL_SCANCODE_KP_PERIOD) &&
                             (numLock == shift || ctrl || alt);
    if (grise || paveEdition) {
        uint16_t c = 0;
        if (!alt && !altGr && edition(scan, ctrl, &c)) codes.push_back(c);
        return;
    }
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
        if (!alt) codes.push_back(0x011B);
        return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (!alt) codes.push_back(ctrl ? 0x1C0A : 0x1C0D);
        return;
    case SDL_SCANCODE_BACKSPACE:
        if (!alt) codes.push_back(ctrl ? 0x0E7F : 0x0E08);
        return;
    case SDL_SCANCODE_TAB:
        if (!alt && !ctrl) codes.push_back(shift ? 0x0F00 : 0x0F09);
        return;
    default:
        break;
    }
    if (altGr) {
        // AltGr types the layout's third-level characters (@ # { [ | \ on a French keyboard).
        textWanted_ = true;
        scan_ = scan;
        return;
    }
    if (alt) {
        if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
            codes.push_back(code(scan, 0));
        else if (scan >= 0x02 && scan <= 0x0B)
            codes.push_back(code(static_cast<uint8_t>(0x78 + scan - 0x02), 0));
        else if (scan == 0x0C)
            codes.push_back(0x8200);
        else if (scan == 0x0D)
            codes.push_back(0x8300);
        else if (scan == 0x39)
            codes.push_back(0x3920);
        return;
    }
    if (ctrl) {
        // The control character of the letter printed on the key, with the key's scan code.
        if (sym >= 'a' && sym <= 'z') {
            codes.push_back(code(scan, static_cast<uint8_t>(sym - 'a' + 1)));
            return;
        }
        // A layout without Latin letters (keycode not ASCII): the letter of the key's position.
        if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z && (sym < 32 || sym >= 128)) {
            codes.push_back(code(scan, static_cast<uint8_t>(sc - SDL_SCANCODE_A + 1)));
            return;
        }
        switch (scan) {
        case 0x1A:
            codes.push_back(0x1A1B);
            break;
        case 0x1B:
            codes.push_back(0x1B1D);
            break;
        case 0x2B:
            codes.push_back(0x2B1C);
            break;
        case 0x07:
            codes.push_back(0x071E);
            break;
        case 0x0C:
            codes.push_back(0x0C1F);
            break;
        case 0x03:
            codes.push_back(0x0300);
            break;
        case 0x39:
            codes.push_back(0x3920);
            break;
        default:
            break;
        }
        return;
    }
    // A character key: its character comes with the text event, in the user's layout.
    textWanted_ = true;
    scan_ = scan;
}

void SdlKeyTranslator::keyUp(int sc, int32_t, uint16_t, std::vector<uint16_t>& codes) {
    if ((sc == SDL_SCANCODE_LALT) && altDigits_ >= 0) {
        if (altDigits_ != 0) codes.push_back(code(0, static_cast<uint8_t>(altDigits_)));
        altDigits_ = -1;
    }
}

void SdlKeyTranslator::text(const char* utf8, std::vector<uint16_t>& codes) {
    if (!textWanted_) {
        // The key press gave its own code (an Alt or Ctrl combination): its text is not typed.
        textWanted_ = true;
        return;
    }
    // Characters without a code page 850 form (and control characters) give no key.
    std::string cp850;
    texteVersCp850(utf8, &cp850);
    for (unsigned char c : cp850)
        if (c >= 32) codes.push_back(code(scan_, c));
    scan_ = 0;
}

} // namespace plat

#else

namespace plat {

void sdlKeyDown(int, int32_t, uint16_t) {}
void sdlKeyUp(int, int32_t, uint16_t) {}
void sdlText(const char*) {}
bool sdlDeliverKeys() { return false; }
uint8_t SdlKeyTranslator::shiftState(uint16_t) { return 0; }
void SdlKeyTranslator::keyDown(int, int32_t, uint16_t, std::vector<uint16_t>&) {}
void SdlKeyTranslator::keyUp(int, int32_t, uint16_t, std::vector<uint16_t>&) {}
void SdlKeyTranslator::text(const char*, std::vector<uint16_t>&) {}

} // namespace plat

#endif

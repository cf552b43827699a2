// SDL keyboard events to BIOS key codes: a French (AZERTY) layout with its accented letters,
// AltGr and dead keys; Ctrl, Alt and Shift combinations, function, editing and keypad keys.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/input_sdl.h"
#include "platform/plat_backend.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "platform/window/window.h"

namespace {

// One event of a sequence: a key press (with the keycode the layout gives), a release, or text.
struct Ev {
    enum { Bas, Haut, Texte } sorte;
    int scancode = 0;
    int32_t keycode = 0;
    uint16_t mod = 0;
    const char* texte = nullptr;
};
Ev bas(SDL_Scancode sc, int32_t sym, uint16_t mod = 0) { return {Ev::Bas, sc, sym, mod, nullptr}; }
Ev haut(SDL_Scancode sc, uint16_t mod = 0) { return {Ev::Haut, sc, 0, mod, nullptr}; }
Ev texte(const char* t) { return {Ev::Texte, 0, 0, 0, t}; }

struct Cas {
    const char* quoi;
    std::vector<Ev> evenements;
    std::vector<uint16_t> codes;
};

std::vector<uint16_t> traduire(const std::vector<Ev>& evenements) {
    plat::SdlKeyTranslator t;
    std::vector<uint16_t> codes;
    for (const Ev& e : evenements) {
        if (e.sorte == Ev::Bas)
            t.keyDown(e.scancode, e.keycode, e.mod, codes);
        else if (e.sorte == Ev::Haut)
            t.keyUp(e.scancode, e.keycode, e.mod, codes);
        else
            t.text(e.texte, codes);
    }
    return codes;
}

constexpr uint16_t kNum = KMOD_NUM;

TEST(SdlClavier, FrenchLayoutTypesCodePage850) {
    const Cas cas[] = {
        // The digit row of an AZERTY keyboard: é è ç à and the shifted digits.
        {"é", {bas(SDL_SCANCODE_2, 0xE9), texte("é")}, {0x0382}},
        {"è", {bas(SDL_SCANCODE_7, 0xE8), texte("è")}, {0x088A}},
        {"ç", {bas(SDL_SCANCODE_9, 0xE7), texte("ç")}, {0x0A87}},
        {"à", {bas(SDL_SCANCODE_0, 0xE0), texte("à")}, {0x0B85}},
        {"ù", {bas(SDL_SCANCODE_APOSTROPHE, 0xF9), texte("ù")}, {0x2897}},
        {"²", {bas(SDL_SCANCODE_GRAVE, 0xB2), texte("²")}, {0x29FD}},
        {"Shift+é is 2",
         {bas(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          bas(SDL_SCANCODE_2, 0xE9, KMOD_LSHIFT), texte("2")},
         {0x0332}},
        {"A on the Q key", {bas(SDL_SCANCODE_Q, 'a'), texte("a")}, {0x1061}},
        // AltGr types the third level of the key: @ # { [ | \ .
        {"AltGr+à",
         {bas(SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), bas(SDL_SCANCODE_0, 0xE0, KMOD_RALT),
          texte("@")},
         {0x0B40}},
        {"AltGr+\"", {bas(SDL_SCANCODE_3, '"', KMOD_MODE), texte("#")}, {0x0423}},
        {"AltGr+'", {bas(SDL_SCANCODE_4, '\'', KMOD_RALT), texte("{")}, {0x057B}},
        {"AltGr+(", {bas(SDL_SCANCODE_5, '(', KMOD_RALT), texte("[")}, {0x065B}},
        {"AltGr+-", {bas(SDL_SCANCODE_6, '-', KMOD_RALT), texte("|")}, {0x077C}},
        {"AltGr+_", {bas(SDL_SCANCODE_8, '_', KMOD_RALT), texte("\\")}, {0x095C}},
        // Dead circumflex, then e: one character with the scan code of the e key.
        {"dead ^ e",
         {bas(SDL_SCANCODE_LEFTBRACKET, '^'), bas(SDL_SCANCODE_E, 'e'), texte("ê")},
         {0x12 << 8 | 0x88}},
        {"dead ^ twice",
         {bas(SDL_SCANCODE_LEFTBRACKET, '^'), bas(SDL_SCANCODE_LEFTBRACKET, '^'), texte("^^")},
         {0x1A5E, 0x1A5E}},
        // Several characters in one text event all arrive, in order; unknown ones give nothing.
        {"one text, three chars", {texte("aé€b")}, {0x0061, 0x0082, 0x0062}},
        {"space", {bas(SDL_SCANCODE_SPACE, ' '), texte(" ")}, {0x3920}},
        {"keypad 1 with Num Lock", {bas(SDL_SCANCODE_KP_1, SDLK_KP_1, kNum), texte("1")}, {0x4F31}},
    };
    for (const Cas& c : cas) {
        const std::vector<uint16_t> codes = traduire(c.evenements);
        EXPECT_EQ(codes, c.codes) << c.quoi;
    }
}

TEST(SdlClavier, CombinationsGiveTheBiosCodesAndTheirNames) {
    struct CasNom {
        const char* quoi;
        std::vector<Ev> evenements;
        const char* nom;
    };
    const CasNom cas[] = {
        {"Esc", {bas(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, "ESC"},
        {"Enter", {bas(SDL_SCANCODE_RETURN, SDLK_RETURN)}, "RC"},
        {"keypad Enter", {bas(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, "RC"},
        {"Ctrl+Enter", {bas(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)}, "^RC"},
        {"Backspace", {bas(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, "BS"},
        {"Ctrl+Backspace", {bas(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL)}, "^BS"},
        {"Tab", {bas(SDL_SCANCODE_TAB, SDLK_TAB)}, "TAB"},
        {"Shift+Tab", {bas(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT)}, "BTAB"},
        {"Up", {bas(SDL_SCANCODE_UP, SDLK_UP)}, "FLH"},
        {"Down", {bas(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LSHIFT)}, "FLB"},
        {"Ctrl+Left", {bas(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL)}, "^FLG"},
        {"Ctrl+Right", {bas(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL)}, "^FLD"},
        {"Page Up", {bas(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, "PGUP"},
        {"Ctrl+Page Down", {bas(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_LCTRL)}, "^PGDN"},
        {"Home", {bas(SDL_SCANCODE_HOME, SDLK_HOME)}, "HOME"},
        {"Ctrl+End", {bas(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL)}, "^END"},
        {"Insert", {bas(SDL_SCANCODE_INSERT, SDLK_INSERT)}, "INS"},
        {"Delete", {bas(SDL_SCANCODE_DELETE, SDLK_DELETE)}, "DEL"},
        {"keypad 7 without Num Lock", {bas(SDL_SCANCODE_KP_7, SDLK_KP_7)}, "HOME"},
        {"keypad . without Num Lock", {bas(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)}, "DEL"},
        {"Shift+keypad 4 with Num Lock",
         {bas(SDL_SCANCODE_KP_4, SDLK_KP_4, kNum | KMOD_LSHIFT)},
         "FLG"},
        {"F1", {bas(SDL_SCANCODE_F1, SDLK_F1)}, "F1"},
        {"F10", {bas(SDL_SCANCODE_F10, SDLK_F10)}, "F10"},
        {"Shift+F1", {bas(SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT)}, "SF1"},
        {"Ctrl+F1", {bas(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL)}, "^F1"},
        {"Alt+F10", {bas(SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT)}, "!F10"},
        // Letters: Ctrl takes the letter of the layout, Alt the position of the key.
        {"Ctrl+A on AZERTY", {bas(SDL_SCANCODE_Q, 'a', KMOD_LCTRL)}, "^A"},
        {"Ctrl+Shift+Z on AZERTY", {bas(SDL_SCANCODE_W, 'z', KMOD_LCTRL | KMOD_LSHIFT)}, "^Z"},
        {"Alt+A on AZERTY", {bas(SDL_SCANCODE_Q, 'a', KMOD_LALT), texte("a")}, "!Q"},
        {"Alt+A on QWERTY", {bas(SDL_SCANCODE_A, 'a', KMOD_LALT), texte("a")}, "!A"},
        {"Alt+1", {bas(SDL_SCANCODE_1, '&', KMOD_LALT), texte("&")}, "!1"},
        {"Alt+9", {bas(SDL_SCANCODE_9, 0xE7, KMOD_LALT)}, "!9"},
        {"Alt+0", {bas(SDL_SCANCODE_0, 0xE0, KMOD_LALT)}, "!0"},
        {"Ctrl+H is Backspace", {bas(SDL_SCANCODE_H, 'h', KMOD_LCTRL)}, "BS"},
        // Alt + keypad digits compose the character: Alt+130 is é.
        {"Alt+130",
         {bas(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_LALT | kNum),
          bas(SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_LALT | kNum),
          bas(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LALT | kNum), haut(SDL_SCANCODE_LALT, kNum)},
         "_\x82"},
    };
    for (const CasNom& c : cas) {
        const std::vector<uint16_t> codes = traduire(c.evenements);
        ASSERT_EQ(codes.size(), 1u) << c.quoi;
        char n[kClavNom];
        CLAVNOM(codes[0], n);
        EXPECT_STREQ(n, c.nom) << c.quoi << " " << std::hex << codes[0];
    }
}

TEST(SdlClavier, AltKeypadDigitsComposeOnlyTheDigitsTypedLast) {
    const uint16_t alt = KMOD_LALT | kNum;
    const Cas cas[] = {
        {"Alt+65",
         {bas(SDL_SCANCODE_LALT, SDLK_LALT, alt), bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt),
          bas(SDL_SCANCODE_KP_5, SDLK_KP_5, alt), haut(SDL_SCANCODE_LALT, kNum)},
         {0x0041}},
        // Another key pressed with Alt starts the number again, as the BIOS does.
        {"Alt+6, Alt+Q, Alt+65",
         {bas(SDL_SCANCODE_LALT, SDLK_LALT, alt), bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt),
          bas(SDL_SCANCODE_Q, 'a', alt), bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt),
          bas(SDL_SCANCODE_KP_5, SDLK_KP_5, alt), haut(SDL_SCANCODE_LALT, kNum)},
         {0x1000, 0x0041}},
        {"Alt+6, Alt+F1, Alt released",
         {bas(SDL_SCANCODE_LALT, SDLK_LALT, alt), bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt),
          bas(SDL_SCANCODE_F1, SDLK_F1, alt), haut(SDL_SCANCODE_LALT, kNum)},
         {0x6800}},
        // The byte wraps: 321 is 65.
        {"Alt+321",
         {bas(SDL_SCANCODE_KP_3, SDLK_KP_3, alt), bas(SDL_SCANCODE_KP_2, SDLK_KP_2, alt),
          bas(SDL_SCANCODE_KP_1, SDLK_KP_1, alt), haut(SDL_SCANCODE_LALT, kNum)},
         {0x0041}},
    };
    for (const Cas& c : cas) EXPECT_EQ(traduire(c.evenements), c.codes) << c.quoi;
}

TEST(SdlClavier, KeysWithoutBiosCodesGiveNothing) {
    const Cas cas[] = {
        {"F11", {bas(SDL_SCANCODE_F11, SDLK_F11)}, {}},
        {"Shift alone", {bas(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
        {"Windows key", {bas(SDL_SCANCODE_LGUI, SDLK_LGUI)}, {}},
        {"Alt+Up", {bas(SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT)}, {}},
        {"Ctrl+Up", {bas(SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL)}, {}},
        {"Ctrl+Break", {bas(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL)}, {}},
        {"Ctrl+, with its text", {bas(SDL_SCANCODE_M, ',', KMOD_LCTRL), texte(",")}, {}},
    };
    for (const Cas& c : cas) EXPECT_EQ(traduire(c.evenements), c.codes) << c.quoi;
}

// Typed-ahead keys beyond what the BIOS buffer holds wait in the SDL layer; while they wait, a
// pump asked to sleep must still sleep (a timed wait of the kernel must not spin), and once the
// kernel has read the buffer the next pump hands the rest over.
TEST(SdlPompe, KeysWaitingForRoomDoNotCutASleepShort) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    plat::windowAttach(&plat::backendHost()); // the window's pump, without a window
    plat::keyClear();
    plat::sdlPump(0);
    for (int i = 0; i < 20; ++i) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = static_cast<char>('a' + i);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    plat::sdlPump(0);
    std::string lu;
    uint16_t code = 0;
    ASSERT_TRUE(plat::keyPeek(&code));
    const auto debut = std::chrono::steady_clock::now();
    plat::sdlPump(200);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - debut)
                        .count();
    EXPECT_GE(ms, 100) << "the pump returned at once instead of sleeping";
    for (int tour = 0; tour < 3; ++tour) {
        while (plat::keyPeek(&code)) lu += static_cast<char>(plat::keyWait() & 0xFF);
        plat::sdlPump(0);
    }
    EXPECT_EQ(lu, "abcdefghijklmnopqrst");
    plat::keyClear();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A drag the kernel is too busy to follow: hundreds of movements pile up between two pumps. They
// must not fill the event queue so that the release at the end is lost (the kernel would go on
// seeing the button held and auto-repeat it).
TEST(SdlPompe, ManyMovementsBetweenTwoPumpsKeepTheRelease) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    plat::windowAttach(&plat::backendHost()); // the window's pump, without a window
    plat::mouseSetPresent(true);
    SOURISFIN();
    SOURISINIT();
    EVTATTENTE(false);
    plat::sdlPump(0);
    EVTLIRE(); // the placeholder
    auto pousser = [](uint32_t type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    pousser(SDL_MOUSEBUTTONDOWN, 10, 10);
    for (int i = 1; i <= 300; ++i) pousser(SDL_MOUSEMOTION, 10 + i % 200, 10 + i / 200);
    pousser(SDL_MOUSEBUTTONUP, 50, 60);
    plat::sdlPump(0);
    std::vector<int16_t> codes;
    while (EVTNOMBRE() > 0) codes.push_back(EVTLIRE());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), kEvtAppui);
    EXPECT_EQ(codes.back(), kEvtRelache);
    EXPECT_EQ(EVTX(), 50);
    EXPECT_EQ(EVTY(), 60);
    SOURISFIN();
    EVTATTENTE(true);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace

#else
TEST(SdlClavier, NotBuilt) { GTEST_SKIP() << "built without SDL"; }
#endif

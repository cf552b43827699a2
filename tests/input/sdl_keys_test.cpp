// SDL keyboard events to BIOS key codes: a French (AZERTY) layout with its accented letters,
// AltGr and dead keys; Ctrl, Alt and Shift combinations, function, editing and keypad keys.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/input_keys.h"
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

// Every named key of the kernel (its table of names and codes) from the SDL key that is that key
// on a PC keyboard: alone it gives the code of the name, with Ctrl the Ctrl code of the table, or
// nothing where the table has none. The keypad's editing keys without Num Lock give the same.
TEST(SdlClavier, EveryNamedKeyGivesTheKernelsCodesAloneAndWithCtrl) {
    struct Touche {
        const char* nom;
        SDL_Scancode sc;
        int32_t sym;
        uint16_t mod; // Shift for the back tab
    };
    const Touche touches[] = {
        {"ESC", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0},
        {"RC", SDL_SCANCODE_RETURN, SDLK_RETURN, 0},
        {"TAB", SDL_SCANCODE_TAB, SDLK_TAB, 0},
        {"BTAB", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT},
        {"BS", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0},
        {"FLH", SDL_SCANCODE_UP, SDLK_UP, 0},
        {"FLB", SDL_SCANCODE_DOWN, SDLK_DOWN, 0},
        {"FLG", SDL_SCANCODE_LEFT, SDLK_LEFT, 0},
        {"FLD", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0},
        {"PGUP", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0},
        {"PGDN", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0},
        {"HOME", SDL_SCANCODE_HOME, SDLK_HOME, 0},
        {"END", SDL_SCANCODE_END, SDLK_END, 0},
        {"INS", SDL_SCANCODE_INSERT, SDLK_INSERT, 0},
        {"DEL", SDL_SCANCODE_DELETE, SDLK_DELETE, 0},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0},
        {"F2", SDL_SCANCODE_F2, SDLK_F2, 0},
        {"F3", SDL_SCANCODE_F3, SDLK_F3, 0},
        {"F4", SDL_SCANCODE_F4, SDLK_F4, 0},
        {"F5", SDL_SCANCODE_F5, SDLK_F5, 0},
        {"F6", SDL_SCANCODE_F6, SDLK_F6, 0},
        {"F7", SDL_SCANCODE_F7, SDLK_F7, 0},
        {"F8", SDL_SCANCODE_F8, SDLK_F8, 0},
        {"F9", SDL_SCANCODE_F9, SDLK_F9, 0},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, 0},
        // The keypad without Num Lock.
        {"HOME", SDL_SCANCODE_KP_7, SDLK_KP_7, 0},
        {"FLH", SDL_SCANCODE_KP_8, SDLK_KP_8, 0},
        {"PGUP", SDL_SCANCODE_KP_9, SDLK_KP_9, 0},
        {"FLG", SDL_SCANCODE_KP_4, SDLK_KP_4, 0},
        {"FLD", SDL_SCANCODE_KP_6, SDLK_KP_6, 0},
        {"END", SDL_SCANCODE_KP_1, SDLK_KP_1, 0},
        {"FLB", SDL_SCANCODE_KP_2, SDLK_KP_2, 0},
        {"PGDN", SDL_SCANCODE_KP_3, SDLK_KP_3, 0},
        {"INS", SDL_SCANCODE_KP_0, SDLK_KP_0, 0},
        {"DEL", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0},
        {"RC", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0},
    };
    int vus = 0;
    for (const Touche& t : touches) {
        SCOPED_TRACE(t.nom);
        const plat::ToucheNommee* nommee = nullptr;
        for (const plat::ToucheNommee& n : plat::kTouchesNommees)
            if (std::string(n.nom) == t.nom) nommee = &n;
        ASSERT_NE(nommee, nullptr);
        EXPECT_EQ(traduire({bas(t.sc, t.sym, t.mod)}), std::vector<uint16_t>{nommee->seule});
        const std::vector<uint16_t> ctrl = traduire({bas(t.sc, t.sym, t.mod | KMOD_LCTRL)});
        // Esc has no Ctrl code of its own: Ctrl+Esc is Esc, as on the BIOS.
        const uint16_t avecCtrl = std::string(t.nom) == "ESC" ? nommee->seule : nommee->ctrl;
        if (avecCtrl != 0)
            EXPECT_EQ(ctrl, std::vector<uint16_t>{avecCtrl});
        else
            EXPECT_EQ(ctrl, std::vector<uint16_t>{}) << std::hex << (ctrl.empty() ? 0 : ctrl[0]);
        ++vus;
    }
    EXPECT_EQ(vus, int(std::size(touches)));
    // The keypad's editing keys with Num Lock on and Ctrl held are the editing keys with Ctrl.
    EXPECT_EQ(traduire({bas(SDL_SCANCODE_KP_7, SDLK_KP_7, kNum | KMOD_RCTRL)}),
              std::vector<uint16_t>{0x7700});
    // Keypad 5 without Num Lock is no editing key, and Insert or Delete with Alt or AltGr nothing.
    EXPECT_EQ(traduire({bas(SDL_SCANCODE_KP_5, SDLK_KP_5)}), std::vector<uint16_t>{});
    EXPECT_EQ(traduire({bas(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_RALT)}),
              std::vector<uint16_t>{});
    EXPECT_EQ(traduire({bas(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LALT)}),
              std::vector<uint16_t>{});
}

// The function keys in their four BIOS banks: alone, Shift, Ctrl, Alt (AltGr counts as Alt).
TEST(SdlClavier, FunctionKeysInEveryBank) {
    struct Banque {
        uint16_t mod;
        uint8_t premier;
    } const banques[] = {{0, 0x3B},
                         {KMOD_RSHIFT, 0x54},
                         {KMOD_LCTRL, 0x5E},
                         {KMOD_LALT, 0x68},
                         {KMOD_RALT, 0x68},
                         {KMOD_MODE, 0x68},
                         {KMOD_LCTRL | KMOD_LSHIFT, 0x5E},
                         {KMOD_LALT | KMOD_LCTRL, 0x68}};
    for (const Banque& b : banques)
        for (int i = 0; i < 10; ++i) {
            const auto sc = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
            EXPECT_EQ(traduire({bas(sc, SDLK_F1 + i, b.mod)}),
                      std::vector<uint16_t>{static_cast<uint16_t>((b.premier + i) << 8)})
                << "F" << i + 1 << " mod " << std::hex << b.mod;
        }
}

// Every character key keeps the BIOS scan code of its position, with the character of the text
// event that follows; the text of a key that gave its own code is not typed a second time.
TEST(SdlClavier, CharacterKeysCarryTheScanCodeOfTheirPosition) {
    struct Cle {
        SDL_Scancode sc;
        int32_t sym;
        const char* texte;
        uint16_t code;
    } const cles[] = {
        {SDL_SCANCODE_1, '1', "1", 0x0231},
        {SDL_SCANCODE_0, '0', "0", 0x0B30},
        {SDL_SCANCODE_A, 'a', "a", 0x1E61},
        {SDL_SCANCODE_Z, 'z', "Z", 0x2C5A},
        {SDL_SCANCODE_MINUS, '-', "-", 0x0C2D},
        {SDL_SCANCODE_EQUALS, '=', "=", 0x0D3D},
        {SDL_SCANCODE_LEFTBRACKET, '[', "[", 0x1A5B},
        {SDL_SCANCODE_RIGHTBRACKET, ']', "]", 0x1B5D},
        {SDL_SCANCODE_SEMICOLON, ';', ";", 0x273B},
        {SDL_SCANCODE_APOSTROPHE, '\'', "'", 0x2827},
        {SDL_SCANCODE_GRAVE, '`', "`", 0x2960},
        {SDL_SCANCODE_BACKSLASH, '\\', "\\", 0x2B5C},
        {SDL_SCANCODE_NONUSHASH, '*', "*", 0x2B2A},
        {SDL_SCANCODE_COMMA, ',', ",", 0x332C},
        {SDL_SCANCODE_PERIOD, '.', ".", 0x342E},
        {SDL_SCANCODE_SLASH, '/', "/", 0x352F},
        {SDL_SCANCODE_SPACE, ' ', " ", 0x3920},
        {SDL_SCANCODE_NONUSBACKSLASH, '<', "<", 0x563C},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, "/", 0x352F},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, "*", 0x372A},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-", 0x4A2D},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+", 0x4E2B},
    };
    for (const Cle& c : cles) {
        EXPECT_EQ(traduire({bas(c.sc, c.sym), texte(c.texte)}), std::vector<uint16_t>{c.code})
            << c.texte;
        // AltGr leaves the character to the layout too, with the same scan code.
        EXPECT_EQ(traduire({bas(c.sc, c.sym, KMOD_RALT), texte(c.texte)}),
                  std::vector<uint16_t>{c.code})
            << "AltGr " << c.texte;
    }
    // The keypad's digits with Num Lock, and with Shift and no Num Lock (Shift inverts it).
    for (int k = 0; k < 10; ++k) {
        const auto sc =
            static_cast<SDL_Scancode>(k == 0 ? SDL_SCANCODE_KP_0 : SDL_SCANCODE_KP_1 + k - 1);
        const std::string chiffre(1, char('0' + k));
        const uint8_t scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        const uint16_t attendu = static_cast<uint16_t>(scans[k] << 8 | ('0' + k));
        EXPECT_EQ(traduire({bas(sc, SDLK_KP_0, kNum), texte(chiffre.c_str())}),
                  std::vector<uint16_t>{attendu});
        EXPECT_EQ(traduire({bas(sc, SDLK_KP_0, KMOD_LSHIFT), texte(chiffre.c_str())}),
                  std::vector<uint16_t>{attendu});
    }
    // Control characters of a text event and text without a key before it.
    EXPECT_EQ(traduire({texte("\x01\t\x1f")}), std::vector<uint16_t>{});
    EXPECT_EQ(traduire({texte("x")}), std::vector<uint16_t>{0x0078});
}

// Ctrl and Alt with the character keys: the BIOS's own codes for the keys that have one, nothing
// for the others, and never the key's text as well.
TEST(SdlClavier, CtrlAndAltWithCharacterKeys) {
    const Cas cas[] = {
        {"Ctrl+[", {bas(SDL_SCANCODE_LEFTBRACKET, '[', KMOD_LCTRL), texte("[")}, {0x1A1B}},
        {"Ctrl+^ on AZERTY", {bas(SDL_SCANCODE_LEFTBRACKET, '^', KMOD_LCTRL)}, {0x1A1B}},
        {"Ctrl+]", {bas(SDL_SCANCODE_RIGHTBRACKET, ']', KMOD_RCTRL)}, {0x1B1D}},
        {"Ctrl+\\", {bas(SDL_SCANCODE_BACKSLASH, '\\', KMOD_LCTRL)}, {0x2B1C}},
        {"Ctrl+6", {bas(SDL_SCANCODE_6, '6', KMOD_LCTRL)}, {0x071E}},
        {"Ctrl+-", {bas(SDL_SCANCODE_MINUS, '-', KMOD_LCTRL)}, {0x0C1F}},
        {"Ctrl+2", {bas(SDL_SCANCODE_2, '2', KMOD_LCTRL), texte("2")}, {0x0300}},
        {"Ctrl+é (the 2 key of AZERTY)", {bas(SDL_SCANCODE_2, 0xE9, KMOD_LCTRL)}, {0x0300}},
        {"Ctrl+Space", {bas(SDL_SCANCODE_SPACE, ' ', KMOD_LCTRL), texte(" ")}, {0x3920}},
        {"Ctrl+; gives nothing", {bas(SDL_SCANCODE_SEMICOLON, ';', KMOD_LCTRL)}, {}},
        {"Ctrl+Z", {bas(SDL_SCANCODE_Z, 'z', KMOD_LCTRL), texte("z")}, {0x2C1A}},
        // A Greek or Cyrillic layout: the keycode is no Latin letter; the key's position counts.
        {"Ctrl+α on the A key", {bas(SDL_SCANCODE_A, 0x3B1, KMOD_LCTRL)}, {0x1E01}},
        {"Ctrl+ж on the semicolon key", {bas(SDL_SCANCODE_SEMICOLON, 0x436, KMOD_LCTRL)}, {}},
        {"Ctrl+Tab", {bas(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL)}, {}},
        {"Alt+Tab", {bas(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT)}, {}},
        {"Alt+Esc", {bas(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT)}, {}},
        {"Alt+Enter", {bas(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)}, {}},
        {"Alt+Backspace", {bas(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT)}, {}},
        {"Alt+-", {bas(SDL_SCANCODE_MINUS, '-', KMOD_LALT), texte("-")}, {0x8200}},
        {"Alt+=", {bas(SDL_SCANCODE_EQUALS, '=', KMOD_LALT), texte("=")}, {0x8300}},
        {"Alt+Space", {bas(SDL_SCANCODE_SPACE, ' ', KMOD_LALT), texte(" ")}, {0x3920}},
        {"Alt+; gives nothing", {bas(SDL_SCANCODE_SEMICOLON, ';', KMOD_LALT), texte(";")}, {}},
        {"Alt+Z", {bas(SDL_SCANCODE_Z, 'z', KMOD_LALT)}, {0x2C00}},
        {"Alt+5", {bas(SDL_SCANCODE_5, '5', KMOD_LALT)}, {0x7C00}},
        // After a combination the next key's text is typed again.
        {"Ctrl+A then b",
         {bas(SDL_SCANCODE_A, 'a', KMOD_LCTRL), texte("a"), bas(SDL_SCANCODE_B, 'b'), texte("b")},
         {0x1E01, 0x3062}},
    };
    for (const Cas& c : cas) EXPECT_EQ(traduire(c.evenements), c.codes) << c.quoi;
}

// Alt + keypad digits: only the left Alt's release gives the character; Alt+0 gives nothing,
// and the keypad's point with Alt ends the number being composed.
TEST(SdlClavier, AltKeypadNumbersEndOnlyWithTheLeftAlt) {
    const uint16_t alt = KMOD_LALT | kNum;
    const Cas cas[] = {
        {"Alt+0", {bas(SDL_SCANCODE_KP_0, SDLK_KP_0, alt), haut(SDL_SCANCODE_LALT, kNum)}, {}},
        {"Alt+65, right Alt released",
         {bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt), bas(SDL_SCANCODE_KP_5, SDLK_KP_5, alt),
          haut(SDL_SCANCODE_RALT, alt)},
         {}},
        {"Alt+6, keypad point, Alt released",
         {bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt), bas(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, alt),
          haut(SDL_SCANCODE_LALT, kNum)},
         {}},
        {"left Alt released without digits", {haut(SDL_SCANCODE_LALT, kNum)}, {}},
        {"Alt+66, released twice",
         {bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt), bas(SDL_SCANCODE_KP_6, SDLK_KP_6, alt),
          haut(SDL_SCANCODE_LALT, kNum), haut(SDL_SCANCODE_LALT, kNum)},
         {0x0042}},
    };
    for (const Cas& c : cas) EXPECT_EQ(traduire(c.evenements), c.codes) << c.quoi;
}

TEST(SdlClavier, ModifiersGiveTheBiosShiftState) {
    struct Etat {
        uint16_t mod;
        uint8_t etat;
    } const etats[] = {
        {0, 0x00},
        {KMOD_RSHIFT, 0x01},
        {KMOD_LSHIFT, 0x02},
        {KMOD_LCTRL, 0x04},
        {KMOD_RCTRL, 0x04},
        {KMOD_LALT, 0x08},
        {KMOD_RALT, 0x00}, // AltGr is no Alt for the BIOS
        {KMOD_NUM, 0x20},
        {KMOD_CAPS, 0x40},
        {KMOD_GUI, 0x00},
        {KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_LALT | KMOD_NUM | KMOD_CAPS, 0x6F},
    };
    for (const Etat& e : etats)
        EXPECT_EQ(plat::SdlKeyTranslator::shiftState(e.mod), e.etat) << std::hex << e.mod;
}

// The host's key entries: the keys reach the BIOS buffer in order once delivered, the shift
// state follows the modifiers of the last key event, and beyond 256 keys waiting for room the
// newest are lost, as a full BIOS buffer loses them.
TEST(SdlClavier, HostKeyEntriesFillTheBufferInOrderAndBounded) {
    plat::keyClear();
    while (plat::sdlDeliverKeys()) plat::keyClear();
    plat::sdlKeyDown(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT | KMOD_NUM);
    EXPECT_EQ(plat::keyShiftState(), 0x22);
    plat::sdlKeyUp(SDL_SCANCODE_F1, SDLK_F1, KMOD_NUM);
    EXPECT_EQ(plat::keyShiftState(), 0x20);
    plat::sdlKeyDown(SDL_SCANCODE_A, 'a', 0);
    plat::sdlText("a");
    for (int i = 0; i < 300; ++i) plat::sdlText(i % 2 ? "b" : "c");
    std::vector<uint16_t> lus;
    uint16_t code = 0;
    while (plat::sdlDeliverKeys())
        while (plat::keyPeek(&code)) lus.push_back(plat::keyWait());
    ASSERT_EQ(lus.size(), 256u);
    EXPECT_EQ(lus[0], 0x5400); // Shift+F1
    EXPECT_EQ(lus[1], 0x1E61);
    EXPECT_EQ(lus[2], 0x0063);
    EXPECT_EQ(lus[255], 0x0062);
    EXPECT_FALSE(plat::sdlDeliverKeys()); // nothing left waiting
    // Room again once they were read.
    plat::sdlText("z");
    EXPECT_TRUE(plat::sdlDeliverKeys());
    EXPECT_EQ(plat::keyWait(), 0x007A);
    plat::keySetShiftState(0);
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

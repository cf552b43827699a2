// The window's event pump without a window: SDL events pushed by the test reach the kernel's
// keyboard buffer and mouse driver, in the mode's pixels; the closed window is news for good.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <vector>

#include "platform/input_sdl.h"
#include "platform/plat_backend.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "platform/plat_video.h"
#include "platform/window/window.h"

namespace {

struct Appel {
    uint16_t conditions, boutons;
    int16_t x, y;
    bool operator==(const Appel&) const = default;
};
std::vector<Appel> gAppels;
void noter(uint16_t conditions, uint16_t boutons, int16_t x, int16_t y) {
    gAppels.push_back({conditions, boutons, x, y});
}

class Pompe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        plat::windowAttach(&plat::backendHost());
        plat::sdlSetWindowToMode(nullptr);
        plat::keyClear();
        while (plat::sdlDeliverKeys()) plat::keyClear();
        plat::mouseSetPresent(true);
        ASSERT_TRUE(plat::mouseInstall(noter, 0x1F));
        gAppels.clear();
        plat::videoReset();
    }
    void TearDown() override {
        plat::mouseRemove();
        plat::keyClear();
        plat::sdlSetWindowToMode(nullptr);
        plat::windowAttach(&plat::backendHost());
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void pousser(const SDL_Event& e) {
        ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1);
    }
    static SDL_Event touche(uint32_t type, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event bouton(uint32_t type, uint8_t quel, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = quel;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouvement(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static std::vector<uint16_t> touches() {
        std::vector<uint16_t> codes;
        uint16_t c = 0;
        while (plat::keyPeek(&c)) codes.push_back(plat::keyWait());
        return codes;
    }
};

// Key presses and releases go through the keyboard translation (Alt + keypad digits need the
// release); Alt+Enter belongs to the window and gives no key.
TEST_F(Pompe, KeyEventsReachTheKeyboardBuffer) {
    const uint16_t alt = KMOD_LALT | KMOD_NUM;
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_F2, SDLK_F2, 0));
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT));
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_KP_6, SDLK_KP_6, alt));
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5, alt));
    pousser(touche(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NUM));
    // Alt+Enter with Ctrl or Shift is no window key: Ctrl+Enter without Alt is a key.
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL));
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Input);
    EXPECT_EQ(touches(), (std::vector<uint16_t>{0x3C00, 0x0041, 0x1C0A}));
    EXPECT_EQ(plat::keyShiftState(), 0x04); // the Ctrl of the last key event
    plat::keySetShiftState(0);
}

TEST_F(Pompe, FullscreenKeyIsAltEnterAlone) {
    struct Cas {
        SDL_Keycode sym;
        uint16_t mod;
        bool fenetre;
    } const cas[] = {
        {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_KP_ENTER, KMOD_RALT, true},
        {SDLK_RETURN, KMOD_LALT | KMOD_NUM, true},
        {SDLK_RETURN, 0, false},
        {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false},
        {SDLK_RETURN, KMOD_RALT | KMOD_RSHIFT, false},
        {SDLK_SPACE, KMOD_LALT, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(plat::sdlIsFullscreenKey(c.sym, c.mod), c.fenetre) << c.sym << " " << c.mod;
}

// Left and right buttons, each reported once per change; other buttons are not the driver's.
// Positions outside the mode's picture are taken at its nearest edge.
TEST_F(Pompe, ButtonsAndPositionsInTheModesPixels) {
    plat::VideoMemory& m = plat::videoMemory();
    m.mode = plat::kVideoGraphics;
    m.width = 640;
    m.height = 350;
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20));
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20)); // already held
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 11, 20));
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, -4)); // outside: at the edge
    pousser(bouton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -30, 400));
    pousser(bouton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -30, 400)); // already free
    pousser(bouton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -30, 400));  // same place: no movement
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Input);
    using plat::kMouseMoved;
    const std::vector<Appel> attendu = {
        {kMouseMoved | plat::kMouseRightDown, 2, 10, 20},
        {kMouseMoved | plat::kMouseLeftDown, 3, 639, 0},
        {kMouseMoved | plat::kMouseRightUp, 1, 0, 349},
        {plat::kMouseLeftUp, 0, 0, 349},
    };
    EXPECT_EQ(gAppels, attendu);
    // The text screen is 640 x 400 pixels for the mouse.
    m.mode = plat::kVideoText;
    gAppels.clear();
    pousser(mouvement(5000, 5000));
    plat::sdlPump(0);
    EXPECT_EQ(gAppels, (std::vector<Appel>{{kMouseMoved, 0, 639, 399}}));
    // A movement back to where the pointer is gives nothing, nor does the wheel (no mouse
    // driver of the time had one).
    gAppels.clear();
    SDL_Event roue{};
    roue.type = SDL_MOUSEWHEEL;
    roue.wheel.y = 1;
    pousser(roue);
    pousser(mouvement(700, 450));
    plat::sdlPump(0);
    EXPECT_TRUE(gAppels.empty());
}

// A window that loses the focus in the middle of a drag never gets the release: the held buttons
// are released at the last position, so that the kernel does not repeat them for good, and the
// next press is a press again.
TEST_F(Pompe, LosingTheFocusReleasesTheHeldButtons) {
    plat::VideoMemory& m = plat::videoMemory();
    m.mode = plat::kVideoGraphics;
    m.width = 640;
    m.height = 480;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pousser(focus); // nothing held: nothing to release
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40));
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
    pousser(mouvement(35, 45));
    pousser(focus);
    plat::sdlPump(0);
    using plat::kMouseMoved;
    std::vector<Appel> attendu = {
        {kMouseMoved | plat::kMouseLeftDown, 1, 30, 40},
        {plat::kMouseRightDown, 3, 30, 40},
        {kMouseMoved, 3, 35, 45},
        {plat::kMouseLeftUp | plat::kMouseRightUp, 0, 35, 45},
    };
    EXPECT_EQ(gAppels, attendu);
    gAppels.clear();
    SDL_Event gagne = focus;
    gagne.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    pousser(gagne);
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 35, 45));
    plat::sdlPump(0);
    EXPECT_EQ(gAppels, (std::vector<Appel>{{plat::kMouseLeftDown, 1, 35, 45}}));
}

// The window's own conversion of its coordinates is used when the window sets one.
TEST_F(Pompe, TheWindowsConversionPlacesThePointer) {
    plat::videoMemory().mode = plat::kVideoText;
    plat::sdlSetWindowToMode([](int wx, int wy, int* mx, int* my) {
        *mx = (wx - 100) / 2;
        *my = (wy - 50) / 2;
    });
    pousser(mouvement(300, 250));
    pousser(mouvement(320, 260)); // one movement for the two, at the last place
    pousser(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 10));
    plat::sdlPump(0);
    const std::vector<Appel> attendu = {{plat::kMouseMoved, 0, 110, 105},
                                        {plat::kMouseMoved | plat::kMouseLeftDown, 1, 0, 0}};
    EXPECT_EQ(gAppels, attendu);
}

// A closed window is the end of all input, for every pump after it; a pump that waits for ever
// returns at once on an event that is already there; nothing at all is a timeout.
TEST_F(Pompe, WaitsAndTheClosedWindow) {
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Timeout);
    SDL_Event texte{};
    texte.type = SDL_TEXTINPUT;
    texte.text.text[0] = 'q';
    pousser(touche(SDL_KEYDOWN, SDL_SCANCODE_A, 'q', 0));
    pousser(texte);
    EXPECT_EQ(plat::sdlPump(-1), plat::PumpResult::Input);
    EXPECT_EQ(touches(), std::vector<uint16_t>{0x1E71});
    SDL_Event quitter{};
    quitter.type = SDL_QUIT;
    pousser(quitter);
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Never);
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Never);
    pousser(texte);
    EXPECT_EQ(plat::sdlPump(-1), plat::PumpResult::Never);
    // A new window (a new host) starts open.
    plat::windowAttach(&plat::backendHost());
    EXPECT_EQ(plat::sdlPump(0), plat::PumpResult::Timeout);
}

// The system pointer is shown over the window while the kernel's pointer is visible.
TEST_F(Pompe, ThePointerFollowsTheDriversShowCount) {
    plat::sdlPump(0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE); // installed hidden
    plat::mouseShowPointer(true);
    plat::sdlPump(0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    plat::mouseShowPointer(false);
    plat::sdlPump(0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

} // namespace

#else
TEST(Pompe, NotBuilt) { GTEST_SKIP() << "built without SDL"; }
#endif

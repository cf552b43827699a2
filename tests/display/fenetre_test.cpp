// The SDL window (offscreen, so that no screen is needed): a drawing is shown once it settles,
// never half-drawn at its first call, and nothing is shown again while nothing changes.
#include "affichage_fixture.h"

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_backend.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "platform/plat_speaker.h"

namespace afftest {
namespace {

// The system's graphics libraries that SDL loads crash the leak checker at exit on some machines,
// so the window is tested in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSousAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSousAsan = true;
#else
constexpr bool kSousAsan = false;
#endif
#else
constexpr bool kSousAsan = false;
#endif

class Fenetre : public AffTest {
  protected:
    void SetUp() override {
        AffTest::SetUp();
        if (kSousAsan) GTEST_SKIP() << "SDL video is not tested under the address sanitizer";
        setenv("VEK_AFFICHAGE", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // Held until the program ends: the libraries SDL loads for its video stay loaded, so that
        // the leak checker does not take their memory for leaks once SDL has unloaded them.
        static const bool video =
            SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && (SDL_GL_LoadLibrary(nullptr), true);
        if (!video) GTEST_SKIP() << "no SDL video here";
        plat::backendReset();
        if (std::strcmp(plat::backend().name, "sdl") != 0) GTEST_SKIP() << "no SDL video here";
    }
    void TearDown() override {
        AffTest::TearDown();
        plat::backendReset();
        setenv("VEK_AFFICHAGE", "headless", 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
    }
    static unsigned images() { return plat::backend().framesShown(); }
};

TEST_F(Fenetre, CommandReturnShowsWhatWasDrawn) {
    charger("VGA");
    plat::backend().pump(0);
    SDL_Delay(40);
    const unsigned avant = images();
    AFFPAVE(1, 0, 0, 79, 29);
    EXPECT_EQ(images(), avant);
    plat::backendSettle(); // as the command entry does before it returns
    EXPECT_EQ(images(), avant + 1);
    plat::backendSettle(); // nothing new
    EXPECT_EQ(images(), avant + 1);
}

TEST_F(Fenetre, DrawingIsShownWhenItSettles) {
    charger("VGA");
    plat::backend().pump(0);
    SDL_Delay(40); // a quiet moment: the next drawing starts long after the last frame
    const unsigned avant = images();
    AFFPAVE(1, 0, 0, 79, 29); // the first call of a drawing: not shown half-drawn
    EXPECT_EQ(images(), avant);
    AFFPAVE(4, 10, 10, 69, 19);
    AFFCADRE(2, 2, 77, 27, 1, 1, 0, 0);
    plat::backend().pump(0); // the program waits: the finished drawing is shown
    EXPECT_EQ(images(), avant + 1);
    plat::backend().pump(0); // nothing changed: nothing shown
    plat::backend().pump(20);
    EXPECT_EQ(images(), avant + 1);
    // A drawing that goes on without a wait is still shown as it goes, at most about 60 times a
    // second.
    const unsigned debut = images();
    const uint32_t t0 = SDL_GetTicks();
    for (int16_t i = 0; SDL_GetTicks() - t0 < 200; ++i) AFFPAVE(int16_t(i & 15), 0, 0, 9, 9);
    EXPECT_GE(images(), debut + 2);
    EXPECT_LE(images(), debut + 16);
}

// The window of the backend in use (the only one open).
SDL_Window* laFenetre() {
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

struct Souris {
    uint16_t conditions, boutons;
    int16_t x, y;
};
std::vector<Souris> gSouris;
void noterSouris(uint16_t conditions, uint16_t boutons, int16_t x, int16_t y) {
    gSouris.push_back({conditions, boutons, x, y});
}

void pousser(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// An exposed or resized window is drawn again although nothing changed, and the picture keeps
// the best whole scale of the new size, centred: the mouse is placed through it.
TEST_F(Fenetre, ResizedWindowIsRedrawnAndTheMouseFollowsItsScale) {
    charger("VGA");
    SDL_Window* w = laFenetre();
    ASSERT_NE(w, nullptr);
    plat::backend().pump(0);
    unsigned avant = images();
    plat::backend().pump(0);
    EXPECT_EQ(images(), avant); // nothing changed: not drawn again
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.windowID = SDL_GetWindowID(w);
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    pousser(expose);
    plat::backend().pump(0);
    EXPECT_EQ(images(), avant + 1);

    SDL_SetWindowSize(w, 1300, 1000); // two times 640 x 480 fits, centred at (10, 20)
    plat::backend().pump(0);
    EXPECT_EQ(images(), avant + 2);
    ASSERT_TRUE(plat::mouseInstall(noterSouris, 0x1F));
    gSouris.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10 + 2 * 100;
    e.motion.y = 20 + 2 * 50 + 1;
    pousser(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 5; // in the black border: the picture's edge
    e.button.y = 1200;
    pousser(e);
    plat::backend().pump(0);
    ASSERT_EQ(gSouris.size(), 2u);
    EXPECT_EQ(gSouris[0].x, 100);
    EXPECT_EQ(gSouris[0].y, 50);
    EXPECT_EQ(gSouris[1].conditions, plat::kMouseMoved | plat::kMouseLeftDown);
    EXPECT_EQ(gSouris[1].x, 0);
    EXPECT_EQ(gSouris[1].y, 479);
    e.type = SDL_MOUSEBUTTONUP;
    pousser(e);
    plat::backend().pump(0);
    plat::mouseRemove();
}

// The title and the scale asked for while the window is open apply to it at once: n times the
// mode's width, its height as near 4:3 as whole factors allow.
TEST_F(Fenetre, TitleAndScaleApplyToTheOpenWindow) {
    charger("EGA"); // 640 x 350
    SDL_Window* w = laFenetre();
    ASSERT_NE(w, nullptr);
    plat::backend().pump(0);
    plat::windowSetTitle("Fen\xc3\xaatre");
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Fen\xc3\xaatre");
    plat::windowSetScale(2);
    int largeur = 0, hauteur = 0;
    SDL_GetWindowSize(w, &largeur, &hauteur);
    EXPECT_EQ(largeur, 1280);
    EXPECT_EQ(hauteur, 700);
    plat::windowSetScale(1);
    SDL_GetWindowSize(w, &largeur, &hauteur);
    EXPECT_EQ(largeur, 640);
    EXPECT_EQ(hauteur, 350); // twice as tall would pass the 480 rows of 4:3 at that width
    plat::windowSetScale(0);
    plat::windowSetTitle("vek");
}

// Alt+Enter switches the window to the full screen and back; it is the window's key, not the
// kernel's, and a held key's repeats do not switch it again.
TEST_F(Fenetre, AltEnterSwitchesTheFullScreen) {
    charger("VGA");
    SDL_Window* w = laFenetre();
    ASSERT_NE(w, nullptr);
    plat::backend().pump(0);
    plat::keyClear();
    auto plein = [w] { return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(plein());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    pousser(e);
    plat::backend().pump(0);
    EXPECT_TRUE(plein());
    e.key.repeat = 1;
    pousser(e);
    plat::backend().pump(0);
    EXPECT_TRUE(plein());
    e.key.repeat = 0;
    pousser(e);
    plat::backend().pump(0);
    EXPECT_FALSE(plein());
    uint16_t code = 0;
    EXPECT_FALSE(plat::keyPeek(&code)) << std::hex << code;
}

// The kernel's beep reaches the window's sound (SDL's dummy driver, which needs no card), and
// its silence empties what is queued.
TEST_F(Fenetre, TheKernelsBeepPlaysInTheWindow) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    charger("VGA");
    auto enFile = [] {
        Uint32 n = 0;
        for (SDL_AudioDeviceID id = 1; id < 32; ++id) n += SDL_GetQueuedAudioSize(id);
        return n;
    };
    EXPECT_EQ(enFile(), 0u);
    plat::speakerBeep(1193, 18); // 1 kHz for about a second
    EXPECT_GT(enFile(), 44100u); // more than half of it still queued
    plat::speakerStop();
    EXPECT_EQ(enFile(), 0u);
    unsetenv("SDL_AUDIODRIVER");
}

// Without a screen SDL can still open a window that shows nothing (its offscreen driver): the
// window backend refuses it then, so that headless runs, unless the user named that SDL driver.
TEST_F(Fenetre, AnInvisibleWindowIsRefusedUnlessAskedFor) {
    plat::backendReset();
    unsetenv("SDL_VIDEODRIVER");
    testing::internal::CaptureStderr();
    const std::string nom = plat::backend().name;
    const std::string erreurs = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nom, "headless");
    EXPECT_EQ(erreurs, "vek: display backend 'sdl' cannot start here\n");
    EXPECT_EQ(laFenetre(), nullptr);
}

} // namespace
} // namespace afftest
#endif

// The SDL window (offscreen, so that no screen is needed): a drawing is shown once it settles,
// never half-drawn at its first call, and nothing is shown again while nothing changes.
#include "affichage_fixture.h"

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <cstring>

#include "platform/plat_backend.h"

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

} // namespace
} // namespace afftest
#endif

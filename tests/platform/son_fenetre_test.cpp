// The window's speaker: the square wave of a tone, and the sound device opened at the first beep
// through SDL's dummy driver (no sound card needed), silent when there is no sound at all.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "support/testsupport.h"

namespace {

constexpr int kEchantillonsParSeconde = 44100;
constexpr double kTopsParSeconde = 1193182.0 / 65536.0;

// The length in samples and the half period of the wave of a tone; the wave must be a square of
// two levels that changes sign every half period, starting high.
struct Ton {
    const char* quoi;
    uint16_t diviseur;
    uint16_t tops;
    size_t echantillons; // 0: nothing to hear
};

TEST(SonFenetre, ToneIsASquareWaveOfTheSpeakersFrequencyForItsTicks) {
    const Ton tons[] = {
        {"1 kHz for 18 ticks", 1193, 18, size_t(18 / kTopsParSeconde * kEchantillonsParSeconde)},
        {"440 Hz for 1 tick", 2712, 1, size_t(1 / kTopsParSeconde * kEchantillonsParSeconde)},
        {"20 Hz, the lowest heard", 59659, 4,
         size_t(4 / kTopsParSeconde * kEchantillonsParSeconde)},
        {"an hour is cut to 5 seconds", 1193, 65535, size_t(5 * kEchantillonsParSeconde)},
        {"15 kHz, the highest heard", 80, 2, size_t(2 / kTopsParSeconde * kEchantillonsParSeconde)},
        {"no ticks", 1193, 0, 0},
        {"divisor 0 is 18.2 Hz: too low", 0, 18, 0},
        {"19 Hz: too low", 62799, 18, 0},
        {"16 kHz: too high", 74, 18, 0},
        {"divisor 1: too high", 1, 18, 0},
    };
    for (const Ton& t : tons) {
        SCOPED_TRACE(t.quoi);
        const std::vector<int16_t> onde = plat::windowTone(t.diviseur, t.tops);
        ASSERT_EQ(onde.size(), t.echantillons);
        if (onde.empty()) continue;
        const double demi = kEchantillonsParSeconde / (1193182.0 / t.diviseur) / 2.0;
        EXPECT_GT(onde[0], 0);
        size_t changements = 0;
        for (size_t i = 0; i < onde.size(); ++i) {
            ASSERT_EQ(std::abs(onde[i]), std::abs(onde[0])) << i;
            if (i > 0 && onde[i] != onde[i - 1]) {
                ++changements;
                // Every change of level falls on a half period.
                const double k = double(i) / demi;
                ASSERT_LT(k - double(size_t(k)), 1.0 / demi + 1e-9) << i;
            }
        }
        const size_t attendu = size_t((double(onde.size()) - 1) / demi);
        EXPECT_LE(changements, attendu);
        EXPECT_GE(changements + 1, attendu);
    }
}

class SonPeripherique : public ::testing::Test {
  protected:
    void SetUp() override { plat::windowAudioClose(); }
    void TearDown() override { plat::windowAudioClose(); }
    // The bytes queued by a beep of one second at 1 kHz.
    static unsigned uneSeconde() {
        return unsigned(plat::windowTone(1193, 18).size() * sizeof(int16_t));
    }

  private:
    vektest::SavedEnv env_{"SDL_AUDIODRIVER", "PULSE_SERVER", "XDG_RUNTIME_DIR",
                           "SDL_DISKAUDIOFILE"};
    vektest::TempDir dir_;
};

// The dummy driver plays in real time: a beep is queued whole (less what was played at once),
// a new beep replaces the one playing, silence empties the queue, and what cannot be heard
// leaves the one playing alone.
TEST_F(SonPeripherique, BeepQueuesItsWaveAndSilenceStopsIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const unsigned seconde = uneSeconde();
    plat::windowBeep(1193, 18);
    unsigned queue = plat::windowAudioQueued();
    EXPECT_LE(queue, seconde);
    EXPECT_GT(queue, seconde / 2); // far less than half a second is played meanwhile
    plat::windowBeep(1193, 1);     // replaces it, not added to it
    EXPECT_LE(plat::windowAudioQueued(), seconde / 10);
    plat::windowBeep(1193, 18);
    plat::windowBeep(0, 18); // too low to hear: the beep playing goes on
    EXPECT_GT(plat::windowAudioQueued(), seconde / 2);
    plat::windowSilence();
    EXPECT_EQ(plat::windowAudioQueued(), 0u);
    // Closed with the window; the next beep opens the device again.
    plat::windowAudioClose();
    EXPECT_EQ(plat::windowAudioQueued(), 0u);
    plat::windowBeep(1193, 18);
    EXPECT_GT(plat::windowAudioQueued(), seconde / 2);
}

// No sound at all: no SDL audio is even tried (its fallbacks would fill standard error), beeps
// and silence do nothing, and the answer is kept.
TEST_F(SonPeripherique, WithoutSoundBeepsAreSilent) {
    struct stat s {};
    if (stat("/dev/snd", &s) == 0) GTEST_SKIP() << "this machine has a sound card";
    setenv("XDG_RUNTIME_DIR", ".", 1); // a folder without a sound server's socket
    plat::windowBeep(1193, 18);
    EXPECT_EQ(plat::windowAudioQueued(), 0u);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    plat::windowSilence();
    // Still none, even once a driver is named: the machine was found to have no sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::windowBeep(1193, 18);
    EXPECT_EQ(plat::windowAudioQueued(), 0u);
}

// A driver that SDL does not have, and one that cannot open its device: silent, and SDL's audio
// is shut again.
TEST_F(SonPeripherique, ADriverThatFailsLeavesTheBeepSilent) {
    for (const char* pilote : {"aucun_pilote", "disk"}) {
        SCOPED_TRACE(pilote);
        plat::windowAudioClose();
        setenv("SDL_AUDIODRIVER", pilote, 1);
        setenv("SDL_DISKAUDIOFILE", "absent/son.raw", 1); // a folder that does not exist
        plat::windowBeep(1193, 18);
        EXPECT_EQ(plat::windowAudioQueued(), 0u);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

} // namespace

#else
TEST(SonFenetre, NotBuilt) { GTEST_SKIP() << "built without SDL"; }
#endif

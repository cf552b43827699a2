// The drawing bracket and the caret: nesting, the pointer's show counter moving with it, the
// caret drawn only when shown and in its on phase, and blinking from the event poll.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "input/input.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"

namespace {

class Curseurs : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::clockSetVirtual(true);
        plat::keyClear();
        EVTATTENTE(false);
        // Back to the starting state: everything hidden, no caret on the screen; the mouse
        // driver's reset then leaves its counter where the nesting count is.
        while (CURSEURSIMBRICATION() < -1) MONTRERCURSEURS(1);
        if (CURSEURSIMBRICATION() == 0) MONTRERCURSEURS(0);
        // The blink phase off, as at the start, whatever an earlier test left: one blink step.
        if (CURSEURPHASE()) {
            CURSEURPLACE(0, 1, 0, 0, 0, 0);
            plat::clockAdvance(9);
            EVTLIRE();
        }
        CURSEURPLACE(0, 0, 0, 0, 0, 0);
        SOURISFIN();
        SOURISINIT();
    }
    void TearDown() override { SOURISFIN(); }
};

TEST_F(Curseurs, BracketsNestAndShowingNeverGoesAboveZero) {
    EXPECT_EQ(CURSEURSIMBRICATION(), -1);
    MONTRERCURSEURS(1);
    EXPECT_EQ(CURSEURSIMBRICATION(), 0);
    EXPECT_TRUE(plat::mousePointerVisible());
    MONTRERCURSEURS(0);
    MONTRERCURSEURS(0);
    EXPECT_EQ(CURSEURSIMBRICATION(), -2);
    EXPECT_FALSE(plat::mousePointerVisible());
    MONTRERCURSEURS(1);
    EXPECT_FALSE(plat::mousePointerVisible()); // one bracket still open
    MONTRERCURSEURS(1);
    EXPECT_TRUE(plat::mousePointerVisible());
    MONTRERCURSEURS(1);
    EXPECT_EQ(CURSEURSIMBRICATION(), 0);
    MONTRERCURSEURS(0);
    EXPECT_EQ(CURSEURSIMBRICATION(), -1);
    EXPECT_FALSE(plat::mousePointerVisible());
}

TEST_F(Curseurs, ReinstalledMouseShowsThePointerAsTheBracketsSay) {
    // The driver's reset hides its pointer once; the bracket's nesting count may be elsewhere
    // (shown, or several brackets open) when the mouse is installed again.
    for (int ouverts : {0, 1, 3}) {
        MONTRERCURSEURS(1);
        for (int i = 0; i < ouverts; ++i) MONTRERCURSEURS(0);
        SOURISFIN();
        SOURISINIT();
        EXPECT_EQ(plat::mousePointerVisible(), ouverts == 0) << ouverts;
        for (int i = 0; i < ouverts; ++i) {
            EXPECT_FALSE(plat::mousePointerVisible()) << ouverts;
            MONTRERCURSEURS(1);
        }
        EXPECT_TRUE(plat::mousePointerVisible()) << ouverts;
        MONTRERCURSEURS(0);
        MONTRERCURSEURS(1);
        EXPECT_TRUE(plat::mousePointerVisible()) << ouverts;
    }
    MONTRERCURSEURS(0);
}

TEST_F(Curseurs, CaretIsDrawnOnlyWhenShownAndInItsOnPhase) {
    CURSEURPLACE(0, 0, 3, 3, 2, 2);
    CURSEURRELANCE();
    EXPECT_TRUE(CURSEURPHASE());
    MONTRERCURSEURS(0);
    EXPECT_EQ(affCurseurTrace, 0); // the phase is on, but still hidden
    MONTRERCURSEURS(1);
    MONTRERCURSEURS(1);
    EXPECT_EQ(affCurseurTrace, 1);
    MONTRERCURSEURS(0); // drawing starts: the caret goes away
    EXPECT_EQ(affCurseurTrace, 0);
    MONTRERCURSEURS(1);
    EXPECT_EQ(affCurseurTrace, 1);
    MONTRERCURSEURS(0);
}

TEST_F(Curseurs, BlinkingCaretChangesPhaseWhenMoreThanEightTicksHavePassed) {
    MONTRERCURSEURS(1);
    CURSEURPLACE(1, 1, 2, 6, 4, 4);
    CURSEURRELANCE();
    EXPECT_EQ(affCurseurTrace, 0); // restarting the phase redraws nothing by itself
    MONTRERCURSEURS(0);
    MONTRERCURSEURS(1);
    EXPECT_EQ(affCurseurTrace, 1);
    std::vector<int> changements;
    bool phase = CURSEURPHASE();
    for (int t = 1; t <= 30; ++t) {
        plat::clockAdvance(1);
        EVTLIRE();
        if (CURSEURPHASE() != phase) {
            phase = CURSEURPHASE();
            changements.push_back(t);
            EXPECT_EQ(affCurseurTrace, phase ? 1 : 0);
        }
    }
    EXPECT_EQ(changements, (std::vector<int>{9, 18, 27}));
    // Without the blink flag the phase stays as it was.
    CURSEURPLACE(1, 0, 2, 6, 4, 4);
    phase = CURSEURPHASE();
    for (int t = 0; t < 30; ++t) {
        plat::clockAdvance(1);
        EVTLIRE();
    }
    EXPECT_EQ(CURSEURPHASE(), phase);
    MONTRERCURSEURS(0);
}

} // namespace

// The mouse event queue: movement filter, full queue, double clicks, auto-repeat, the order of
// mouse events and keys, and pixel-to-cell conversion. Virtual clock; the idle sleep is off.
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "input/input.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"

namespace {

using plat::mouseEvent;

// Every test starts with the virtual clock on, an empty key buffer and a mouse just installed, so
// the queue already holds one placeholder event. Tests that don't want it call EVTLIRE() first.
// EVTLIRE() takes the next event, and EVTX(), EVTDOUBLE(), EVTMASQUE() and the like then describe
// that last read event, so they are checked after a read.
class Evenements : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::clockSetVirtual(true);
        plat::clockAdvance(1000);
        plat::keyClear();
        plat::mouseSetPresent(true);
        EVTATTENTE(false);
        // Installing an installed mouse does nothing, so it is removed first. Removal leaves the
        // queue as it was; the installation that follows starts it afresh.
        SOURISFIN();
        SOURISINIT();
        ASSERT_TRUE(SOURISPRESENTE());
    }
    void TearDown() override {
        SOURISFIN();
        plat::keyClear();
        // One test unplugs the mouse; the platform state outlives the fixture and must be put
        // back.
        plat::mouseSetPresent(true);
    }
    // Reads everything that is queued now; the placeholder and nothing-codes are kept.
    std::vector<int16_t> lireTout() {
        // The count ends the loop, not the code: a queued movement reads as kEvtRien too, and
        // reading an empty queue could return a key or a repeat instead.
        std::vector<int16_t> codes;
        while (EVTNOMBRE() > 0) codes.push_back(EVTLIRE());
        return codes;
    }
    // The second argument is the button state after the event: 1 for left, 2 for right, 3 for
    // both.
    void appui(int16_t x, int16_t y) { mouseEvent(plat::kMouseLeftDown, 1, x, y); }
    void relache(int16_t x, int16_t y) { mouseEvent(plat::kMouseLeftUp, 0, x, y); }
};

TEST_F(Evenements, InstallationQueuesAPlaceholderReadAsNothing) {
    EXPECT_EQ(EVTNOMBRE(), 1);
    EXPECT_EQ(EVTDERNIER(), 0);
    EXPECT_EQ(EVTLIRE(), kEvtRien);
    EXPECT_EQ(EVTNOMBRE(), 0);
}

TEST_F(Evenements, ButtonlessMovementsAreReportedOnceUntilAnotherEventIsQueued) {
    // The placeholder is read, but its slot is still the one the next movement is compared with.
    EVTLIRE();
    for (int i = 0; i < 3; ++i) mouseEvent(plat::kMouseMoved, 0, int16_t(10 + i), 20);
    EXPECT_EQ(EVTNOMBRE(), 1); // the placeholder made the first movement count
    mouseEvent(plat::kMouseRightDown, 2, 12, 20);
    mouseEvent(plat::kMouseRightUp, 0, 12, 20);
    mouseEvent(plat::kMouseMoved, 0, 13, 20); // after a release: counts again
    mouseEvent(plat::kMouseMoved, 0, 14, 20);
    // The four are the movement to 10, the right press, the right release and the movement to 13.
    // The movement to 14 follows another movement and is dropped.
    EXPECT_EQ(EVTNOMBRE(), 4);
    // The right button has no code of its own: its press and release read as 0, like the
    // movements.
    EXPECT_EQ(lireTout(), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(EVTX(), 13);
    // Reading does not reset the filter: the last queued slot is still a plain movement.
    mouseEvent(plat::kMouseMoved, 0, 15, 20);
    EXPECT_EQ(EVTNOMBRE(), 0);
}

TEST_F(Evenements, AFullQueueLosesNewEventsAndKeepsItsContent) {
    // Button 1 is down, so these are drags, which the movement filter lets through one after
    // another. The count must stay above kEvtFile - 2, or the queue would not fill.
    for (int i = 0; i < 120; ++i) mouseEvent(plat::kMouseMoved, 1, int16_t(i), 7);
    EXPECT_EQ(EVTNOMBRE(), kEvtFile - 1);
    EXPECT_EQ(EVTLIRE(), kEvtRien); // the placeholder
    // One of the kEvtFile - 1 places went to the placeholder, so the oldest kEvtFile - 2 drags
    // survive, with x from 0 upwards.
    for (int i = 0; i < kEvtFile - 2; ++i) {
        ASSERT_EQ(EVTLIRE(), kEvtGlisse);
        ASSERT_EQ(EVTX(), i);
    }
    EXPECT_EQ(EVTNOMBRE(), 0);
    // Room again after reading; the queue's ends have wrapped round, and it still counts one.
    mouseEvent(plat::kMouseMoved, 1, 500, 7);
    EXPECT_EQ(EVTNOMBRE(), 1);
    EXPECT_EQ(EVTLIRE(), kEvtGlisse);
    EXPECT_EQ(EVTX(), 500);
}

// Offset of the second press from the first, ticks between them, and the EVTDOUBLE() expected for
// the second.
struct CasDouble {
    int16_t dx, dy;
    uint32_t tops;
    int16_t attendu;
};

TEST_F(Evenements, DoubleClickWithinFivePixelsAndEightTicks) {
    // Both limits are inclusive, and the distance is taken on each axis apart: -5,-5 after 8 ticks
    // is a double click although the points are about 7 pixels apart, while 6 pixels on one axis
    // or 9 ticks is too much.
    const CasDouble cas[] = {
        {5, 0, 8, 1},  {6, 0, 8, 0},   {5, 0, 9, 0},   {0, 5, 0, 1},
        {0, -6, 0, 0}, {-5, -5, 8, 1}, {0, 0, 100, 0},
    };
    for (const CasDouble& c : cas) {
        // The clock does not move between cases, so each one gets a new installation rather than
        // following the last press of the case before.
        SOURISFIN();
        SOURISINIT();
        EVTLIRE();
        appui(100, 100);
        relache(100, 100);
        plat::clockAdvance(c.tops);
        appui(int16_t(100 + c.dx), int16_t(100 + c.dy));
        // This read has to come first: it makes the second press the event that EVTDOUBLE()
        // describes.
        EXPECT_EQ(lireTout(), (std::vector<int16_t>{kEvtAppui, kEvtRelache, kEvtAppui}));
        EXPECT_EQ(EVTDOUBLE(), c.attendu) << c.dx << "," << c.dy << " after " << c.tops;
    }
}

TEST_F(Evenements, FirstPressAfterInstallationIsNoDoubleClick) {
    EVTLIRE();
    mouseEvent(plat::kMouseLeftDown, 1, 998, 998); // near the reset position, but ticks far
    EXPECT_EQ(EVTLIRE(), kEvtAppui);
    EXPECT_EQ(EVTDOUBLE(), 0);
}

TEST_F(Evenements, TripleClickGivesADoubleClickOnTheSecondAndThirdPress) {
    EVTLIRE();
    std::vector<int16_t> doubles;
    // The presses are at x 50, 54 and 58. The third is 8 pixels from the first, beyond the limit,
    // and counts only because it is measured from the second.
    for (int i = 0; i < 3; ++i) {
        appui(int16_t(50 + 4 * i), 60); // each press is the reference of the next
        EXPECT_EQ(EVTLIRE(), kEvtAppui);
        doubles.push_back(EVTDOUBLE());
        relache(int16_t(50 + 4 * i), 60);
        EXPECT_EQ(EVTLIRE(), kEvtRelache);
        EXPECT_EQ(EVTDOUBLE(), 0);
        plat::clockAdvance(4);
    }
    EXPECT_EQ(doubles, (std::vector<int16_t>{0, 1, 1}));
}

TEST_F(Evenements, HeldButtonRepeatsAfterNineTicksThenEveryTwo) {
    EVTLIRE();
    appui(30, 30);
    EXPECT_EQ(EVTLIRE(), kEvtAppui);
    std::vector<uint32_t> repetitions;
    // The read itself produces a repeat when one is due and the queue is empty. With one read per
    // tick, nothing comes at tick 9; the first repeat is at 10, then one every second tick.
    for (uint32_t t = 1; t <= 16; ++t) {
        plat::clockAdvance(1);
        if (EVTLIRE() == kEvtRepetition) repetitions.push_back(t);
    }
    EXPECT_EQ(repetitions, (std::vector<uint32_t>{10, 12, 14, 16}));
    EXPECT_EQ(EVTREPETITIONS(), 4);
    // Moving while held: drag events, which come before the repeat.
    plat::clockAdvance(5);
    // The five ticks have made a repeat due, yet the queued drag is delivered first and the repeat
    // on the next read.
    mouseEvent(plat::kMouseMoved, 1, 40, 30);
    EXPECT_EQ(EVTLIRE(), kEvtGlisse);
    EXPECT_EQ(EVTLIRE(), kEvtRepetition);
    EXPECT_EQ(EVTDOUBLE(), 0);
    relache(40, 30);
    EXPECT_EQ(EVTLIRE(), kEvtRelache);
    // Long enough for many repeats if the button still counted as held.
    plat::clockAdvance(50);
    EXPECT_EQ(EVTLIRE(), kEvtRien);
    EXPECT_EQ(EVTDERNIER(), kEvtRien);
}

TEST_F(Evenements, DragNeedsTheLeftButtonAlone) {
    EVTLIRE();
    mouseEvent(plat::kMouseLeftDown, 1, 1, 1);
    mouseEvent(plat::kMouseMoved, 1, 2, 1);
    mouseEvent(plat::kMouseRightDown, 3, 2, 1);
    mouseEvent(plat::kMouseMoved, 3, 3, 1);
    mouseEvent(plat::kMouseLeftUp | plat::kMouseMoved, 2, 4, 1);
    // The right press and the movement with both buttons down (state 3) read as 0. The last event
    // carries both a release and a movement, and the release decides its code.
    EXPECT_EQ(lireTout(), (std::vector<int16_t>{kEvtAppui, kEvtGlisse, 0, 0, kEvtRelache}));
    EXPECT_EQ(EVTBOUTONS(), 2);
    EXPECT_EQ(EVTMASQUE(), plat::kMouseLeftUp | plat::kMouseMoved);
}

TEST_F(Evenements, AKeyComesAfterTheQueuedMouseEvent) {
    EVTLIRE();
    appui(5, 5);
    plat::keyPush(0x1C0D);
    EXPECT_EQ(EVTLIRE(), kEvtAppui);
    EXPECT_EQ(EVTLIRE(), kEvtTouche);
    EXPECT_EQ(EVTDERNIER(), kEvtTouche);
    EXPECT_EQ(EVTLIRE(), kEvtTouche); // still waiting until read
    // A null destination takes the key out of the buffer without asking for its name.
    CLAVLIRE(nullptr);
    relache(5, 5);
    EXPECT_EQ(EVTLIRE(), kEvtRelache);
    EXPECT_EQ(EVTLIRE(), kEvtRien);
}

TEST_F(Evenements, EmptyingTheQueueDropsWaitingEvents) {
    appui(5, 5);
    // The placeholder and the press.
    EXPECT_EQ(EVTNOMBRE(), 2);
    EVTVIDER();
    EXPECT_EQ(EVTNOMBRE(), 0);
    EXPECT_EQ(EVTLIRE(), kEvtRien); // the press was never taken: nothing is held
}

TEST_F(Evenements, CellsFollowTheDriverGeometry) {
    // The geometry is shared global state. The checks below are EXPECTs, which do not leave the
    // test, so the copy is put back even when one fails.
    const AffEtat avant = affEtat;
    struct Cas {
        int16_t pilote, x, y, colonne, ligne;
    };
    // Cells count from 0: pixel 7,7 is still in cell 0,0 on kAffCga, and 8,16 is cell 1,1 on
    // kAffVga.
    const Cas cas[] = {{kAffHer, 719, 349, 89, 34},
                       {kAffEga, 639, 349, 79, 29},
                       {kAffVga, 8, 16, 1, 1},
                       {kAffCga, 7, 7, 0, 0}};
    for (const Cas& c : cas) {
        const AffPiloteLigne& p = kAffTablePilotes[c.pilote];
        affEtat.largeur = p.largeur;
        affEtat.hauteur = p.hauteur;
        affEtat.colonnes = p.colonnes;
        affEtat.lignes = p.lignes;
        // Sent as a drag: the filter would drop plain movements after the first, and the later
        // cases would see an old position.
        mouseEvent(plat::kMouseMoved, 1, c.x, c.y);
        while (EVTNOMBRE() > 0) EVTLIRE();
        EXPECT_EQ(EVTCOLONNE(), c.colonne) << p.nom;
        EXPECT_EQ(EVTLIGNE(), c.ligne) << p.nom;
    }
    // Without a driver (no geometry) the cell is 0 rather than a division by zero.
    affEtat.largeur = affEtat.hauteur = 0;
    EXPECT_EQ(EVTCOLONNE(), 0);
    EXPECT_EQ(EVTLIGNE(), 0);
    // Now the other half: a size in pixels but no columns or lines.
    affEtat.largeur = 640;
    affEtat.hauteur = 480;
    affEtat.colonnes = affEtat.lignes = 0;
    EXPECT_EQ(EVTCOLONNE(), 0);
    EXPECT_EQ(EVTLIGNE(), 0);
    affEtat = avant;
}

TEST_F(Evenements, WithoutAMouseOnlyNothingAndKeysAreReported) {
    // The fixture has installed the mouse, and SOURISINIT() looks for one again only after a
    // removal.
    SOURISFIN();
    plat::mouseSetPresent(false);
    SOURISINIT();
    EXPECT_FALSE(SOURISPRESENTE());
    // No mouse, so not even the placeholder is queued.
    EXPECT_EQ(EVTNOMBRE(), 0);
    appui(5, 5);
    EXPECT_EQ(EVTLIRE(), kEvtRien);
    plat::keyPush(0x011B);
    EXPECT_EQ(EVTLIRE(), kEvtTouche);
}

TEST_F(Evenements, RemovedMouseDeliversNothingAndInstallIsIdempotent) {
    SOURISINIT(); // already installed: the placeholder is not queued again
    EXPECT_EQ(EVTNOMBRE(), 1);
    SOURISFIN();
    EXPECT_FALSE(SOURISINSTALLEE());
    appui(5, 5);
    // Still only the placeholder: the removal did not empty the queue, and the press was not
    // added.
    EXPECT_EQ(EVTNOMBRE(), 1);
}

} // namespace

// Cell maps and the pending region's rectangle.
#include "fixture.h"

namespace ecrtest {
namespace {

TEST(EcrCarte, RectangleIsTheFirstRunThenTheRowsBelowThatHoldIt) {
    // 8 x 4 map; row 1 holds 1 in columns 2-4 and 7.
    uint8_t carte[4][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 1, 1, 0, 0, 1},
        {0, 0, 1, 1, 1, 1, 0, 1},
        {0, 1, 1, 0, 1, 0, 0, 0},
    };
    int16_t x0, y0, x1, y1;
    ASSERT_EQ(ECRCARTERECT(&x0, &y0, &x1, &y1, 8, 4, &carte[0][0], 1), 1);
    EXPECT_EQ(x0, 2);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y0, 1);
    EXPECT_EQ(y1, 2); // row 3 breaks the run at column 3
    ECRCARTEREMPLIR(x0, y0, x1, y1, 8, &carte[0][0], 0);
    ASSERT_EQ(ECRCARTERECT(&x0, &y0, &x1, &y1, 8, 4, &carte[0][0], 1), 1);
    EXPECT_EQ(x0, 7);
    EXPECT_EQ(x1, 7); // the run ends at the last column of the map
    EXPECT_EQ(y0, 1);
    EXPECT_EQ(y1, 2);
    ECRCARTEREMPLIR(x0, y0, x1, y1, 8, &carte[0][0], 0);
    int rectangles = 0;
    while (ECRCARTERECT(&x0, &y0, &x1, &y1, 8, 4, &carte[0][0], 1)) {
        ECRCARTEREMPLIR(x0, y0, x1, y1, 8, &carte[0][0], 0);
        rectangles++;
    }
    EXPECT_EQ(rectangles, 3); // (5,2), (1-2,3), (4,3)
    EXPECT_EQ(ECRCARTERECT(&x0, &y0, &x1, &y1, 8, 4, &carte[0][0], 1), 0);
}

TEST_F(EcrTest, RegionIsLimitedToTheScreenAndEqualBoundsMeanEverything) {
    struct Cas {
        int16_t x0, y0, x1, y1;
        int16_t ex0, ey0, ex1, ey1;
    } cas[] = {
        {5, 5, 5, 20, 0, 5, 79, 20},
        {-3, 2, 200, 2, 0, 0, 79, 28},
        {3, 4, 10, 12, 3, 4, 10, 12},
        {10, 12, 3, 4, 3, 4, 10, 12}, // bounds the wrong way round are ordered
    };
    for (const Cas& k : cas) {
        ECRREGION(k.x0, k.y0, k.x1, k.y1);
        ECRREGIONCREER(0);
        // Marking the whole screen marks exactly the region: its redraw then covers it.
        ECRREGIONMARQUER(0, 0, 79, 28, 1);
        AFFENREGISTRER(true);
        ECRREGIONREAFF();
        std::vector<AffAppel> r = appels('r');
        ASSERT_EQ(r.size(), 1u) << k.x0;
        const int h = affEtat.hauteurCellule;
        EXPECT_EQ(r[0].mots[1], k.ey0 * h);
        EXPECT_EQ(r[0].mots[2], k.ex0);
        EXPECT_EQ(r[0].mots[3], (k.ey1 - k.ey0 + 1) * h);
        EXPECT_EQ(r[0].mots[4], k.ex1 - k.ex0 + 1);
    }
}

TEST_F(EcrTest, PendingRegionRedrawsOnlyMarkedCells) {
    ECRREGION(10, 5, 30, 15);
    ECRREGIONCREER(0);
    ECRREGIONMARQUER(0, 0, 12, 6, 1);    // cut to the region: columns 10-12, rows 5-6
    ECRREGIONMARQUER(28, 14, 50, 40, 1); // columns 28-30, rows 14-15
    ECRREGIONMARQUER(60, 0, 70, 3, 1);   // outside: nothing
    AFFENREGISTRER(true);
    ECRREGIONREAFF();
    std::vector<std::string> attendu = {"r(0,60,10,24,3)", "r(0,168,28,24,3)"};
    std::vector<std::string> vu;
    for (const AffAppel& a : appels('r')) vu.push_back(AFFAPPELTEXTE(a));
    EXPECT_EQ(vu, attendu);
    // The map is gone: another redraw does nothing.
    AFFENREGISTRER(true);
    ECRREGIONREAFF();
    EXPECT_TRUE(AFFENREGISTREMENT().empty());
}

TEST_F(EcrTest, WholeScreenWithOnlyTheDesktopIsOneFill) {
    AFFENREGISTRER(true);
    ASSERT_EQ(ECRREAFF(0, 0, 79, 28), 1);
    std::vector<std::string> vu = AFFENREGISTREMENTTEXTES();
    EXPECT_EQ(vu, std::vector<std::string>{"r(0,0,0,348,80)"}); // index 7 is black on EGA
    EXPECT_EQ(affZone.colonne1, 79); // clip back on the top window (the desktop)
}

TEST_F(EcrTest, RedrawRectangleOutsideTheScreenIsCut) {
    AFFENREGISTRER(true);
    ASSERT_EQ(ECRREAFF(70, 20, 200, 100), 1);
    ASSERT_EQ(ECRREAFF(100, 0, 120, 5), 1); // wholly outside: nothing
    ASSERT_EQ(ECRREAFF(79, 28, 70, 20), 1); // bounds the wrong way round are ordered
    EXPECT_EQ(AFFENREGISTREMENTTEXTES(),
              (std::vector<std::string>{"r(0,240,70,108,10)", "r(0,240,70,108,10)"}));
}

} // namespace
} // namespace ecrtest

// The clip window and the clipped drawing calls, as exact driver calls and as pixels.
#include <cstring>
#include <random>

#include "affichage_fixture.h"

namespace afftest {
namespace {

using Zone = AffTest;
using Appels = std::vector<std::string>;

// A window given with its corners reversed or beyond the screen is put in order and cut to the
// mode's cells. The arguments are two columns, then two rows: 90 and -5 become columns 0 to 79,
// and 40 and 3 become rows 3 to 29. With 16-pixel rows, row 3 starts at y 48.
TEST_F(Zone, ClipWindowIsOrderedAndClampedToTheScreen) {
    charger("VGA");
    AFFZONE(90, -5, 40, 3);
    EXPECT_EQ(affZone.colonne0, 0);
    EXPECT_EQ(affZone.colonne1, 79);
    EXPECT_EQ(affZone.ligne0, 3);
    EXPECT_EQ(affZone.ligne1, 29);
    EXPECT_EQ(affZone.x0, 0);
    EXPECT_EQ(affZone.x1, 639);
    EXPECT_EQ(affZone.y0, 48);
    EXPECT_EQ(affZone.y1, 479);
    AFFZONE(10, 20, 5, 6);
    struct Cas {
        int16_t c0, r0, c1, r1, visible;
    } const cas[] = {{0, 0, 9, 4, 0},          {0, 0, 10, 5, 1}, {21, 5, 30, 6, 0},
                     {20, 6, 20, 6, 1},        {30, 7, 0, 0, 1}, {15, 7, 16, 9, 0},
                     {-100, -100, 100, 100, 1}};
    // The window is now columns 10 to 20, rows 5 to 6. One shared cell is enough to be visible, as
    // with (10,5) or (20,6), while column 21 and row 7 are just outside. The case (30,7)-(0,0)
    // shows that the corners may come in either order.
    for (const Cas& c : cas)
        EXPECT_EQ(AFFVISIBLE(c.c0, c.r0, c.c1, c.r1), c.visible)
            << c.c0 << "," << c.r0 << "-" << c.c1 << "," << c.r1;
}

TEST_F(Zone, WindowOffTheScreenDrawsNothing) {
    charger("EGA");
    // Both columns lie right of the screen, so nothing remains after clamping and the columns
    // become -1, although rows 0 to 10 are valid.
    AFFZONE(100, 120, 0, 10);
    EXPECT_EQ(affZone.colonne0, -1);
    EXPECT_EQ(affZone.colonne1, -1);
    vider();
    uint8_t donnees[64] = {};
    AFFLIGNE(15, 0, 0, 639, 0);
    // Column -1 would cover pixels -8 to -1, so this line would be drawn if the empty window's -1
    // were taken as a real column.
    AFFLIGNE(15, -8, -8, -1, -1);
    AFFRECT(15, 1, -10, -10, 700, 400);
    AFFRECT(-1, 0, -10, -10, 700, 400);
    AFFPAVE(15, -5, -5, 200, 200);
    EXPECT_EQ(AFFTEXTE(0, 0, 0, "TEXTE", 0x70, 0), 0);
    // The 64 bytes are more than the 2 x 16 this picture needs, so the window alone keeps it from
    // being drawn.
    AFFBITMAP(donnees, 0, 0, 2, 16, 0, 2, 1, sizeof donnees);
    AFFCURSEUR(1, 1, 0, 5, 0, 1);
    EXPECT_EQ(AFFVISIBLE(0, 0, 79, 28), 0);
    EXPECT_EQ(appels(), Appels{});
    EXPECT_EQ(allumes(), 0);
}

TEST_F(Zone, InvertedOutlineInvertsEveryPixelOnce) {
    charger("EGA");
    AFFRECT(-1, 0, 10, 20, 50, 60);
    // Each pair reaches the driver ordered.
    EXPECT_EQ(appels(), (Appels{"l(-1,10,20,10,60)", "l(-1,10,60,50,60)", "l(-1,50,20,50,60)",
                                "l(-1,10,20,50,20)", "l(-1,10,20,10,20)", "l(-1,10,60,10,60)",
                                "l(-1,50,60,50,60)", "l(-1,50,20,50,20)"}));
    // The sides are 41 pixels long and share their corners, which two sides therefore invert
    // twice. The four one-pixel lines invert them a third time, leaving them lit. The count takes
    // 41 for each horizontal side and 39 for each vertical one without its corners.
    EXPECT_EQ(allumes(), 2 * 41 + 2 * 39);
    for (int x = 10; x <= 50; ++x) {
        EXPECT_EQ(pixel(x, 20), 15);
        EXPECT_EQ(pixel(x, 60), 15);
    }
    for (int y = 20; y <= 60; ++y) {
        EXPECT_EQ(pixel(10, y), 15);
        EXPECT_EQ(pixel(50, y), 15);
    }
    // Inversion undoes itself, so the same call must leave the screen empty.
    AFFRECT(-1, 0, 10, 20, 50, 60);
    EXPECT_EQ(allumes(), 0);
}

TEST_F(Zone, FilledRectangleSplitsIntoLinesAndOneBlock) {
    charger("EGA");
    // A block covers whole 8-pixel columns, given as top, first column, height and column count.
    // For 3 to 21, only pixels 8 to 15 fill a column, so 3 to 7 and 16 to 21 become vertical
    // lines. The height is 30 - 10 + 1 = 21.
    struct Cas {
        int16_t x0, x1;
        Appels attendu;
    } const cas[] = {
        {3,
         21,
         {"l(4,3,10,3,30)", "l(4,4,10,4,30)", "l(4,5,10,5,30)", "l(4,6,10,6,30)", "l(4,7,10,7,30)",
          "r(4,10,1,21,1)", "l(4,16,10,16,30)", "l(4,17,10,17,30)", "l(4,18,10,18,30)",
          "l(4,19,10,19,30)", "l(4,20,10,20,30)", "l(4,21,10,21,30)"}},
        // A right edge at the end of a byte column is drawn as 8 lines.
        {23,
         8,
         {"r(4,10,1,21,1)", "l(4,16,10,16,30)", "l(4,17,10,17,30)", "l(4,18,10,18,30)",
          "l(4,19,10,19,30)", "l(4,20,10,20,30)", "l(4,21,10,21,30)", "l(4,22,10,22,30)",
          "l(4,23,10,23,30)"}},
        // Less than a whole byte column: lines only.
        {5,
         9,
         {"l(4,5,10,5,30)", "l(4,6,10,6,30)", "l(4,7,10,7,30)", "l(4,8,10,8,30)",
          "l(4,9,10,9,30)"}},
        {0,
         39,
         {"r(4,10,0,21,4)", "l(4,32,10,32,30)", "l(4,33,10,33,30)", "l(4,34,10,34,30)",
          "l(4,35,10,35,30)", "l(4,36,10,36,30)", "l(4,37,10,37,30)", "l(4,38,10,38,30)",
          "l(4,39,10,39,30)"}},
    };
    for (const Cas& c : cas) {
        vider();
        AFFRECT(4, 1, c.x0, 10, c.x1, 30);
        EXPECT_EQ(appels(), c.attendu) << c.x0 << "-" << c.x1;
    }
    // The pixels: exactly the rectangle.
    plat::videoReset();
    // The cases above coloured pixels 0 to 39, so the count below needs a screen started afresh.
    // It expects 21 - 3 + 1 = 19 columns of 21 pixels.
    AFFGRAPHIQUE();
    AFFRECT(4, 1, 3, 10, 21, 30);
    EXPECT_EQ(allumes(), 19 * 21);
    EXPECT_EQ(pixel(3, 10), 4);
    EXPECT_EQ(pixel(21, 30), 4);
    EXPECT_EQ(pixel(2, 10), 0);
    EXPECT_EQ(pixel(22, 30), 0);
}

TEST_F(Zone, FilledRectangleAndBlocksAreClipped) {
    charger("EGA");
    AFFZONE(2, 5, 1, 2); // pixels 16..47, 12..35
    // Clipping comes before the split: the rectangle is first cut to x 16..47, then its last byte
    // column, 40 to 47, is drawn as lines.
    AFFRECT(9, 1, 0, 0, 100, 100);
    EXPECT_EQ(appels(), (Appels{"r(9,12,2,24,3)", "l(9,40,12,40,35)", "l(9,41,12,41,35)",
                                "l(9,42,12,42,35)", "l(9,43,12,43,35)", "l(9,44,12,44,35)",
                                "l(9,45,12,45,35)", "l(9,46,12,46,35)", "l(9,47,12,47,35)"}));
    vider();
    // Blocks are given in cells and go out whole, with no lines at the right edge. The first has
    // reversed corners and is cut to the window, the second is inside it, and the third starts at
    // column 6, just past it.
    AFFPAVE(3, 10, 10, 0, 0);
    AFFPAVE(3, 3, 2, 4, 2);
    AFFPAVE(3, 6, 0, 9, 9);
    EXPECT_EQ(appels(), (Appels{"r(3,12,2,24,4)", "r(3,24,3,12,2)"}));
    vider();
    // The reversed line is ordered and cut to 16..47; the next one ends at y 5, above the window's
    // first pixel row 12, and is dropped.
    AFFLIGNE(1, 100, 20, 0, 20);
    AFFLIGNE(1, 30, 0, 30, 5);
    EXPECT_EQ(appels(), (Appels{"l(1,16,20,47,20)"}));
}

TEST_F(Zone, TextIsClippedByColumnsAndRows) {
    charger("EGA");
    // The result is the full text length as soon as one character is drawn, and 0 otherwise. The
    // third argument limits the characters before clipping, with 0 for no limit: a limit of 3
    // keeps "ABC", and columns -2 and -1 then take away "AB".
    EXPECT_EQ(AFFTEXTE(-2, 3, 0, "ABCDEF", 0x70, 1), 6);
    EXPECT_EQ(AFFTEXTE(-2, 3, 3, "ABCDEF", 0x70, 1), 6);
    EXPECT_EQ(AFFTEXTE(-2, 29, 0, "ABCDEF", 0x70, 1), 0);
    EXPECT_EQ(AFFTEXTE(-2, -1, 0, "ABCDEF", 0x70, 1), 0);
    // Six characters from column -8 end at column -3, so none reaches the screen.
    EXPECT_EQ(AFFTEXTE(-8, 3, 0, "ABCDEF", 0x70, 1), 0);
    EXPECT_EQ(AFFTEXTE(77, 4, 0, "ABCDEF", 0x1F, 0), 6);
    EXPECT_EQ(AFFTEXTE(0, 5, 0, "", 0x1F, 0), 0);
    EXPECT_EQ(appels(), (Appels{"a(3,0,\"CDEF\",4,112,1,0)", "a(3,0,\"C\",1,112,1,0)",
                                "a(4,77,\"ABC\",3,31,0,0)"}));
    // The pixels: background 7 behind glyphs in colour 0, one cell per character.
    plat::videoReset();
    AFFGRAPHIQUE();
    AFFTEXTE(1, 1, 0, "\xDB ", 0x70, 0); // a full block and a blank
    for (int y = 12; y < 24; ++y) {
        EXPECT_EQ(pixel(8, y), 0) << y;
        EXPECT_EQ(pixel(16, y), 7) << y;
    }
    EXPECT_EQ(allumes(), 8 * 12); // only the blank cell shows its background
}

TEST_F(Zone, CaretDrawsOnlyWhenItsStateChanges) {
    charger("VGA");
    AFFCURSEUR(0, 0, 5, 5, 2, 2);
    EXPECT_EQ(appels(), Appels{});
    // The bar straddles the left edge of column 5 (x 40) and passes row 2 (y 32..47) by one pixel
    // at each end. It is an inverted outline two pixels wide, hence eight lines and 2 x 18 lit
    // pixels.
    AFFCURSEUR(1, 0, 5, 5, 2, 2); // insertion bar: x 39..40, y 31..48
    EXPECT_EQ(appels(), (Appels{"l(-1,39,31,39,48)", "l(-1,39,48,40,48)", "l(-1,40,31,40,48)",
                                "l(-1,39,31,40,31)", "l(-1,39,31,39,31)", "l(-1,39,48,39,48)",
                                "l(-1,40,48,40,48)", "l(-1,40,31,40,31)"}));
    EXPECT_EQ(affCurseurTrace, 1);
    EXPECT_EQ(allumes(), 2 * 18);
    vider();
    // Showing a caret that is already shown must draw nothing, because a second inversion would
    // erase it.
    AFFCURSEUR(1, 0, 5, 5, 2, 2);
    EXPECT_EQ(appels(), Appels{});
    AFFCURSEUR(0, 0, 5, 5, 2, 2);
    EXPECT_EQ(appels().size(), 8u);
    EXPECT_EQ(allumes(), 0);
    // A frame around cells 3..6 x 1..2, one pixel outside them.
    vider();
    // Columns 3 to 6 are x 24..55 and rows 1 to 2 are y 16..47, so the frame runs from 23 to 56
    // and from 15 to 48.
    AFFCURSEUR(1, 1, 3, 6, 1, 2);
    EXPECT_EQ(appels().front(), "l(-1,23,15,23,48)");
    EXPECT_EQ(appels()[1], "l(-1,23,48,56,48)");
    AFFCURSEUR(0, 1, 3, 6, 1, 2);
    EXPECT_EQ(allumes(), 0);
}

TEST_F(Zone, BitmapHalvingCentringAndCutting) {
    charger("VGA");
    std::vector<uint8_t> donnees(4 * 200);
    // 200 rows in a box of 8 rows of 16 pixels (128): every second row, centred 14 rows down.
    AFFBITMAP(donnees.data(), 10, 5, 4, 200, 0, 4, 8, uint32_t(donnees.size()));
    // This refers to the live record, so after each clearing it shows the calls of the next
    // bitmap. Rows are stored bottom first: the box spans y 80..207, the 100 kept rows start at 80
    // + 14 + 99 = 193, and the source moves 8 bytes, two rows, per line.
    const auto& a = AFFENREGISTREMENT();
    ASSERT_EQ(a.size(), 100u);
    EXPECT_EQ(AFFAPPELTEXTE(a.front()), "b(193,10,4,4,0)");
    EXPECT_EQ(a.front().adresse, donnees.data());
    EXPECT_EQ(AFFAPPELTEXTE(a.back()), "b(94,10,4,4,0)");
    EXPECT_EQ(a.back().adresse, donnees.data() + 99 * 8);
    // 150 rows in 128: no halving, 11 rows skipped, cut at top and bottom.
    vider();
    AFFBITMAP(donnees.data(), 10, 5, 4, 150, 0, 4, 8, uint32_t(donnees.size()));
    ASSERT_EQ(a.size(), 128u);
    EXPECT_EQ(AFFAPPELTEXTE(a.front()), "b(207,10,4,4,0)");
    EXPECT_EQ(a.front().adresse, donnees.data() + 11 * 4);
    EXPECT_EQ(AFFAPPELTEXTE(a.back()), "b(80,10,4,4,0)");
    // Narrower than its box: centred; wider: cut on the right. Planar rows step by four planes.
    vider();
    // Two bytes in a box of six columns leave four spare, so the picture starts two columns in, at
    // 12. A planar row takes 2 x 4 = 8 bytes.
    AFFBITMAP(donnees.data(), 10, 5, 2, 16, 1, 6, 1, uint32_t(donnees.size()));
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(AFFAPPELTEXTE(a.front()), "b(95,12,2,2,1)");
    EXPECT_EQ(a[1].adresse, donnees.data() + 8);
    vider();
    // Only 3 bytes are drawn, but the row width passed on stays 8.
    AFFBITMAP(donnees.data(), 10, 5, 8, 16, 0, 3, 1, uint32_t(donnees.size()));
    EXPECT_EQ(AFFAPPELTEXTE(a.front()), "b(95,10,3,8,0)");
    // Clipped by the window: rows cut at the bottom advance the source, columns cut on the left
    // too.
    vider();
    AFFZONE(11, 79, 0, 5); // pixel rows 0..95, columns from 11
    AFFBITMAP(donnees.data(), 10, 5, 4, 32, 0, 4, 2, uint32_t(donnees.size()));
    // The picture covers y 80..111. The 16 rows below y 95 come first in the data and are skipped,
    // and column 10 costs one more byte, hence 16 * 4 + 1.
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(AFFAPPELTEXTE(a.front()), "b(95,11,3,4,0)");
    EXPECT_EQ(a.front().adresse, donnees.data() + 16 * 4 + 1);
    // Data shorter than the header claims: the rows it lacks are not drawn.
    AFFZONEECRAN();
    vider();
    // Forty bytes hold 10 rows of 4, though 16 are announced.
    AFFBITMAP(donnees.data(), 0, 0, 4, 16, 0, 4, 1, 4 * 10);
    EXPECT_EQ(a.size(), 10u);
}

TEST_F(Zone, BitmapObjectHeaderAndPixels) {
    charger("EGA");
    // 2 bytes per plane row, 2 rows, 4 planes: bottom row blue left byte, top row white.
    uint8_t o[8 + 2 * 8] = {0, 0, 2, 0, 2, 0, 4, 0};
    // The header is 8 bytes, with little-endian words for bytes per row, rows and planes at
    // offsets 2, 4 and 6. Each row holds its planes one after another, so the second row starts at
    // 8 + 2 * 4 = 16.
    o[8] = 0xF0;                                          // bottom row, blue plane
    for (int p = 0; p < 4; ++p) o[16 + 2 * p + 1] = 0x0F; // top row, right byte, every plane
    // Two rows in a 12-pixel cell leave 10 spare, 5 of them above, so the picture takes y 5 and 6.
    AFFBMOBJET(o, 1, 0, 2, 1, sizeof o);
    EXPECT_EQ(appels(), (Appels{"b(6,1,2,2,1)", "b(5,1,2,2,1)"}));
    EXPECT_EQ(pixel(8, 6), 1);
    EXPECT_EQ(pixel(11, 6), 1);
    EXPECT_EQ(pixel(12, 6), 0);
    EXPECT_EQ(pixel(20, 5), 15);
    EXPECT_EQ(pixel(23, 5), 15);
    EXPECT_EQ(pixel(19, 5), 0);
    // One plane: set bits white.
    uint8_t m[8 + 2] = {0, 0, 1, 0, 1, 0, 1, 0, 0x81};
    plat::videoReset();
    AFFGRAPHIQUE();
    // With one row, 11 pixels are spare and the half is rounded down, giving y 5. The bits of 0x81
    // light pixels 0 and 7.
    AFFBMOBJET(m, 0, 0, 1, 1, sizeof m);
    EXPECT_EQ(pixel(0, 5), 15);
    EXPECT_EQ(pixel(7, 5), 15);
    EXPECT_EQ(pixel(1, 5), 0);
    EXPECT_EQ(allumes(), 2);
    // A header alone or less is no picture.
    vider();
    AFFBMOBJET(m, 0, 0, 1, 1, 7);
    AFFBMOBJET(m, 0, 0, 1, 1, 8);
    EXPECT_EQ(appels(), Appels{});
}

// Whatever the coordinates, nothing is written outside the mode's screen.
TEST_F(Zone, WildCoordinatesStayInsideTheFramebuffer) {
    const char* pilotes[] = {"CGA", "HER", "EGA", "EG2", "VGA", "VG2"};
    // A fixed seed lets a failure be repeated with the same build. The order in which arguments
    // are evaluated is left to the compiler, so another one may pass the values differently.
    std::mt19937 alea(1234);
    // The extremes sit on both sides of the screen edges, in cells and in pixels, and at the ends
    // of the 16-bit range, where adding or negating in 16 bits would overflow.
    const int16_t extremes[] = {-32768, -32767, -1000, -9,  -1,  0,   1,    7,    8,
                                79,     80,     639,   640, 719, 720, 1000, 32767};
    auto valeur = [&] {
        return alea() % 2 ? extremes[alea() % (sizeof extremes / sizeof extremes[0])]
                          : int16_t(alea());
    };
    std::vector<uint8_t> donnees(256, 0xFF);
    for (const char* p : pilotes) {
        SCOPED_TRACE(p);
        charger(p);
        AFFENREGISTRER(false);
        plat::VideoMemory& mem = plat::videoMemory();
        size_t fin = size_t(mem.width) * mem.height;
        // The pixel array is larger than the mode's screen. The rest is filled with 0x55, which is
        // no colour value, so a stray pixel shows up there. The size must be read after the driver
        // is loaded, since it depends on the mode.
        std::memset(mem.pixels + fin, 0x55, sizeof mem.pixels - fin);
        for (int i = 0; i < 3000; ++i) {
            // A new window every 50 calls mixes clipped, full and empty windows; an empty one
            // stops drawing only until the next.
            if (i % 50 == 0) AFFZONE(valeur(), valeur(), valeur(), valeur());
            switch (i % 8) {
            case 0:
                // The colour runs from -1, which inverts, to 15.
                AFFLIGNE(int16_t(alea() % 17) - 1, valeur(), valeur(), valeur(), valeur());
                break;
            case 1:
                AFFRECT(-1, int16_t(alea() % 2), valeur(), valeur(), valeur(), valeur());
                break;
            case 2:
                AFFPAVE(int16_t(alea() % 16), valeur(), valeur(), valeur(), valeur());
                break;
            case 3:
                AFFTEXTE(valeur(), valeur(), valeur(), "VEK \x82\x85", uint8_t(alea()), valeur());
                break;
            case 4:
                // Width, height and box are arbitrary; only the byte count truly describes the
                // data.
                AFFBITMAP(donnees.data(), valeur(), valeur(), valeur(), valeur(),
                          int16_t(alea() % 2), valeur(), valeur(), uint32_t(donnees.size()));
                break;
            case 5:
                AFFCURSEUR(int16_t(alea() % 2), int16_t(alea() % 2), valeur(), valeur(), valeur(),
                           valeur());
                break;
            case 6:
                AFFCADRE(valeur(), valeur(), valeur(), valeur(), uint8_t(alea()), int8_t(alea()), 3,
                         1);
                break;
            default:
                AFFMARQUES(valeur(), valeur(), valeur(), valeur());
                break;
            }
        }
        for (size_t k = fin; k < sizeof mem.pixels; ++k)
            if (mem.pixels[k] != 0x55) FAIL() << "written beyond the screen at " << k;
        // Inverted pixels must stay within the 16 colours too, whatever was drawn beneath them.
        for (size_t k = 0; k < fin; ++k)
            if (mem.pixels[k] > 15) FAIL() << "not a colour at " << k;
        AFFFIN();
    }
}

} // namespace
} // namespace afftest

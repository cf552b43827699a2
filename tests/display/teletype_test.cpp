// The BIOS teletype on a graphics screen (the console's messages over the application's
// drawing) and screenshots that cannot be written.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "affichage_fixture.h"

namespace afftest {
namespace {

namespace fs = std::filesystem;

class Teletype : public AffTest {
  protected:
    static void ecrire(const std::string& t) { plat::videoTeletype(t.data(), t.size()); }
    static const plat::VideoMemory& m() { return plat::videoMemory(); }
};

// A screen of 200 rows takes the 8-row font: 25 lines of 80 characters, the last one scrolled.
TEST_F(Teletype, ATwoHundredRowScreenHasTwentyFiveLines) {
    charger("CGA");
    ASSERT_EQ(m().height, 200);
    plat::videoMemory().cursorRow = 0;
    plat::videoMemory().cursorColumn = 0;
    for (int i = 0; i < 30; ++i) ecrire("ligne\r\n");
    EXPECT_EQ(m().cursorRow, 24);
    EXPECT_EQ(m().cursorColumn, 0);
    // The 29th line lies on the last but one line of 8 rows; the last line is blank.
    int haut = 0, bas = 0;
    for (int y = 23 * 8; y < 24 * 8; ++y)
        for (int x = 0; x < 40; ++x) haut += pixel(x, y) != 0;
    for (int y = 24 * 8; y < 200; ++y)
        for (int x = 0; x < 640; ++x) bas += pixel(x, y) != 0;
    EXPECT_GT(haut, 0);
    EXPECT_EQ(bas, 0);
}

// Backspace steps back without erasing and stops at the first column; the bell draws nothing.
TEST_F(Teletype, BackspaceAndBellMoveNothingButTheCursor) {
    charger("VGA");
    plat::videoMemory().cursorRow = 3;
    plat::videoMemory().cursorColumn = 0;
    ecrire("AB");
    const int allumesAvant = allumes();
    ecrire("\b");
    EXPECT_EQ(m().cursorColumn, 1);
    ecrire("\b\b\b\a\a");
    EXPECT_EQ(m().cursorColumn, 0);
    EXPECT_EQ(m().cursorRow, 3);
    EXPECT_EQ(allumes(), allumesAvant);
    ecrire("C"); // over the A
    EXPECT_EQ(m().cursorColumn, 1);
}

// A screenshot that cannot be written answers false and leaves nothing behind.
TEST_F(Teletype, ScreenshotsThatCannotBeWrittenFail) {
    charger("VGA");
    EXPECT_FALSE(plat::videoScreenshot(nullptr));
    EXPECT_FALSE(plat::videoScreenshot("absent/ecran.png"));
    EXPECT_FALSE(fs::exists("absent"));
    fs::create_directory("dossier.png");
    EXPECT_FALSE(plat::videoScreenshot("dossier.png"));
    EXPECT_TRUE(fs::is_directory("dossier.png"));
    EXPECT_TRUE(plat::videoScreenshot("ecran.png"));
    EXPECT_GT(fs::file_size("ecran.png"), 0u);
}

// An image that cannot be written whole is not kept half written, but what is no file of its own
// is never removed: a device that refuses the bytes (a copy of /dev/full here) stays.
TEST_F(Teletype, AFailedScreenshotRemovesOnlyItsOwnFile) {
    charger("VGA");
    if (mknod("plein", S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device here (needs root)";
    const int fd = ::open("plein", O_WRONLY);
    const bool refuse = fd >= 0 && ::write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0) ::close(fd);
    if (!refuse) GTEST_SKIP() << "devices do not open in this folder";
    EXPECT_FALSE(plat::videoScreenshot("plein"));
    struct stat s {};
    ASSERT_EQ(lstat("plein", &s), 0) << "the device was removed";
    EXPECT_TRUE(S_ISCHR(s.st_mode));
}

// An image that cannot be written whole (the file size limit stops it) is not left half written,
// neither a new one nor one written over an older image.
TEST_F(Teletype, AnImageCutShortIsNotKept) {
    charger("VGA");
    AFFPAVE(3, 0, 0, 300, 200);
    ASSERT_TRUE(plat::videoScreenshot("ancien.png"));
    struct sigaction ignorer {
    }, avant{};
    ignorer.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignorer, &avant);
    struct rlimit limite {
    }, precedente{};
    getrlimit(RLIMIT_FSIZE, &precedente);
    limite = precedente;
    limite.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool neuf = plat::videoScreenshot("neuf.png");
    const bool ancien = plat::videoScreenshot("ancien.png");
    setrlimit(RLIMIT_FSIZE, &precedente);
    sigaction(SIGXFSZ, &avant, nullptr);
    EXPECT_FALSE(neuf);
    EXPECT_FALSE(ancien);
    EXPECT_FALSE(fs::exists("neuf.png"));
    EXPECT_FALSE(fs::exists("ancien.png"));
}

// The text screen's cursor: its scan lines in the cell's colour at its place, none when it is
// hidden (bit 5 of its first line) or off the screen.
TEST_F(Teletype, TheTextCursorIsDrawnOnlyWhereItIs) {
    plat::VideoMemory& v = plat::videoMemory();
    v.mode = plat::kVideoText;
    for (int i = 0; i < plat::kTextColumns * plat::kTextRows; ++i) {
        v.text[2 * i] = ' ';
        v.text[2 * i + 1] = 0x1E; // yellow on blue
    }
    static uint8_t image[plat::kVideoMaxWidth * plat::kVideoMaxHeight];
    uint8_t palette[16][3];
    auto jaunes = [&] {
        int w = 0, h = 0;
        plat::videoRenderIndexed(image, &w, &h, palette);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 400);
        int n = 0, premier = -1;
        for (int i = 0; i < w * h; ++i)
            if (image[i] == 0x0E) {
                ++n;
                if (premier < 0) premier = i;
            }
        return std::pair{n, premier};
    };
    v.cursorRow = 2;
    v.cursorColumn = 5;
    v.cursorStart = 14;
    v.cursorEnd = 15;
    auto [n, premier] = jaunes();
    EXPECT_EQ(n, 2 * 8); // two lines of the cell
    EXPECT_EQ(premier, (2 * 16 + 14) * 640 + 5 * 8);
    v.cursorStart = 0x20 | 14; // hidden
    EXPECT_EQ(jaunes().first, 0);
    v.cursorStart = 14;
    v.cursorRow = plat::kTextRows; // below the screen
    EXPECT_EQ(jaunes().first, 0);
    v.cursorRow = 0;
    v.cursorColumn = plat::kTextColumns;
    EXPECT_EQ(jaunes().first, 0);
    v.cursorColumn = 0;
}

} // namespace
} // namespace afftest

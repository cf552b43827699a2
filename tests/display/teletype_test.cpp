// The BIOS teletype on a graphics screen (the console's messages over the application's
// drawing) and screenshots that cannot be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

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

} // namespace
} // namespace afftest

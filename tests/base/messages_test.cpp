// Messages: the console text and its cut, the log, the acknowledged message, the fatal stop and
// the critical-error handler installation.
#include "base/base.h"

#include "platform/plat_backend.h"
#include "platform/plat_clock.h"
#include "platform/plat_console.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_speaker.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string console;
void capturer(const char* texte, size_t n) { console.append(texte, n); }

class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::backend(); // chosen first, so that the capture below stays installed
        plat::clockSetVirtual(true);
        plat::consoleSetDisplay(capturer);
        plat::keyClear();
        plat::speakerClearRecord();
        console.clear();
        FICCODEERREURPOSER(0);
    }
    void TearDown() override {
        MSGJOURNAL(0, "");
        plat::consoleSetDisplay(nullptr);
    }
    vektest::TempDir dir;
};

TEST_F(Messages, ShownTextIsCutAndStopsAtTheDollar) {
    std::string long150(150, 'a');
    MSGJOURNAL(1, "VEK.ERR");
    MSGECRIRE(long150.c_str());
    EXPECT_EQ(console, std::string(100, 'a'));
    console.clear();
    MSGECRIRE("ab$cd");
    EXPECT_EQ(console, "ab");
    EXPECT_EQ(dir.read("VEK.ERR"), std::string(100, 'a') + "ab$cd");
}

TEST_F(Messages, LogAppendsTheBytesExactly) {
    dir.write("VEK.ERR", "avant|");
    MSGECRIRE("pas au journal");
    MSGJOURNAL(1, "VEK.ERR");
    MSGECRIRE("ECRINIT: impossible de cr\x82"
              "er");
    MSGECRIRE("\r\n");
    MSGECRIRE("");
    MSGJOURNAL(0, "");
    MSGECRIRE("plus au journal");
    EXPECT_EQ(dir.read("VEK.ERR"), "avant|ECRINIT: impossible de cr\x82"
                                   "er\r\n");
}

TEST_F(Messages, LogNameIsBoundedToEightyCharacters) {
    std::string nom(90, 'L');
    MSGJOURNAL(1, nom.c_str());
    MSGECRIRE("x");
    EXPECT_EQ(dir.read(std::string(80, 'L')), "x");
}

TEST_F(Messages, UnwritableLogIsSilent) {
    std::filesystem::create_directory(dir.path() + "/VEK.ERR");
    FICCODEERREURPOSER(42);
    for (const char* nom : {"VEK.ERR", "ABSENT\\VEK.ERR", "*"}) {
        MSGJOURNAL(1, nom);
        MSGECRIRE("visible");
    }
    EXPECT_EQ(console, "visiblevisiblevisible");
    EXPECT_EQ(FICCODEERREUR(), 42); // the caller's error code is left alone
}

// Anyone who can write to the log's folder could plant a link there: the log is then not written,
// and neither the link's target nor any other file is touched.
TEST_F(Messages, LogIsNeverWrittenThroughALink) {
    namespace fs = std::filesystem;
    dir.write("cible", "intact");
    fs::create_symlink("cible", "VEK.ERR");
    fs::create_symlink("absente", "LIEN.ERR");
    fs::create_hard_link("cible", "DUR.ERR");
    for (const char* nom : {"VEK.ERR", "LIEN.ERR", "DUR.ERR"}) {
        MSGJOURNAL(1, nom);
        MSGECRIRE("visible");
    }
    EXPECT_EQ(console, "visiblevisiblevisible");
    EXPECT_EQ(dir.read("cible"), "intact");
    EXPECT_FALSE(fs::exists("absente"));
    // A log created afresh is not writable by its group or others, whatever the umask allows.
    mode_t avant = umask(0);
    MSGJOURNAL(1, "NEUF.ERR");
    MSGECRIRE("nouveau");
    umask(avant);
    EXPECT_EQ(dir.read("NEUF.ERR"), "nouveau");
    EXPECT_EQ(fs::status("NEUF.ERR").permissions(), fs::perms(0644));
}

int appelsBoite = 0;
uint8_t compterBoite(uint8_t, uint8_t, uint16_t) {
    ++appelsBoite;
    return 3; // fail
}

// A FIFO or a socket planted under the log's name is no file at all: the log is not written, the
// open neither hangs nor reports a drive not ready through the disk error handler.
TEST_F(Messages, ALogThatIsNoFileIsSilent) {
    ASSERT_EQ(mkfifo("FIFO.ERR", 0644), 0);
    int prise = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(prise, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    std::snprintf(adresse.sun_path, sizeof adresse.sun_path, "%s", "PRISE.ERR");
    ASSERT_EQ(bind(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    appelsBoite = 0;
    ERRDISQUEPOSER(compterBoite);
    for (const char* nom : {"FIFO.ERR", "PRISE.ERR"}) {
        MSGJOURNAL(1, nom);
        MSGECRIRE("visible");
    }
    ERRDISQUERETIRER();
    close(prise);
    EXPECT_EQ(console, "visiblevisible");
    EXPECT_EQ(appelsBoite, 0);
}

TEST_F(Messages, WaitIgnoresEveryKeyButEnterAndEscape) {
    MSGJOURNAL(1, "VEK.ERR");
    for (uint16_t k : {0x1E61, 0x3920, 0x4800, 0x1C0D, 0x2C7A}) plat::keyPush(k);
    uint32_t avant = plat::clockTicks();
    MSGATTENTE("Erreur");
    EXPECT_EQ(console, "Erreur\r\nAppuyez sur [Entree] \r                     \r");
    EXPECT_EQ(dir.read("VEK.ERR"), "Erreur\r\n");
    uint16_t reste = 0;
    ASSERT_TRUE(plat::keyPeek(&reste));
    EXPECT_EQ(reste, 0x2C7A);
    ASSERT_EQ(plat::speakerRecorded().size(), 1u);
    EXPECT_EQ(plat::speakerRecorded()[0].divisor, 5000);
    EXPECT_EQ(plat::speakerRecorded()[0].ticks, 5);
    EXPECT_EQ(plat::clockTicks() - avant, 6u); // 1 tick, then the 5-tick beep

    plat::keyClear();
    plat::keyPush(0x011B);
    MSGATTENTE("Echap");
    EXPECT_FALSE(plat::keyPeek(&reste));
}

TEST_F(Messages, WaitWithoutAnyInputGetsEnter) {
    MSGATTENTE("Personne");
    EXPECT_NE(console.find("Appuyez sur [Entree] "), std::string::npos);
}

int passages = 0;
void procedure() {
    ++passages;
    std::fprintf(stderr, "procedure %d\n", passages);
}
void procedureQuiArrete() {
    ++passages;
    std::fprintf(stderr, "procedure %d\n", passages);
    ARRETFATAL(7);
}

TEST(Fatal, RunsTheExitProcedureThenExits) {
    ARRETPROCEDURE(procedure);
    EXPECT_EXIT(ARRETFATAL(100), ::testing::ExitedWithCode(100), "procedure 1");
    ARRETPROCEDURE(procedureQuiArrete);
    EXPECT_EXIT(ARRETFATAL(100), ::testing::ExitedWithCode(7), "procedure 1\n");
    ARRETPROCEDURE(nullptr);
    EXPECT_EXIT(ARRETFATAL(0), ::testing::ExitedWithCode(0), "");
}

uint8_t premier(uint8_t, uint8_t, uint16_t) { return 3; }
uint8_t second(uint8_t, uint8_t, uint16_t) { return 1; }

TEST(DiskErrors, InstallKeepsAndRestoresThePreviousHandler) {
    plat::CriticalHandler avant = plat::setCriticalHandler(premier);
    ERRDISQUEPOSER(second);
    EXPECT_EQ(plat::setCriticalHandler(second), second);
    ERRDISQUERETIRER();
    EXPECT_EQ(plat::setCriticalHandler(avant), premier);
}

} // namespace

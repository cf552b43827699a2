// The file layer: DOS names, critical errors through the installed handler, injected faults, the
// swap-file style exclusive creation and the lock.
#include "platform/plat_files.h"

#include "support/faults.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Names : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char l = 'A'; l <= 'Z'; ++l) {
            std::string v = std::string("VEK_LECTEUR_") + l;
            unsetenv(v.c_str());
        }
        setenv("VEK_DONNEES", (dir.path() + "/donnees").c_str(), 1);
        fs::create_directories(dir.path() + "/donnees");
    }
    void TearDown() override { unsetenv("VEK_LECTEUR_D"); }
    // The mapped path relative to the test folder ("" when it is outside).
    std::string map(const char* nom) {
        std::string p = plat::mapDosName(nom);
        if (p.rfind(dir.path(), 0) == 0) return p.substr(dir.path().size());
        return p;
    }
    vektest::TempDir dir;
};

TEST_F(Names, ComponentsMatchWithoutRegardToCase) {
    fs::create_directories(dir.path() + "/ecrans/Sous");
    dir.write("ecrans/Sous/menu.pg", "m");
    dir.write("ecrans/\xc3\xa9t\xc3\xa9.pg", "e"); // "été.pg" in UTF-8 on disk
    EXPECT_EQ(plat::mapDosName("ECRANS\\SOUS\\MENU.PG"), "./ecrans/Sous/menu.pg");
    EXPECT_EQ(plat::mapDosName("ecrans/sous/Menu.Pg"), "./ecrans/Sous/menu.pg");
    EXPECT_EQ(plat::mapDosName("ECRANS\\\\SOUS\\MENU.PG"), "./ecrans/Sous/menu.pg");
    // Code page 850 É (90h) and é (82h) match the UTF-8 name on disk.
    EXPECT_EQ(plat::mapDosName("ECRANS\\\x90T\x90.PG"), "./ecrans/\xc3\xa9t\xc3\xa9.pg");
    // A missing last component keeps its own spelling (for creation), converted to UTF-8.
    EXPECT_EQ(plat::mapDosName("ECRANS\\NOUVEAU\x82.PG"), "./ecrans/NOUVEAU\xc3\xa9.PG");
}

TEST_F(Names, ExactNameWinsOverOtherCases) {
    dir.write("abc", "1");
    dir.write("ABC", "2");
    EXPECT_EQ(plat::mapDosName("ABC"), "./ABC");
    EXPECT_EQ(plat::mapDosName("abc"), "./abc");
    EXPECT_EQ(plat::mapDosName("Abc"), "./ABC"); // the first in byte order
}

// During one search each folder is read once (a file that appears meanwhile is not seen until
// the search ends); after it, names are matched against the folder as it is again.
TEST_F(Names, ASearchReadsEachFolderOnceAndForgetsItAfter) {
    fs::create_directories(dir.path() + "/ecrans");
    dir.write("ecrans/menu.pg", "m");
    {
        plat::NameSearch recherche;
        EXPECT_EQ(plat::mapDosName("ECRANS\\MENU.PG"), "./ecrans/menu.pg");
        dir.write("ecrans/aide.pg", "a");
        EXPECT_EQ(plat::mapDosName("ECRANS\\AIDE.PG"), "./ecrans/AIDE.PG");
        {
            plat::NameSearch dedans; // nested: the same readings
            EXPECT_EQ(plat::mapDosName("ecrans\\Aide.pg"), "./ecrans/Aide.pg");
        }
        EXPECT_EQ(plat::mapDosName("Ecrans\\menu.PG"), "./ecrans/menu.pg");
    }
    EXPECT_EQ(plat::mapDosName("ECRANS\\AIDE.PG"), "./ecrans/aide.pg");
}

TEST_F(Names, Drives) {
    fs::create_directories(dir.path() + "/d/Sous");
    setenv("VEK_LECTEUR_D", (dir.path() + "/d").c_str(), 1);
    EXPECT_EQ(map("D:\\SOUS\\F.TXT"), "/d/Sous/F.TXT");
    EXPECT_EQ(map("d:sous"), "/d/Sous");          // another drive without a folder: its root
    EXPECT_EQ(plat::mapDosName("E:\\F.TXT"), ""); // a drive that is not set
    EXPECT_EQ(map("C:\\VEK3\\X.DRV"), "/donnees/X.DRV");
    EXPECT_EQ(map("c:\\vek3\\X.DRV"), "/donnees/X.DRV");
    EXPECT_EQ(plat::mapDosName("C:F.TXT"), "./F.TXT"); // the current folder of the current drive
    EXPECT_EQ(plat::mapDosName("\\TMP"), fs::exists("/tmp") ? "/tmp" : "/TMP");

    fs::create_directories(dir.path() + "/c/vek3");
    setenv("VEK_LECTEUR_C", (dir.path() + "/c").c_str(), 1);
    EXPECT_EQ(map("C:\\VEK3\\X.DRV"), "/c/vek3/X.DRV");
    EXPECT_EQ(map("\\VEK3\\X.DRV"), "/c/vek3/X.DRV");
    unsetenv("VEK_LECTEUR_C");
}

TEST_F(Names, ParentFoldersStopAtTheRootOfADrive) {
    fs::create_directories(dir.path() + "/d/Sous");
    dir.write("secret", "s");
    setenv("VEK_LECTEUR_D", (dir.path() + "/d").c_str(), 1);
    // Inside the drive, "." and ".." name folders of the drive as on DOS.
    EXPECT_EQ(map("D:\\SOUS\\..\\F.TXT"), "/d/F.TXT");
    EXPECT_EQ(map("D:\\.\\SOUS\\.\\F.TXT"), "/d/Sous/F.TXT");
    // The root of a drive has no parent: such a name cannot exist, and never reaches the folder
    // that holds the drive's own.
    for (const char* nom : {"D:\\..\\SECRET", "D:..\\SECRET", "D:\\SOUS\\..\\..\\SECRET"}) {
        EXPECT_EQ(plat::mapDosName(nom), "") << nom;
        int e = 0;
        EXPECT_EQ(plat::fileOpen(nom, plat::OpenMode::Read, &e), -1) << nom;
        EXPECT_EQ(e, plat::kDosPathNotFound) << nom;
    }
    // C:\VEK3\ is the data folder; its parent is the root of C:, not the data folder's parent.
    EXPECT_EQ(plat::mapDosName("C:\\VEK3\\..\\TMP"), fs::exists("/tmp") ? "/tmp" : "/TMP");
    EXPECT_EQ(map("C:\\VEK3\\..\\VEK3\\X.DRV"), "/donnees/X.DRV");
}

TEST_F(Names, DataDirectoryFollowsTheSetting) {
    EXPECT_EQ(plat::dataDirectory(), dir.path() + "/donnees");
    unsetenv("VEK_DONNEES");
    EXPECT_FALSE(plat::dataDirectory().empty());
}

class Faults : public ::testing::Test {
  protected:
    void SetUp() override { dir.write("F.BIN", "0123456789"); }
    int ouvrir(plat::OpenMode mode = plat::OpenMode::ReadWrite) {
        int e = 0;
        return plat::fileOpen("F.BIN", mode, &e);
    }
    vektest::TempDir dir;
};

TEST_F(Faults, RetryAfterAOnceFaultSucceeds) {
    int h = ouvrir();
    ASSERT_GE(h, 0);
    vektest::CriticalErrors erreurs({1});
    erreurs.inject(1, plat::FaultKind::IoError);
    char b[4] = {};
    int e = -1;
    EXPECT_EQ(plat::fileRead(h, b, 3, &e), 3);
    EXPECT_EQ(e, plat::kDosOk);
    EXPECT_EQ(std::string(b), "012");
    ASSERT_EQ(erreurs.calls().size(), 1u);
    EXPECT_EQ(erreurs.calls()[0].ah & 0x81, 0x00); // a disk error, while reading
    EXPECT_EQ(erreurs.calls()[0].al, 2);           // drive C:
    EXPECT_EQ(erreurs.calls()[0].di, 0x04);        // data error
    EXPECT_EQ(plat::faultOperationCount(), 2);     // the failed attempt and the retry
    plat::fileClose(h);
}

// A padded write puts the bytes and then the zeros (here more than one system call's worth) at
// the position, as one operation: a retry after a fault writes it all.
TEST_F(Faults, PaddedWriteIsOneOperationOfTheBytesThenZeros) {
    int h = ouvrir();
    ASSERT_GE(h, 0);
    vektest::CriticalErrors erreurs({1});
    erreurs.inject(1, plat::FaultKind::IoError);
    int e = -1;
    EXPECT_EQ(plat::fileWriteAtPadded(h, "abc", 3, 3 + 5000, 4, &e), 5003);
    EXPECT_EQ(e, plat::kDosOk);
    EXPECT_EQ(plat::faultOperationCount(), 2); // the failed attempt and the retry
    EXPECT_EQ(plat::fileWriteAtPadded(h, "Z", 1, 1, 1, &e), 1);
    plat::fileClose(h);
    EXPECT_EQ(dir.read("F.BIN"), "0Z23abc" + std::string(5000, '\0'));
}

TEST_F(Faults, EachKindReachesTheHandlerAndFailReturnsTheError) {
    struct Cas {
        plat::FaultKind genre;
        int dos;
        uint16_t di;
    } cas[] = {
        {plat::FaultKind::ReadOnly, plat::kDosWriteProtect, 0x00},
        {plat::FaultKind::IoError, plat::kDosGeneralFailure, 0x0A},
        {plat::FaultKind::DiskFull, plat::kDosDiskFull, 0x0A},
        {plat::FaultKind::NotReady, plat::kDosNotReady, 0x02},
        {plat::FaultKind::Locked, plat::kDosLockViolation, 0x0E},
    };
    int h = ouvrir();
    for (const auto& c : cas) {
        vektest::CriticalErrors erreurs({3});
        erreurs.inject(1, c.genre);
        int e = 0;
        EXPECT_EQ(plat::fileWrite(h, "zz", 2, &e), -1);
        EXPECT_EQ(e, c.dos);
        ASSERT_EQ(erreurs.calls().size(), 1u);
        EXPECT_EQ(erreurs.calls()[0].ah & 0x81, 0x01); // a disk error, while writing
        EXPECT_EQ(erreurs.calls()[0].di, c.di);
    }
    plat::fileClose(h);
    EXPECT_EQ(dir.read("F.BIN"), "0123456789");
}

TEST_F(Faults, IgnoreReportsSuccess) {
    int h = ouvrir();
    vektest::CriticalErrors erreurs({0});
    erreurs.inject(1, plat::FaultKind::DiskFull);
    int e = -1;
    EXPECT_EQ(plat::fileWrite(h, "zz", 2, &e), 2);
    EXPECT_EQ(e, plat::kDosOk);
    plat::fileClose(h);
    EXPECT_EQ(dir.read("F.BIN"), "0123456789"); // nothing written
}

TEST_F(Faults, WithoutAHandlerTheCallFails) {
    plat::CriticalHandler avant = plat::setCriticalHandler(nullptr);
    int h = ouvrir();
    plat::faultInject(1, plat::FaultKind::NotReady, false);
    int e = 0;
    EXPECT_EQ(plat::fileSeek(h, 3, &e), -1);
    EXPECT_EQ(e, plat::kDosNotReady);
    EXPECT_EQ(plat::fileSeek(h, 3, &e), 3); // a once-fault is gone
    plat::faultClear();
    plat::fileClose(h);
    plat::setCriticalHandler(avant);
}

TEST_F(Faults, NthOperationAndPersistentFaults) {
    vektest::CriticalErrors erreurs; // answers fail
    erreurs.inject(3, plat::FaultKind::IoError, true);
    int h = ouvrir(); // 1
    ASSERT_GE(h, 0);
    int e = 0;
    EXPECT_EQ(plat::fileSeek(h, 0, &e), 0); // 2
    char b[2];
    EXPECT_EQ(plat::fileRead(h, b, 1, &e), -1); // 3
    EXPECT_EQ(plat::fileRead(h, b, 1, &e), -1); // 4: and every one after
    EXPECT_EQ(ouvrir(), -1);
    EXPECT_EQ(erreurs.calls().size(), 3u);
    plat::faultClear();
    EXPECT_EQ(plat::fileRead(h, b, 1, &e), 1);
    EXPECT_TRUE(plat::fileClose(h));
}

TEST_F(Faults, ARetryLoopOnAPermanentFaultEndsInFailure) {
    vektest::CriticalErrors erreurs({}, 1); // always retry
    erreurs.inject(1, plat::FaultKind::NotReady, true);
    EXPECT_EQ(ouvrir(), -1);
    EXPECT_GT(erreurs.calls().size(), 100u);
}

TEST_F(Faults, TerminateEndsTheProgram) {
    int h = ouvrir();
    EXPECT_EXIT(
        {
            vektest::CriticalErrors erreurs({2});
            erreurs.inject(1, plat::FaultKind::ReadOnly);
            int e = 0;
            plat::fileWrite(h, "z", 1, &e);
        },
        ::testing::ExitedWithCode(100), "disk error");
    plat::fileClose(h);
}

TEST_F(Faults, CreateAndDeleteGoThroughTheHandlerToo) {
    vektest::CriticalErrors erreurs({1, 3});
    erreurs.inject(1, plat::FaultKind::ReadOnly);
    int e = 0;
    int h = plat::fileCreate("NOUVEAU", &e);
    EXPECT_GE(h, 0); // retried
    plat::fileClose(h);
    erreurs.inject(1, plat::FaultKind::ReadOnly);
    EXPECT_FALSE(plat::fileDelete("NOUVEAU", &e));
    EXPECT_EQ(e, plat::kDosWriteProtect);
    EXPECT_TRUE(fs::exists(dir.path() + "/NOUVEAU"));
    EXPECT_TRUE(plat::fileDelete("NOUVEAU", &e));
    EXPECT_FALSE(plat::fileDelete("NOUVEAU", &e));
    EXPECT_EQ(e, plat::kDosFileNotFound);
    EXPECT_FALSE(plat::fileDelete("ABSENT\\NOUVEAU", &e));
    EXPECT_EQ(e, plat::kDosPathNotFound);
}

class SwapFile : public ::testing::Test {
  protected:
    vektest::TempDir dir;
};

TEST_F(SwapFile, ExclusiveCreateRefusesExistingFilesAndLinks) {
    int e = 0;
    int h = plat::fileCreateExclusive("MM.TMP", &e);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(plat::fileIsRegular(h));
    EXPECT_EQ(plat::fileCreateExclusive("MM.TMP", &e), -1);
    plat::fileClose(h);
    plat::fileDelete("MM.TMP", &e);

    dir.write("cible", "precieux");
    fs::create_symlink(dir.path() + "/cible", dir.path() + "/MM.TMP");
    EXPECT_EQ(plat::fileCreateExclusive("MM.TMP", &e), -1);
    fs::remove(dir.path() + "/cible");
    EXPECT_EQ(plat::fileCreateExclusive("MM.TMP", &e), -1); // a dangling link too
    EXPECT_FALSE(fs::exists(dir.path() + "/cible"));
}

TEST_F(SwapFile, OnlyRegularFilesOpen) {
    fs::create_directory(dir.path() + "/DOSSIER");
    ASSERT_EQ(mkfifo((dir.path() + "/TUBE").c_str(), 0600), 0);
    int e = 0;
    EXPECT_EQ(plat::fileOpen("DOSSIER", plat::OpenMode::Read, &e), -1);
    EXPECT_EQ(plat::fileOpen("TUBE", plat::OpenMode::Read, &e), -1); // and does not hang
    EXPECT_EQ(e, plat::kDosAccessDenied);
}

TEST_F(SwapFile, LockHeldByAnotherOpenFileDescription) {
    int e = 0;
    int h = plat::fileCreate("MM.TMP", &e);
    ASSERT_GE(h, 0);
    ASSERT_TRUE(plat::fileLock(h, &e));
    // Another open of the same file (as another running copy would have) cannot lock it.
    int autre = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &e);
    ASSERT_GE(autre, 0);
    EXPECT_FALSE(plat::fileLock(autre, &e));
    EXPECT_EQ(e, plat::kDosLockViolation);
    // Closing that other descriptor does not drop the first lock.
    plat::fileClose(autre);
    pid_t enfant = fork();
    if (enfant == 0) {
        int f = 0;
        int x = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &f);
        _exit(x >= 0 && !plat::fileLock(x, &f) && f == plat::kDosLockViolation ? 0 : 1);
    }
    int statut = 0;
    waitpid(enfant, &statut, 0);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    plat::fileClose(h);
    autre = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &e);
    EXPECT_TRUE(plat::fileLock(autre, &e));
    plat::fileClose(autre);
}

TEST_F(SwapFile, LockedByAnotherCopyIsACriticalError) {
    int e = 0;
    int h = plat::fileCreate("MM.TMP", &e);
    ASSERT_TRUE(plat::fileLock(h, &e));
    int autre = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &e);
    vektest::CriticalErrors erreurs({3});
    EXPECT_FALSE(plat::fileLock(autre, &e));
    ASSERT_EQ(erreurs.calls().size(), 1u);
    EXPECT_EQ(erreurs.calls()[0].di, 0x0E);
    plat::fileClose(autre);
    plat::fileClose(h);
}

TEST_F(SwapFile, HandlesAreSmallAndReused) {
    int e = 0;
    int a = plat::fileCreate("A", &e);
    int b = plat::fileCreate("B", &e);
    EXPECT_GE(a, 5);
    EXPECT_LT(b, 0x8000);
    plat::fileClose(a);
    EXPECT_EQ(plat::fileCreate("C", &e), a);
    EXPECT_FALSE(plat::fileClose(2)); // never a standard device
}

TEST_F(SwapFile, WriteOfNoBytesSetsTheEnd) {
    dir.write("T", "0123456789");
    int e = 0;
    int h = plat::fileOpen("T", plat::OpenMode::ReadWrite, &e);
    plat::fileSeek(h, 4, &e);
    EXPECT_EQ(plat::fileWrite(h, "", 0, &e), 0);
    plat::fileClose(h);
    EXPECT_EQ(dir.read("T"), "0123");
}

} // namespace

// Bounds and settings of the platform services: the handle table when it or the process runs out
// of descriptors, handles that hold no file, a name that moved away from an open file, and the
// DOS arena's and the clock's settings, which are read once per process.
#include "platform/plat_clock.h"
#include "platform/plat_files.h"
#include "platform/plat_memory.h"
#include "platform/plat_video.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets a setting's variable to the value of a case, or unsets it for a null value.
void reglerVariable(const char* nom, const char* valeur) {
    if (valeur)
        setenv(nom, valeur, 1);
    else
        unsetenv(nom);
}

class Limites : public ::testing::Test {
  protected:
    static size_t descripteursOuverts() {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
        return n;
    }
    vektest::TempDir dir;
};

// At most 1024 files are open at once, and when the process runs out of descriptors first the
// answer is the same: too many open files, with nothing left open by the failed call. A closed
// handle is given again.
TEST_F(Limites, HandlesRunOutWithTooManyOpenFiles) {
    struct rlimit avant {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &avant), 0);
    struct Remettre {
        const rlimit& r;
        ~Remettre() { setrlimit(RLIMIT_NOFILE, &r); }
    } remettre{avant};
    for (const rlim_t limite : {rlim_t(2000), rlim_t(64)}) {
        SCOPED_TRACE(limite);
        if (limite > avant.rlim_max) continue;
        struct rlimit r = avant;
        r.rlim_cur = limite;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &r), 0);
        const size_t descripteurs = descripteursOuverts();
        std::vector<int> ouverts;
        int e = 0;
        for (int i = 0; i < 1100; ++i) {
            const int h = plat::fileCreate(("F" + std::to_string(i)).c_str(), &e);
            if (h < 0) break;
            ouverts.push_back(h);
        }
        EXPECT_EQ(e, plat::kDosTooManyFiles);
        if (limite == 2000)
            EXPECT_EQ(ouverts.size(), 1024u);
        else
            EXPECT_LT(ouverts.size(), 64u);
        // Nothing open behind the table's back: one descriptor per handle (one is closed first,
        // for the count's own).
        ASSERT_GT(ouverts.size(), 3u);
        ASSERT_TRUE(plat::fileClose(ouverts[3]));
        EXPECT_EQ(descripteursOuverts(), descripteurs + ouverts.size() - 1);
        EXPECT_EQ(plat::fileCreate("ENCORE", &e), ouverts[3]);
        for (int h : ouverts) EXPECT_TRUE(plat::fileClose(h));
        EXPECT_EQ(descripteursOuverts(), descripteurs);
    }
}

// Handles that hold no file: the standard devices, numbers never given, a closed handle.
TEST_F(Limites, HandlesWithoutAFileAreInvalid) {
    int e = 0;
    const int ferme = plat::fileCreate("FERME", &e);
    ASSERT_GE(ferme, 5);
    ASSERT_TRUE(plat::fileClose(ferme));
    char octet = 0;
    for (int h : {-1, 0, 2, 4, ferme, 4096}) {
        SCOPED_TRACE(h);
        e = 0;
        EXPECT_EQ(plat::fileRead(h, &octet, 1, &e), -1);
        EXPECT_EQ(e, plat::kDosInvalidHandle);
        e = 0;
        EXPECT_EQ(plat::fileWrite(h, "x", 1, &e), -1);
        EXPECT_EQ(e, plat::kDosInvalidHandle);
        EXPECT_FALSE(plat::fileIsRegular(h));
        EXPECT_FALSE(plat::fileDeleteOpen(h, &e));
    }
}

// Deleting the file of an open handle removes that file only: once its name names another file
// (it was renamed and a new one made under the name), nothing is deleted.
TEST_F(Limites, DeletingAnOpenFileNeverTakesAnotherOneOfItsName) {
    int e = 0;
    const int h = plat::fileCreate("SWAP.TMP", &e);
    ASSERT_GE(h, 5);
    fs::rename("SWAP.TMP", "ANCIEN.TMP");
    dir.write("SWAP.TMP", "autre");
    EXPECT_FALSE(plat::fileDeleteOpen(h, &e));
    EXPECT_EQ(e, plat::kDosFileNotFound);
    EXPECT_EQ(dir.read("SWAP.TMP"), "autre");
    // Its name gone altogether: nothing to delete either.
    fs::remove("SWAP.TMP");
    EXPECT_FALSE(plat::fileDeleteOpen(h, &e));
    EXPECT_TRUE(fs::exists("ANCIEN.TMP"));
    plat::fileClose(h);
    // The name still naming the file: deleted.
    const int k = plat::fileCreate("SWAP.TMP", &e);
    EXPECT_TRUE(plat::fileDeleteOpen(k, &e));
    EXPECT_FALSE(fs::exists("SWAP.TMP"));
    plat::fileClose(k);
}

// A file open for reading takes a shared lock: readers lock it together, a writer cannot while
// they hold it, and can once they have closed it.
TEST_F(Limites, ReadersShareTheLockAWriterWaitsForThem) {
    dir.write("F.DAT", "donnees");
    int e = 0;
    const int a = plat::fileOpen("F.DAT", plat::OpenMode::Read, &e);
    const int b = plat::fileOpen("F.DAT", plat::OpenMode::Read, &e);
    const int w = plat::fileOpen("F.DAT", plat::OpenMode::ReadWrite, &e);
    ASSERT_GE(a, 5);
    ASSERT_GE(b, 5);
    ASSERT_GE(w, 5);
    EXPECT_TRUE(plat::fileLock(a, &e));
    EXPECT_TRUE(plat::fileLock(b, &e));
    EXPECT_FALSE(plat::fileLock(w, &e));
    EXPECT_EQ(e, plat::kDosLockViolation);
    plat::fileClose(a);
    plat::fileClose(b);
    EXPECT_TRUE(plat::fileLock(w, &e));
    const int c = plat::fileOpen("F.DAT", plat::OpenMode::Read, &e);
    EXPECT_FALSE(plat::fileLock(c, &e));
    EXPECT_EQ(e, plat::kDosLockViolation);
    plat::fileClose(c);
    plat::fileClose(w);
}

// Reads and writes at a position leave the file's own position where it was; a negative
// position is the start of the file, and a read past the end reads nothing.
TEST_F(Limites, PositionalTransfersLeaveTheFilePositionAlone) {
    int e = 0;
    const int h = plat::fileCreate("P.DAT", &e);
    ASSERT_GE(h, 5);
    ASSERT_EQ(plat::fileWrite(h, "0123456789", 10, &e), 10);
    ASSERT_EQ(plat::fileSeek(h, 2, &e), 2);
    EXPECT_EQ(plat::fileWriteAt(h, "AB", 2, 6, &e), 2);
    EXPECT_EQ(plat::fileWriteAt(h, "Z", 1, -4, &e), 1);
    char lu[8] = {};
    EXPECT_EQ(plat::fileReadAt(h, lu, 3, 5, &e), 3);
    EXPECT_EQ(std::string(lu, 3), "5AB");
    EXPECT_EQ(plat::fileReadAt(h, lu, 4, 100, &e), 0);
    EXPECT_EQ(e, plat::kDosOk);
    EXPECT_EQ(plat::fileRead(h, lu, 3, &e), 3); // from position 2, as sought
    EXPECT_EQ(std::string(lu, 3), "234");
    plat::fileClose(h);
    EXPECT_EQ(dir.read("P.DAT"), "Z12345AB89");
}

// Only a block the arena gave can be freed or resized, once: a null pointer, memory outside the
// arena, a pointer inside a block and a block freed already are refused and change nothing.
TEST_F(Limites, OnlyTheArenasOwnBlocksAreFreed) {
    plat::dosArenaReset(16 * 1024);
    const uint32_t libre = plat::dosLargestFreeParagraphs();
    auto* a = static_cast<unsigned char*>(plat::dosAllocate(10));
    void* b = plat::dosAllocate(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int ailleurs = 0;
    for (void* p : {static_cast<void*>(nullptr), static_cast<void*>(&ailleurs),
                    static_cast<void*>(a + 16), static_cast<void*>(a - 16)}) {
        EXPECT_FALSE(plat::dosFree(p));
        EXPECT_FALSE(plat::dosResize(p, 1));
    }
    EXPECT_TRUE(plat::dosFree(a));
    EXPECT_FALSE(plat::dosFree(a));
    EXPECT_FALSE(plat::dosResize(a, 5));
    EXPECT_TRUE(plat::dosFree(b));
    EXPECT_EQ(plat::dosLargestFreeParagraphs(), libre);
    // An arena larger than 16-bit paragraph counts reach is cut to what they reach.
    plat::dosArenaReset(4u << 20);
    EXPECT_EQ(plat::dosLargestFreeParagraphs(), 0xFFFEu);
    plat::dosArenaReset(640 * 1024 - 100 * 1024);
}

// A tick that has just passed is now, not tomorrow; a wait of no ticks returns at once, on the
// real clock too.
TEST_F(Limites, ATickJustPassedIsNow) {
    plat::clockSetVirtual(true);
    plat::clockAdvance(5000);
    const uint32_t maintenant = plat::clockTicks();
    EXPECT_EQ(plat::clockMsUntil(maintenant - 5), 0);
    EXPECT_EQ(plat::clockMsUntil(maintenant - 1), 0);
    EXPECT_NEAR(plat::clockMsUntil(maintenant + 5), 5 * 1000 / plat::kTicksPerSecond, 2);
    plat::clockSetVirtual(false);
    const uint32_t avant = plat::clockTicks();
    plat::clockWait(0);
    EXPECT_LE(plat::clockTicks() - avant, 1u);
    plat::clockSetVirtual(true);
}

// The settings are read at the first use in a process: each case runs in a new process.
class Reglages : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// VEK_MEMOIRE_DOS: the arena's size in bytes, between 4 KiB and what 16-bit paragraph counts
// reach; anything that is not a number is the default (540 KiB).
TEST_F(Reglages, DosMemorySizeIsBoundedAndAnythingElseIsTheDefault) {
    struct Cas {
        const char* valeur;
        uint32_t plusGrand; // largest free block, paragraphs (one goes to the control block)
    } const cas[] = {
        {nullptr, 540 * 64 - 1}, {"", 540 * 64 - 1},     {"abc", 540 * 64 - 1},
        {"64k", 540 * 64 - 1},   {"100", 4096 / 16 - 1}, {"200000", 200000 / 16 - 1},
        {"99999999999", 0xFFFE}, {"-5", 540 * 64 - 1},   {" 100", 540 * 64 - 1},
        {"+100", 540 * 64 - 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur ? c.valeur : "(unset)");
        EXPECT_EXIT(
            {
                reglerVariable("VEK_MEMOIRE_DOS", c.valeur);
                const uint32_t n = plat::dosLargestFreeParagraphs();
                std::fprintf(stderr, "largest %u\n", n);
                std::exit(n == c.plusGrand ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// VEK_HORLOGE: the virtual clock or the real one by name; any other value leaves the choice to
// the backend (headless here: virtual).
TEST_F(Reglages, ClockSettingNamesTheVirtualOrTheRealClock) {
    struct Cas {
        const char* valeur;
        bool virtuelle;
    } const cas[] = {{"virtuelle", true}, {"virtual", true}, {"reelle", false},
                     {"real", false},     {"autre", true},   {nullptr, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur ? c.valeur : "(unset)");
        EXPECT_EXIT(
            {
                reglerVariable("VEK_HORLOGE", c.valeur);
                setenv("VEK_AFFICHAGE", "headless", 1);
                // The virtual clock moves only when told; the real one never goes back.
                const uint32_t t = plat::clockTicks();
                plat::clockAdvance(1000);
                const bool saute = plat::clockTicks() - t == 1000;
                std::exit(plat::clockIsVirtual() == c.virtuelle && saute == c.virtuelle ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// VEK_ADAPTATEUR: the adapter the machine is taken to have, by name in any case; an unknown
// name is VGA.
TEST_F(Reglages, AdapterSettingNamesTheAdapter) {
    struct Cas {
        const char* valeur;
        plat::Adapter adaptateur;
    } const cas[] = {{"ega", plat::Adapter::Ega},        {"CGA", plat::Adapter::Cga},
                     {"Mcga", plat::Adapter::Mcga},      {"HER", plat::Adapter::Hercules},
                     {"mda", plat::Adapter::Monochrome}, {"AUCUN", plat::Adapter::None},
                     {"VGA", plat::Adapter::Vga},        {"SVGA", plat::Adapter::Vga},
                     {"", plat::Adapter::Vga},           {nullptr, plat::Adapter::Vga}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur ? c.valeur : "(unset)");
        EXPECT_EXIT(
            {
                reglerVariable("VEK_ADAPTATEUR", c.valeur);
                std::exit(plat::videoAdapter() == c.adaptateur ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace

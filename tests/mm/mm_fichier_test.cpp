// The swap file's safety and the failures of its transfers: MM.TMP is the MM's own locked regular
// file, and a read or write that fails in the middle of a swap blocks the MM without losing data.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "mm_fixture.h"

namespace mmtest {
namespace {

namespace fs = std::filesystem;

class MmFichier : public MmTest {};

bool verrouillable(const char* nom) {
    int erreur = 0;
    int h = plat::fileOpen(nom, plat::OpenMode::ReadWrite, &erreur);
    if (h < 0) return false;
    bool pris = plat::fileLock(h, &erreur);
    plat::fileClose(h);
    return pris;
}

TEST_F(MmFichier, TheSwapFileLivesInItsDirectoryAndGoesAtTheEnd) {
    fs::create_directory("tmp");
    ASSERT_TRUE(ini(20000, 0, 50, 0, 0, 0, "tmp"));
    EXPECT_STREQ(MMETAT().nomFichier, "tmp\\MM.TMP");
    EXPECT_TRUE(fs::is_regular_file("tmp/MM.TMP"));
    MMFERMER();
    EXPECT_FALSE(fs::exists("tmp/MM.TMP"));
    ASSERT_TRUE(ini(20000, 0, 50, 0, 0, 0, "tmp\\"));
    EXPECT_STREQ(MMETAT().nomFichier, "tmp\\MM.TMP");
    MMFERMER();
    // A full name beyond 80 characters is refused rather than cut.
    std::string long75(75, 'd');
    EXPECT_FALSE(ini(20000, 0, 50, 0, 0, 0, long75.c_str()));
    EXPECT_EQ(mmCodeErreur(), 10);
    EXPECT_FALSE(mmInitialise());
}

TEST_F(MmFichier, ALeftOverFileIsReplacedByAnEmptyOne) {
    dir().write("MM.TMP", std::string(5000, 'x'));
    ASSERT_TRUE(ini(20000, 0, 50));
    EXPECT_EQ(fs::file_size("MM.TMP"), 0u);
}

// A link left as MM.TMP is replaced by a file of the MM's own, whatever it points at (or whether
// it points anywhere), and its target is never touched.
TEST_F(MmFichier, ALinkNamedMmTmpIsReplacedNeverFollowed) {
    dir().write("cible", "contenu");
    fs::create_directory("dossier");
    for (const char* cible : {"cible", "absente", "dossier", "MM.TMP"}) {
        SCOPED_TRACE(cible);
        MMFERMER();
        fs::create_symlink(cible, "MM.TMP");
        ASSERT_TRUE(ini(20000, 0, 50));
        EXPECT_FALSE(fs::is_symlink("MM.TMP"));
        mmdebut();
        int16_t n = mmcre(3000, 0);
        remplir(n, 1);
        ASSERT_EQ(mm1('s', n, 0), 1);
        ASSERT_EQ(mmuti(n), 1);
        EXPECT_TRUE(intact(n, 1));
        mmfin();
        EXPECT_GT(fs::file_size("MM.TMP"), 0u);
        MMFERMER();
        EXPECT_FALSE(fs::exists(fs::symlink_status("MM.TMP")));
    }
    EXPECT_EQ(dir().read("cible"), "contenu");
    EXPECT_FALSE(fs::exists(fs::symlink_status("absente")));
    EXPECT_TRUE(fs::is_empty("dossier"));
}

TEST_F(MmFichier, SomethingElseNamedMmTmpIsRefused) {
    fs::create_directory("MM.TMP");
    EXPECT_FALSE(ini(20000, 0, 50));
    EXPECT_EQ(mmCodeErreur(), 10);
    EXPECT_TRUE(fs::is_directory("MM.TMP"));
}

TEST_F(MmFichier, AFileHeldByAnotherRunningCopyIsLeftAlone) {
    dir().write("MM.TMP", "pages de l'autre copie");
    int erreur = 0;
    int autre = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &erreur);
    ASSERT_GE(autre, 0);
    ASSERT_TRUE(plat::fileLock(autre, &erreur));
    mmrapport(1);
    EXPECT_FALSE(ini(20000, 0, 50));
    EXPECT_EQ(mmCodeErreur(), 10);
    EXPECT_EQ(journal(), "MM: Erreur 10 = Erreur fichier (mm1init, creation MM.TMP)\r\n");
    EXPECT_EQ(dir().read("MM.TMP"), "pages de l'autre copie");
    plat::fileClose(autre);
    EXPECT_EQ(DOSPLUSGRANDBLOC(), kArene / 16 * 16 - 16);
}

int appelsGestionnaire = 0;
uint8_t echouer(uint8_t, uint8_t, uint16_t) {
    ++appelsGestionnaire;
    return 3;
}

TEST_F(MmFichier, AHeldFileGoesThroughTheDiskErrorHandler) {
    dir().write("MM.TMP", "");
    int erreur = 0;
    int autre = plat::fileOpen("MM.TMP", plat::OpenMode::ReadWrite, &erreur);
    ASSERT_TRUE(plat::fileLock(autre, &erreur));
    appelsGestionnaire = 0;
    plat::CriticalHandler avant = plat::setCriticalHandler(echouer);
    EXPECT_FALSE(ini(20000, 0, 50));
    plat::setCriticalHandler(avant);
    plat::fileClose(autre);
    EXPECT_EQ(mmCodeErreur(), 10);
    EXPECT_EQ(appelsGestionnaire, 1);
}

// The disk error handler may answer "ignore" to a failed read: the call then reports success
// without having moved through the file. Later transfers must still reach their own pages.
uint8_t lectureIgnoree = 0xFF;
uint8_t ignorer(uint8_t ah, uint8_t, uint16_t) {
    lectureIgnoree = uint8_t(ah & 1);
    return 0;
}

TEST_F(MmFichier, AnIgnoredReadErrorDoesNotSendLaterTransfersAstray) {
    ASSERT_TRUE(ini(20000, 0, 50));
    int16_t a = mmcre(1024, 0);
    int16_t b = mmcre(1024, 0);
    int16_t c = mmcre(2048, 0);
    remplir(a, 1);
    remplir(b, 2);
    remplir(c, 3);
    ASSERT_EQ(mm1('s', a, 0), 1); // file page 0
    ASSERT_EQ(mm1('s', b, 0), 1); // file page 1
    lectureIgnoree = 0xFF;
    plat::CriticalHandler avant = plat::setCriticalHandler(ignorer);
    plat::faultInject(1, plat::FaultKind::IoError, false); // the read
    EXPECT_EQ(mm1('u', a, 0), 1);
    plat::faultClear();
    plat::setCriticalHandler(avant);
    ASSERT_EQ(lectureIgnoree, 0); // a read was ignored; a's bytes are whatever it left
    // b is read from its own page, and c is written to pages of its own.
    ASSERT_EQ(mm1('u', b, 0), 1);
    EXPECT_TRUE(intact(b, 2));
    ASSERT_EQ(mm1('s', c, 0), 1);
    ASSERT_EQ(mm1('s', b, 0), 1);
    ASSERT_EQ(mm1('u', c, 0), 1);
    ASSERT_EQ(mm1('u', b, 0), 1);
    EXPECT_TRUE(intact(c, 3));
    EXPECT_TRUE(intact(b, 2));
    EXPECT_TRUE(coherent());
}

// A swap file cut behind the MM's back (by another program, a clean-up of the folder ...) gives
// zeros for the bytes it lost, also when a later swap-out past the new end fills the file up
// again with a hole: the MM blocks with a file error instead of handing them back.
TEST_F(MmFichier, ASwapFileCutBehindTheMmsBackBlocksIt) {
    struct Cas {
        const char* nom;
        uintmax_t taille;  // the file is cut to this size
        bool evacuerAutre; // a swap-out past the new end comes before the reload
        bool bloque;
    } const cas[] = {
        {"cut to nothing, then a swap-out past the end", 0, true, true},
        {"cut inside the object's pages, then a swap-out past the end", 2500, true, true},
        {"cut inside the object's pages", 2048, false, true},
        {"cut to nothing", 0, false, true},
        // Only zeros were lost: the reserve ahead, the padding after the object's last byte.
        {"cut after the object's pages, inside the reserve", 5000, true, false},
        {"cut after the object's last byte", 3000, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        MMFERMER();
        fs::remove("VEK.ERR");
        mmrapport(1);
        ASSERT_TRUE(ini(20000, 0, 50));
        int16_t a = mmcre(3000, 0);
        int16_t b = mmcre(3000, 0);
        remplir(a, 1);
        remplir(b, 2);
        ASSERT_EQ(mm1('s', a, 0), 1); // file pages 0 to 2 of ten reserved
        fs::resize_file("MM.TMP", c.taille);
        if (c.evacuerAutre) {
            ASSERT_EQ(mm1('s', b, 0), 1); // pages 3 to 5
        }
        EXPECT_EQ(mm1('u', a, 0), c.bloque ? 0 : 1);
        EXPECT_TRUE(coherent());
        if (c.bloque) {
            EXPECT_EQ(mmAdresses[a], nullptr);
            EXPECT_EQ(mmCodeErreur(), 10);
            EXPECT_TRUE(mmBloque());
            EXPECT_NE(journal().find("MM: Erreur 10 = Erreur fichier (mm1, 'u')"),
                      std::string::npos);
            continue;
        }
        EXPECT_TRUE(intact(a, 1));
        ASSERT_EQ(mm1('u', b, 0), 1);
        EXPECT_TRUE(intact(b, 2));
    }
}

// A transfer names pages of one tier inside secondary memory; anything else is refused before a
// byte moves (a copy past the RAM block, or a file page the TAO cannot name).
TEST_F(MmFichier, TransfersStayInsideOneTierOfSecondaryMemory) {
    ASSERT_TRUE(ini(20000, 2, 10)); // pages 0-1 in RAM, 2-11 in the file
    uint8_t octets[2048], relus[2048];
    for (size_t i = 0; i < sizeof octets; ++i) octets[i] = uint8_t(i * 7 + 1);
    const struct {
        const char* cas;
        uint16_t page, nombre;
        int resultat;
    } cas[] = {
        {"nothing to move", 0, 0, 1},
        {"past the last page", 12, 1, 1},
        {"the last page and one beyond", 11, 2048, 1},
        {"from RAM into the file", 1, 2048, 1},
        {"both RAM pages", 0, 2048, 0},
        {"two file pages", 2, 2048, 0},
        {"the last page", 11, 1024, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        EXPECT_EQ(mmTransfert(MmSens::VersPage, octets, c.page, c.nombre), c.resultat);
        std::memset(relus, 0, sizeof relus);
        EXPECT_EQ(mmTransfert(MmSens::DepuisPage, relus, c.page, c.nombre), c.resultat);
        if (c.resultat == 0) {
            EXPECT_EQ(std::memcmp(relus, octets, c.nombre), 0);
        } else {
            EXPECT_EQ(relus[0], 0); // nothing was read
        }
    }
    EXPECT_FALSE(mmBloque());
}

TEST_F(MmFichier, AReloadIsOneFileOperationWithoutASeek) {
    ASSERT_TRUE(ini(20000, 0, 50));
    int16_t a = mmcre(3000, 0);
    remplir(a, 4);
    ASSERT_EQ(mm1('s', a, 0), 1);
    plat::faultClear();
    ASSERT_EQ(mm1('u', a, 0), 1);
    EXPECT_EQ(plat::faultOperationCount(), 1); // one positional read of its pages
    EXPECT_TRUE(intact(a, 4));
}

// An object's pages go out in one write of whole pages. What completes its last page is taken
// from the blocks behind it in working memory, or is zeros when it is the last block: the free
// part of working memory (whatever was left there) never reaches the file.
TEST_F(MmFichier, ASwapOutIsOneWriteOfWholePagesThatNeverTakesTheFreePart) {
    ASSERT_TRUE(ini(20000, 0, 50));
    int16_t a = mmcre(2500, 0);
    int16_t b = mmcre(3000, 0);
    remplir(a, 1);
    remplir(b, 2);
    MmEtat& e = MMETAT();
    std::memset(e.travail + e.utilise, 0xEE, size_t(e.capacite - e.utilise));
    plat::faultClear();
    ASSERT_EQ(mm1('s', a, 0), 1); // b behind it: file pages 0 to 2, after the reservation
    EXPECT_EQ(plat::faultOperationCount(), 2);
    plat::faultClear();
    ASSERT_EQ(mm1('s', b, 0), 1); // the last block: pages 3 to 5
    EXPECT_EQ(plat::faultOperationCount(), 1);
    std::ifstream f("MM.TMP", std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(octets.size(), 6u * 1024);
    EXPECT_EQ(octets.substr(3 * 1024 + 3000, 72), std::string(72, '\0'));
    ASSERT_EQ(mm1('u', b, 0), 1);
    ASSERT_EQ(mm1('u', a, 0), 1);
    EXPECT_TRUE(intact(a, 1));
    EXPECT_TRUE(intact(b, 2));
    EXPECT_TRUE(coherent());
}

// A second process that starts its own MM in the same folder while this one runs.
[[noreturn]] void autreCopie() {
    // The child inherits this MM's state: forget it without touching its blocks or its file.
    MMETAT() = MmEtat{};
    for (void*& a : mmAdresses) a = nullptr;
    plat::dosArenaReset(kArene);
    MMINI(20000, 0, 0, 50, 0, 0, 0, "");
    _exit(mmCodeErreur());
}

TEST_F(MmFichier, ASecondRunningCopyLeavesTheFirstCopysPagesAlone) {
    ASSERT_TRUE(ini(20000, 0, 50));
    mmdebut();
    int16_t n = mmcre(5000, 0);
    remplir(n, 3);
    ASSERT_EQ(mmsto(n), 1);
    ASSERT_EQ(mm1('s', n, 0), 1);
    mmfin();
    auto taille = fs::file_size("MM.TMP");
    EXPECT_EXIT(autreCopie(), ::testing::ExitedWithCode(10), "");
    EXPECT_EQ(fs::file_size("MM.TMP"), taille);
    mmdebut();
    ASSERT_EQ(mmuti(n), 1);
    EXPECT_TRUE(intact(n, 3));
    mmfin();
}

TEST_F(MmFichier, TheLockLastsAsLongAsTheMm) {
    ASSERT_TRUE(ini(20000, 0, 50));
    EXPECT_FALSE(verrouillable("MM.TMP"));
    // Another descriptor of the same file opened and closed in this process keeps the lock.
    int erreur = 0;
    int autre = plat::fileOpen("MM.TMP", plat::OpenMode::Read, &erreur);
    ASSERT_GE(autre, 0);
    plat::fileClose(autre);
    EXPECT_FALSE(verrouillable("MM.TMP"));
    MMFERMER();
    dir().write("MM.TMP", "");
    EXPECT_TRUE(verrouillable("MM.TMP"));
}

// Runs the same swap once cleanly to count its file operations, then once with each of them
// failing in turn.
class MmPanne : public MmTest {
  protected:
    // 'victimeDevant': the victim is created first, so that another block follows it in working
    // memory (its pages then go out straight from the heap); else it is the last block.
    void preparer(bool victimeDevant = false) {
        MMFERMER();
        ASSERT_TRUE(ini(16000, 2, 100));
        for (int k = 0; k < 2; ++k) {
            mmdebut();
            if ((k == 0) == victimeDevant) {
                victime = mmcre(5000, 0);
                remplir(victime, 8);
                ASSERT_EQ(mmsto(victime), 1);
            } else {
                garde = mmcre(3000, 0);
                remplir(garde, 7);
            }
            mmfin();
        }
        mmdebut();
        ASSERT_EQ(mmuti(garde), 1);
    }
    int16_t garde = 0;
    int16_t victime = 0;
};

TEST_F(MmPanne, AWriteFailingInTheMiddleOfASwapOutLosesNothing) {
    for (bool victimeDevant : {false, true}) {
        SCOPED_TRACE(victimeDevant ? "a block behind the victim" : "the victim last in the heap");
        preparer(victimeDevant);
        plat::faultClear();
        ASSERT_EQ(mm1('s', victime, 0), 1);
        int operations = plat::faultOperationCount();
        ASSERT_GE(operations, 2); // the reservation and the pages
        for (int k = 1; k <= operations; ++k) {
            preparer(victimeDevant);
            plat::faultInject(k, plat::FaultKind::IoError, false);
            // Room for 9000 bytes needs the victim out.
            EXPECT_EQ(mmcre(9000, 0), 0) << k;
            EXPECT_EQ(mmCodeErreur(), 10) << k;
            EXPECT_TRUE(mmBloque()) << k;
            EXPECT_TRUE(intact(victime, 8)) << k;
            EXPECT_TRUE(intact(garde, 7)) << k;
            EXPECT_TRUE(coherent()) << k;
            EXPECT_EQ(mmuti(garde), 0) << k; // blocked: every object access fails
        }
    }
    EXPECT_NE(journal().find("MM: Erreur 10 = Erreur fichier (mm1, 's')\r\n"
                             "MM: Erreur 10 = Erreur fichier (mmFairePlace, echec anormal du "
                             "mm1('s'...))\r\n"),
              std::string::npos);
}

TEST_F(MmPanne, AReadFailingInTheMiddleOfAReloadLeavesTheObjectSwappedOut) {
    preparer();
    ASSERT_EQ(mm1('s', victime, 0), 1);
    plat::faultClear();
    ASSERT_EQ(mm1('u', victime, 0), 1);
    int operations = plat::faultOperationCount();
    ASSERT_GE(operations, 1); // at least the read
    for (int k = 1; k <= operations; ++k) {
        preparer();
        ASSERT_EQ(mm1('s', victime, 0), 1);
        plat::faultInject(k, plat::FaultKind::IoError, false);
        EXPECT_EQ(mmuti(victime), 0) << k;
        EXPECT_EQ(mmCodeErreur(), 10) << k;
        EXPECT_TRUE(mmBloque()) << k;
        EXPECT_EQ(adr(victime), nullptr) << k;
        EXPECT_TRUE(intact(garde, 7)) << k;
        EXPECT_TRUE(coherent()) << k;
        // Its pages are all still there.
        MMETAT().bloque = false;
        ASSERT_EQ(mm1('u', victime, 0), 1) << k;
        EXPECT_TRUE(intact(victime, 8)) << k;
    }
}

// A growth that needs an object out, whose swap-out fails: the MM's own failure is shown and
// blocks it, and no caller's error about the growth follows it.
TEST_F(MmPanne, AGrowthWhoseEvictionFailsReportsOnlyTheFileError) {
    preparer();
    mmrapport(1);
    std::remove("VEK.ERR");
    plat::faultInject(1, plat::FaultKind::IoError, false);
    EXPECT_EQ(mmrea(garde, 9000), 0);
    plat::faultClear();
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(mmCodeErreur(), 10);
    EXPECT_EQ(MMETAT().taille[garde], 3000);
    EXPECT_TRUE(intact(garde, 7));
    EXPECT_TRUE(intact(victime, 8));
    EXPECT_TRUE(coherent());
    const std::string montre = journal();
    EXPECT_NE(montre.find("Erreur fichier (mmFairePlace"), std::string::npos) << montre;
    EXPECT_EQ(montre.find("(mmrea)"), std::string::npos) << montre;
}

// Closing an inner level brings back an object of the outer level, which needs another object
// out first: whichever of the two transfers fails, the MM blocks, shows why and loses nothing.
TEST_F(MmPanne, ATransferFailingWhenALevelClosesBlocksTheMm) {
    int16_t dehors = 0, dedans = 0;
    auto preparerNiveaux = [&]() {
        MMFERMER();
        ASSERT_TRUE(ini(16000, 0, 100));
        mmdebut();
        dehors = mmcre(6000, 0);
        remplir(dehors, 4);
        mmdebut();
        dedans = mmcre(9000, 0); // takes the outer object's place
        ASSERT_GT(dedans, 0);
        ASSERT_EQ(adr(dehors), nullptr);
        remplir(dedans, 5);
    };
    preparerNiveaux();
    plat::faultClear();
    mmfin();
    ASSERT_TRUE(intact(dehors, 4));
    int operations = plat::faultOperationCount();
    ASSERT_GE(operations, 2); // the inner object's pages out, the outer one's in
    bool rechargementMontre = false;
    for (int k = 1; k <= operations; ++k) {
        preparerNiveaux();
        std::remove("VEK.ERR");
        plat::faultInject(k, plat::FaultKind::IoError, false);
        mmfin();
        EXPECT_TRUE(mmBloque()) << k;
        EXPECT_EQ(mmCodeErreur(), 10) << k;
        EXPECT_TRUE(coherent()) << k;
        std::string montre = journal();
        EXPECT_NE(montre.find("MM: Erreur 10 = Erreur fichier"), std::string::npos) << k;
        rechargementMontre |= montre.find("Erreur fichier (mmfin)\r\n") != std::string::npos;
        // Nothing is lost: each object is whole in working memory or in its pages.
        MMETAT().bloque = false;
        ASSERT_EQ(mm1('u', dedans, 0), 1) << k;
        EXPECT_TRUE(intact(dedans, 5)) << k;
        ASSERT_EQ(mm1('s', dedans, 0), 1) << k;
        ASSERT_EQ(mm1('u', dehors, 0), 1) << k;
        EXPECT_TRUE(intact(dehors, 4)) << k;
    }
    EXPECT_TRUE(rechargementMontre);
}

} // namespace
} // namespace mmtest

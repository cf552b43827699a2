// A working memory far smaller than what the open windows hold: screens, bitmaps, list contents
// and maps are swapped out whenever an inner usage level needs room, and every drawing must
// still find them again. Closing every window gives all their objects back.
#include "fixture.h"

#include <cstdlib>
#include <cstring>

#include "faults.h"
#include "mm/mm_interne.h"

namespace ecrtest {
namespace {

class PetiteMemoire : public EcrTest {
  protected:
    void SetUp() override {
        demarrer("VGA", 9000, 256, 0);
        ASSERT_EQ(PALCHARGER(""), 0);
    }
    static int objetsVivants() {
        int n = 0;
        for (int16_t o = 1; o < VEK_MM_OBJETS; o++) n += mmtai(o) != 0;
        return n;
    }
};

TEST_F(PetiteMemoire, WindowsWithBitmapsAndListsAreDrawnAndGiveEverythingBack) {
    // Six bitmaps of 968 bytes, each filled with its own byte, shared by twelve windows.
    for (int k = 0; k < 6; k++)
        fichierPmp("B" + std::to_string(k) + ".PMP", 8, 60, 4, uint8_t(0x11 * (k + 1)));
    const int avant = objetsVivants();
    for (int i = 0; i < 12; i++) {
        std::string s = "window col=" + std::to_string(50 * i) + " row=" + std::to_string(40 * i) +
                        " width=40 height=15 background=0 current=-1 movable=1 title_flag=1 "
                        "title=\"T\"\n";
        for (int k = 0; k < 3; k++)
            s += "picture col=" + std::to_string(1 + 12 * k) +
                 " row=1 width=10 height=4 bitmap=\"B" + std::to_string((i + k) % 6) +
                 "\" fg=0 style=0 label=\"L\"\n";
        s += "list col=1 row=6 width=30 height=6 name=\"L\" fg=0 background=2 content_object=-1 "
             "selection=255 style=0 state=0 key=\"\"\n";
        int16_t ecran = ouvrir(s);
        ASSERT_GT(ecran, 0) << i << " " << ECRCODEERREUR();
        mmdebut();
        ASSERT_EQ(mmuti(ecran), 1);
        ChaCriteres liste;
        liste.type = kChaListe;
        const int16_t p = CHACHERCHER(ecran, 0, liste);
        for (int16_t r = 0; r < 6; r++) CHAECRLIGNE(ecran, p, r, "ligne");
        char lu[40];
        CHALIRELIGNE(ecran, p, 5, lu);
        EXPECT_STREQ(lu, "ligne") << i;
        mmfin();
    }
    EXPECT_EQ(ECRNOMBREBM(), 6);
    for (int k = 0; k < 2; k++) ASSERT_EQ(ECRREAFF(0, 0, 79, 29), 1) << ECRCODEERREUR();

    // Every bitmap was read, and the top window's first picture shows B5 (bytes 66h in all four
    // planes: pixels 1, 2, 5 and 6 of each byte white, the others black), centred in its box.
    mmdebut();
    ASSERT_EQ(mmuti(ECRREPBMOBJET()), 1);
    for (int16_t i = 0; i < ECRNOMBREBM(); i++) {
        const int objet = ECRENTREEBM(i)->objet;
        EXPECT_GT(objet, 0) << i;
    }
    mmfin();
    const EcrEntree& haut = ECRPILE().sommet;
    const int x = (haut.gauche + 2) * 8, y = (haut.haut + 1) * affEtat.hauteurCellule + 10;
    const uint8_t attendus[8] = {0, 15, 15, 0, 0, 15, 15, 0};
    for (int i = 0; i < 8; i++) EXPECT_EQ(pixel(x + i, y), attendus[i]) << i;

    while (ECRPILE().nombre > 1) ASSERT_EQ(ECRFERMER(), 1);
    EXPECT_EQ(ECRNOMBREBM(), 0);
    EXPECT_EQ(objetsVivants(), avant);
    EXPECT_FALSE(mmBloque());
}

// A picture whose bitmap is read while working memory is full pushes the directory of bitmaps
// and the screen out to the swap file; every file operation of that drawing failing in turn must
// leave the kernel standing (a blocked MM once left the directory out, and its entry was read
// through a null address), the MM consistent, and the picture drawn or its label shown (a failed
// read once gave an empty bitmap instead).
class PetiteMemoireSansRam : public EcrTest {
  protected:
    void SetUp() override { demarrer("EGA", 9000, 0, 64); }
};

TEST_F(PetiteMemoireSansRam, AFileFaultWhileABitmapIsReadLeavesTheKernelStanding) {
    fichierPmp("GRAND.PMP", 8, 200, 4); // 6408 bytes
    const std::string source =
        "window col=0 row=0 width=40 height=12 background=0 current=-1 movable=0 title_flag=0\n"
        "picture col=1 row=1 width=30 height=8 bitmap=\"GRAND\" fg=0 style=0 label=\"Grand\"\n";
    int operations = 0;
    for (int k = 0; k == 0 || k <= operations; k++) {
        arreter();
        demarrer("EGA", 9000, 0, 64);
        int16_t ecran = ouvrir(source, false);
        ASSERT_GT(ecran, 0);
        vektest::CriticalErrors erreurs;
        // The directory is the first victim of the room the bitmap needs.
        mmTNU_RAZ(ECRREPBMOBJET());
        if (k == 0)
            plat::faultClear();
        else
            erreurs.inject(k, plat::FaultKind::IoError, false);
        AFFENREGISTRER(true);
        ECRAFFFENETRE(ecran, 1, 0);
        if (k == 0) {
            operations = plat::faultOperationCount();
            ASSERT_GE(operations, 3); // the bitmap file, the directory out and back
            EXPECT_FALSE(appels('b').empty());
        }
        std::string raison;
        EXPECT_TRUE(mmVerifier(&raison)) << k << ": " << raison;
        // Either the bitmap's rows or, without them, the label in its frame.
        const std::vector<AffAppel> textes = appels('a');
        if (appels('b').empty()) {
            ASSERT_EQ(textes.size(), 1u) << k;
            EXPECT_EQ(textes[0].texte, "Grand") << k;
        } else {
            EXPECT_TRUE(textes.empty()) << k;
        }
        plat::faultClear();
    }
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// A working memory that holds the MM's own objects and leaves a chosen number of bytes free for
// the screen module: the file pages (two TAO bytes each) are tuned until it fits.
class MemoireMesuree : public EcrTest {
  protected:
    void SetUp() override {}
    // Starts the MM and the driver with 'libre' to 'libre + marge' bytes allocatable.
    void demarrerAvecLibre(uint16_t libre, uint16_t marge) {
        setenv("VEK_DONNEES", VEK_TEST_DONNEES, 0);
        for (int16_t pages = 1; pages < 400; pages++) {
            plat::dosArenaReset(540 * 1024);
            mmrapport(0);
            ASSERT_EQ(MMINI(3200, 0, 0, pages, 0, 0, 0, ""), 1);
            const uint16_t p = mmTravail('p', 0, 0);
            if (p >= libre && p <= libre + marge) {
                ASSERT_EQ(AFFINIT("EGA"), 1);
                return;
            }
            MMFERMER();
        }
        FAIL() << "no layout leaves " << libre << " bytes free";
    }
    void TearDown() override {
        ECRFIN();
        MMFERMER();
        AFFFIN();
    }
};

// The window stack (400 bytes) is created first and the program cannot go on without it.
TEST_F(MemoireMesuree, NoRoomForTheWindowStackStopsTheProgram) {
    demarrerAvecLibre(300, 50);
    EXPECT_EXIT(ECRINIT(), ::testing::ExitedWithCode(100), "ECRINIT: impossible de cr");
}

// Room for the stack but not for the one-byte directory of bitmaps: the start fails with code
// 20; the icon strip, which does not fit either, is simply left out.
TEST_F(MemoireMesuree, NoRoomForTheBitmapDirectoryFailsWithCode20) {
    demarrerAvecLibre(kEcrPileTaille, 2);
    EXPECT_EQ(ECRINIT(), 0);
    EXPECT_EQ(ECRCODEERREUR(), 20);
    EXPECT_EQ(ECRICONES(), 0);
    EXPECT_FALSE(mmBloque());
}

// A screen file that fits the size limit but not working memory: code 20, not the "not found"
// code 1 of a damaged file, and nothing is left behind.
TEST_F(PetiteMemoire, AScreenLargerThanWorkingMemoryFailsWithCode20) {
    dir_.write("ENORME.PG", std::string(12000, 'x'));
    dir_.write("ABIME.PG", std::string(2000, 'x'));
    const int16_t fenetres = ECRPILE().nombre;
    struct Cas {
        const char* nom;
        int16_t code;
    } cas[] = {{"ENORME", 20}, {"ABIME", 1}, {"ENORME", 20}};
    for (const Cas& c : cas) {
        EXPECT_EQ(ECROUVRIR(c.nom, 0, 1), 0) << c.nom;
        EXPECT_EQ(ECRCODEERREUR(), c.code) << c.nom;
        EXPECT_EQ(ECRPILE().nombre, fenetres) << c.nom;
    }
    EXPECT_FALSE(mmBloque());
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// A new bitmap name needs 13 more bytes of directory; when the room cannot be made (the object
// that must go out cannot be written), the program stops with code 100.
TEST_F(PetiteMemoireSansRam, ADirectoryOfBitmapsThatCannotGrowStopsTheProgram) {
    EXPECT_EXIT(
        {
            mmdebut();
            const int16_t plein = mmcre(mmTravail('p', 0, 0), 0);
            if (plein == 0) std::exit(1);
            vektest::CriticalErrors erreurs;
            erreurs.inject(1, plat::FaultKind::IoError, true);
            ECRCHARGERBM("NOUVEAU");
            std::exit(2);
        },
        ::testing::ExitedWithCode(100), "ECRINSREPBM: repertoire des bitmaps sature");
}

// "CHG" to a screen that fills working memory, while the top window's own screen is swapped out
// and cannot come back beside it: refused before the old window leaves the stack, nothing drawn.
TEST_F(PetiteMemoireSansRam, ReplacingWhenTheOldScreenCannotComeBackChangesNothing) {
    auto ecranDe = [](int octets) {
        return "window col=0 row=0 width=30 height=8 background=2 current=-1 movable=1 "
               "title_flag=0\n"
               "text col=1 row=1 width=5 height=1 fg=0 style=0 label=\"" +
               std::string(size_t(octets), 'x') + "\"\n";
    };
    const int16_t ancien = ouvrir(ecranDe(3000), false);
    ASSERT_GT(ancien, 0);
    fichierPg("GRAND.PG", ecranDe(5000));
    mmdebut();
    const int16_t nouveau = ECRCHARGERPG("GRAND");
    ASSERT_GT(nouveau, 0);
    mmfin();
    mmdebut();
    ASSERT_EQ(mmuti(nouveau), 1);
    if (mmAdresses[ancien] != nullptr) {
        ASSERT_EQ(mm1('s', ancien, 0), 1);
    }
    mmfin();
    const EcrEntree avant = ECRPILE().sommet;
    const int16_t fenetres = ECRPILE().nombre;
    AFFENREGISTRER(true);
    EXPECT_EQ(ECRCHANGER(nouveau, 1), 0);
    EXPECT_EQ(ECRCODEERREUR(), 13);
    EXPECT_EQ(ECRPILE().nombre, fenetres);
    EXPECT_EQ(std::memcmp(&ECRPILE().sommet, &avant, sizeof avant), 0);
    EXPECT_TRUE(AFFENREGISTREMENT().empty());
    EXPECT_FALSE(mmBloque());
    EXPECT_GT(mmtai(ancien), 0);
}

} // namespace
} // namespace ecrtest

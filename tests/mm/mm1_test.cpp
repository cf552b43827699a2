// Secondary memory and mm1: page chains, class start pages, the growth of the swap file, the
// keep mark, the settings of mm1init and the refusals of each letter.
#include <cstdio>
#include <filesystem>

#include "mm_fixture.h"

namespace mmtest {
namespace {

class Mm1 : public MmTest {};

int64_t tailleFichier() {
    std::error_code ec;
    auto t = std::filesystem::file_size("MM.TMP", ec);
    return ec ? -1 : int64_t(t);
}

TEST_F(Mm1, AnObjectOfThreePagesComesBackWhole) {
    ASSERT_TRUE(ini(20000, 0, 100));
    int16_t n = mmcre(2500, 0);
    ASSERT_GT(n, 3);
    remplir(n, 9);
    ASSERT_EQ(mm1('s', n, 0), 1);
    EXPECT_EQ(adr(n), nullptr);
    EXPECT_EQ(mm1('t', n, 0), 2500);
    EXPECT_EQ(pagesDe(n), 3);
    EXPECT_TRUE(coherent());
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 9));
    EXPECT_EQ(premierePage(n), kMmPageLibre);
    EXPECT_EQ(tailleFichier(), 10 * 1024);
    EXPECT_TRUE(coherent());
}

TEST_F(Mm1, ClassesStartAtTheirPagesAndClassZeroFillsRamFirst) {
    ASSERT_TRUE(ini(60000, 30, 100, 30, 20, 20));
    ASSERT_EQ(MMETAT().pagesRam, 30);
    int16_t un = mmcre(1000, 1);
    ASSERT_EQ(mm1('s', un, 0), 1);
    EXPECT_EQ(premierePage(un), 30); // file page 0
    int16_t zero = mmcre(32 * 1024, 0);
    remplir(zero, 3);
    ASSERT_EQ(mm1('s', zero, 0), 1);
    // RAM pages 0..29, then the file pages after the class 1 object's page.
    uint16_t p = premierePage(zero);
    for (int k = 0; k < 30; ++k, p = mmTAOLire(p)) ASSERT_EQ(p, k);
    EXPECT_EQ(p, 31);
    EXPECT_EQ(mmTAOLire(p), 32);
    int16_t trois = mmcre(10, 3);
    ASSERT_EQ(mm1('s', trois, 0), 1);
    EXPECT_EQ(premierePage(trois), 70);
    EXPECT_TRUE(coherent());
    ASSERT_EQ(mm1('u', zero, 0), 1);
    EXPECT_TRUE(intact(zero, 3));
}

TEST_F(Mm1, TheSwapFileGrowsTenPagesAtATime) {
    ASSERT_TRUE(ini(60000, 0, 100));
    EXPECT_EQ(tailleFichier(), 0);
    int16_t a = mmcre(1024, 0);
    ASSERT_EQ(mm1('s', a, 0), 1);
    EXPECT_EQ(tailleFichier(), 10 * 1024);
    int16_t b = mmcre(9 * 1024, 0);
    ASSERT_EQ(mm1('s', b, 0), 1); // pages 1..9
    EXPECT_EQ(tailleFichier(), 10 * 1024);
    int16_t c = mmcre(1, 0);
    ASSERT_EQ(mm1('s', c, 0), 1); // page 10
    EXPECT_EQ(tailleFichier(), 20 * 1024);
    EXPECT_EQ(MMETAT().hauteFichier, 20);
}

// A swapped-out object swapped out again is left as it is; reloading it without room in working
// memory fails quietly and keeps its pages, so that it comes back whole once there is room.
TEST_F(Mm1, ASecondSwapOutChangesNothingAndAReloadWithoutRoomKeepsThePages) {
    ASSERT_TRUE(ini(20000, 0, 100));
    int16_t n = mmcre(2500, 0);
    remplir(n, 4);
    ASSERT_EQ(mm1('s', n, 0), 1);
    const uint16_t premiere = premierePage(n);
    plat::faultClear();
    EXPECT_EQ(mm1('s', n, 0), 1);
    EXPECT_EQ(plat::faultOperationCount(), 0);
    EXPECT_EQ(premierePage(n), premiere);
    EXPECT_EQ(pagesDe(n), 3);

    int16_t plein = int16_t(mm1('a', 0, mmTravail('p', 0, 0)));
    ASSERT_GT(plein, 0);
    EXPECT_EQ(mm1('u', n, 0), 0);
    EXPECT_EQ(mmCodeErreur(), 5);
    EXPECT_FALSE(mmBloque());
    EXPECT_EQ(adr(n), nullptr);
    EXPECT_EQ(premierePage(n), premiere);
    EXPECT_TRUE(coherent());
    EXPECT_EQ(journal(), "");
    ASSERT_EQ(mm1('l', plein, 0), 1);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 4));
    // A blocked MM refuses even the size, silently.
    MMETAT().bloque = true;
    EXPECT_EQ(mm1('t', n, 0), 0);
    MMETAT().bloque = false;
}

// The keep mark takes 0 and 1; any other value counts as 1 but never equals the mark, so that a
// kept object given it again loses its old copy and is written at its next swap-out.
TEST_F(Mm1, AKeepValueOtherThanZeroOrOneRenewsTheCopy) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(1500, 0);
    remplir(n, 6);
    ASSERT_EQ(mm1('c', n, 1), 1);
    ASSERT_EQ(mm1('s', n, 0), 1);
    ASSERT_EQ(mm1('u', n, 0), 1);
    ASSERT_NE(premierePage(n), kMmPageLibre);
    ASSERT_EQ(MMETAT().etat[n] & kMmModifie, 0);
    EXPECT_EQ(mm1('c', n, 1), 1); // the same value: nothing changes
    EXPECT_NE(premierePage(n), kMmPageLibre);
    EXPECT_EQ(mm1('c', n, 2), 1);
    EXPECT_EQ(premierePage(n), kMmPageLibre);
    EXPECT_NE(MMETAT().etat[n] & kMmModifie, 0);
    EXPECT_NE(MMETAT().etat[n] & kMmConserve, 0);
    EXPECT_TRUE(coherent());
    ASSERT_EQ(mm1('s', n, 0), 1);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 6));
}

TEST_F(Mm1, AKeptObjectIsNotWrittenAgainUntilMarkedModified) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(3000, 0);
    remplir(n, 1);
    ASSERT_EQ(mmcons(n, 1), 1);
    EXPECT_NE(MMETAT().etat[n] & kMmModifie, 0); // written at its next swap-out
    ASSERT_EQ(mm1('s', n, 0), 1);
    uint16_t premiere = premierePage(n);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_EQ(premierePage(n), premiere); // the copy stays
    EXPECT_TRUE(coherent());
    plat::faultClear();
    ASSERT_EQ(mm1('s', n, 0), 1);
    EXPECT_EQ(plat::faultOperationCount(), 0);
    EXPECT_EQ(premierePage(n), premiere);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 1));
    remplir(n, 2);
    ASSERT_EQ(mm1('m', n, 0), 1);
    EXPECT_EQ(premierePage(n), kMmPageLibre);
    plat::faultClear();
    ASSERT_EQ(mm1('s', n, 0), 1);
    EXPECT_GT(plat::faultOperationCount(), 0);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 2));
    // Taking the mark away frees the copy.
    ASSERT_EQ(mmcons(n, 0), 1);
    EXPECT_EQ(premierePage(n), kMmPageLibre);
    EXPECT_TRUE(coherent());
}

TEST_F(Mm1, WithoutOptimisationMarkAndKeepChangeNothing) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(100, 0);
    mmopt(0);
    uint16_t avant = MMETAT().etat[n];
    EXPECT_EQ(mm1('m', n, 0), 1);
    EXPECT_EQ(mm1('c', n, 1), 1);
    EXPECT_EQ(MMETAT().etat[n], avant);
}

TEST_F(Mm1, AKeptObjectStillTakesItsChangesWhenOptimisationIsSwitchedOff) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(2000, 0);
    remplir(n, 1);
    ASSERT_EQ(mmcons(n, 1), 1);
    ASSERT_EQ(mm1('s', n, 0), 1);
    ASSERT_EQ(mm1('u', n, 0), 1);
    mmopt(0);
    remplir(n, 2);
    ASSERT_EQ(mm1('m', n, 0), 1);
    ASSERT_EQ(mm1('s', n, 0), 1);
    ASSERT_EQ(mm1('u', n, 0), 1);
    EXPECT_TRUE(intact(n, 2));
}

TEST_F(Mm1, ResizeNeedsWorkingMemoryAndSizeDoesNot) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(1500, 0);
    ASSERT_EQ(mm1('s', n, 0), 1);
    EXPECT_EQ(mm1('r', n, 100), 0);
    EXPECT_EQ(MMETAT().code, 12);
    EXPECT_EQ(mm1('t', n, 0), 1500);
    ASSERT_EQ(mm1('l', n, 0), 1);
    EXPECT_EQ(MMETAT().taille[n], 0);
    EXPECT_TRUE(coherent());
}

TEST_F(Mm1, RefusalsComeInTheirOrder) {
    EXPECT_EQ(mm1('t', 5, 0), 0);
    EXPECT_EQ(MMETAT().code, 1);
    ASSERT_TRUE(ini(60000, 0, 100));
    EXPECT_EQ(mm1('t', 50, 0), 0);
    EXPECT_EQ(MMETAT().code, 7);
    EXPECT_EQ(mm1('t', MMETAT().tao, 0), 0);
    EXPECT_EQ(MMETAT().code, 7);
    int16_t n = mmcre(10, 0);
    EXPECT_EQ(mm1('q', n, 0), 0);
    EXPECT_EQ(MMETAT().code, 8);
    mmrapport(1);
    mm1('t', MMETAT().tao, 0);
    EXPECT_EQ(journal(), "MM: Erreur 7 = Objet pas allou\x82 (mm1, acces \x85 la TAO)\r\n");
}

TEST_F(Mm1, RamPagesFollowTheSignOfKram) {
    // The free memory left after working memory is made to be 100 Kbytes.
    ASSERT_EQ(mmTravail('i', 0, 60000), 60000);
    uint32_t reste = DOSPLUSGRANDBLOC();
    mmTravail('f', 0, 0);
    plat::dosArenaReset(kArene - reste + 100 * 1024);
    struct Cas {
        int16_t kram;
        uint16_t pages;
    } cas[] = {{-30, 70}, {-200, 0}, {50, 50}, {500, 100}, {0, 0}};
    for (const Cas& c : cas) {
        ASSERT_TRUE(ini(60000, c.kram, 10)) << c.kram;
        EXPECT_EQ(MMETAT().pagesRam, c.pages) << c.kram;
        EXPECT_EQ(MMETAT().pagesTotal, c.pages + 10) << c.kram;
        MMFERMER();
    }
}

TEST_F(Mm1, InitialisationRefusesBadSettings) {
    mmrapport(1);
    EXPECT_FALSE(ini(60000, 0, 0));
    EXPECT_EQ(mmCodeErreur(), 17);
    EXPECT_FALSE(ini(0, 0, 10));
    EXPECT_EQ(mmCodeErreur(), 4);
    EXPECT_FALSE(ini(60000, 10, 10, 10, 10, 1)); // total + 1
    EXPECT_EQ(mmCodeErreur(), 9);
    EXPECT_FALSE(mmInitialise());
    EXPECT_FALSE(ini(100, 0, 100)); // a TAO of 200 bytes in 112 bytes of working memory
    EXPECT_EQ(mmCodeErreur(), 15);
    EXPECT_FALSE(mmInitialise());
    EXPECT_EQ(DOSPLUSGRANDBLOC(), kArene / 16 * 16 - 16); // everything given back
    // Declared secondary memory whose numbers add up to 0 is still declared.
    ASSERT_TRUE(ini(60000, -10, 10));
    MMFERMER();
    ASSERT_TRUE(ini(60000, 10, 10, 10, 10));
    uint16_t tao = MMETAT().tao;
    EXPECT_FALSE(ini(30000, 5, 5));
    EXPECT_EQ(mmCodeErreur(), 2);
    EXPECT_EQ(MMETAT().capacite, 60000);
    EXPECT_EQ(MMETAT().tao, tao);
    EXPECT_EQ(journal(), "MM: Erreur 17 = Pas de m\x82moire secondaire d\x82"
                         "clar\x82"
                         "e (mm1init)\r\n"
                         "MM: Erreur 9 = Incoh\x82rence (mm1init, priorites)\r\n"
                         "MM: Erreur 15 = Cr\x82"
                         "ation de la TAO (mm1init)\r\n"
                         "MM: Erreur 2 = MM d\x82ja initialis\x82 (mm1init)\r\n");
}

TEST_F(Mm1, NoRoomForTheUsageTablesLeavesTheMmInitialisedButBlocked) {
    // TAO of 10 pages: 22 bytes; usage stack: 2002; usage counts: 404.
    struct Cas {
        uint16_t travail;
        uint8_t code;
        const char* message;
    } cas[] = {
        {1008, 13, "MM: Erreur 13 = Gestion de la pile des utilisations (Creation)\r\n"},
        {2032, 14, "MM: Erreur 14 = Gestion de la table de fr\x82q. d'util. (Creation)\r\n"},
    };
    for (const Cas& c : cas) {
        std::remove("VEK.ERR");
        EXPECT_FALSE(ini(c.travail, 0, 10)) << c.travail;
        EXPECT_EQ(mmCodeErreur(), c.code);
        EXPECT_TRUE(mmInitialise());
        EXPECT_TRUE(mmBloque());
        EXPECT_EQ(journal(), c.message);
        EXPECT_EQ(mmcre(10, 0), 0);
        MMFERMER();
        EXPECT_FALSE(mmInitialise());
    }
}

TEST_F(Mm1, DefaultSettingsGiveTheDocumentedLayout) {
    ASSERT_TRUE(ini(60000, -30, 1000, 30, 100, 100));
    const MmEtat& e = MMETAT();
    EXPECT_EQ(e.capacite, 60000);
    EXPECT_EQ(e.pagesRam, (kArene - 16 - 60000 - 16) / 1024 - 30);
    EXPECT_EQ(e.pagesTotal, e.pagesRam + 1000);
    EXPECT_EQ(e.debutClasse[1], 30);
    EXPECT_EQ(e.debutClasse[2], 130);
    EXPECT_EQ(e.debutClasse[3], 230);
    EXPECT_EQ(e.tao, 1);
    EXPECT_EQ(e.pile, 2);
    EXPECT_EQ(e.tnu, 3);
}

TEST_F(Mm1, PageNumbersStayBelowTheChainMarkers) {
    ASSERT_TRUE(ini(60000, 100, 4096));
    EXPECT_EQ(MMETAT().pagesTotal, kMmPagesMax);
    MMFERMER();
    ASSERT_TRUE(ini(60000, 0, 5000)); // more file pages than a TAO can number
    EXPECT_EQ(MMETAT().pagesTotal, kMmPagesMax);
    EXPECT_EQ(MMETAT().pagesRam, 0);
}

TEST_F(Mm1, ABrokenChainBlocksTheMmInsteadOfLooping) {
    ASSERT_TRUE(ini(60000, 0, 100));
    int16_t n = mmcre(3000, 0);
    ASSERT_EQ(mm1('s', n, 0), 1);
    // The TAO is reachable through the public address table: make the chain loop on itself.
    uint16_t p = premierePage(n);
    mmTAOEcrire(mmTAOLire(p), p);
    mmrapport(0);
    EXPECT_EQ(mmuti(n), 0);
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(mmCodeErreur(), 11);
    EXPECT_NE(journal().find("(mm1, 'u', fin chainage)"), std::string::npos);
}

// However a chain is broken (it leaves the TAO, runs into a free page, loops), reloading or
// deleting the object stops, reports a problem of the MM's own and blocks it; nothing is read or
// freed outside the TAO and no walk goes on for ever.
TEST_F(Mm1, ABrokenChainIsReportedWhereverItIsWalked) {
    enum Degat { Dehors, VersLibre, Boucle };
    struct Cas {
        const char* nom;
        Degat degat;
        char lettre;
        const char* ou;
    } const cas[] = {
        {"leaves the TAO, reload", Dehors, 'u', "(mm1, 'u', fin chainage)"},
        {"leaves the TAO, delete", Dehors, 'l', "(mmSuppObjTAO)"},
        {"runs into a free page, reload", VersLibre, 'u', "(mm1, 'u', fin chainage)"},
        {"runs into a free page, delete", VersLibre, 'l', "(mmSuppObjTAO)"},
        {"loops, delete", Boucle, 'l', "(mmSuppObjTAO)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        MMFERMER();
        std::remove("VEK.ERR");
        ASSERT_TRUE(ini(60000, 0, 100));
        int16_t n = mmcre(3000, 0);
        ASSERT_EQ(mm1('s', n, 0), 1);
        uint16_t p = premierePage(n);
        uint16_t deuxieme = mmTAOLire(p);
        if (c.degat == Dehors) mmTAOEcrire(deuxieme, uint16_t(MMETAT().pagesTotal + 3));
        if (c.degat == VersLibre) mmTAOEcrire(deuxieme, uint16_t(MMETAT().pagesTotal - 1));
        if (c.degat == Boucle) mmTAOEcrire(deuxieme, p);
        mm1(c.lettre, n, 0);
        EXPECT_TRUE(mmBloque());
        EXPECT_EQ(mmCodeErreur(), 11);
        EXPECT_NE(journal().find(c.ou), std::string::npos) << journal();
        EXPECT_EQ(adr(n), nullptr);
    }
}

TEST_F(Mm1, SecondaryMemoryExhaustedEndsTheProgram) {
    ASSERT_TRUE(ini(60000, 0, 2));
    int16_t n = mmcre(3000, 0);
    EXPECT_EXIT(mm1('s', n, 0), ::testing::ExitedWithCode(100),
                "MM: Erreur 16 = Capacit.* de m.*moire virtuelle d.*pass.*e \\(mm1, 's'\\)");
}

} // namespace
} // namespace mmtest

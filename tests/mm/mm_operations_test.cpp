// The public operations: usage levels, usage counts, the eviction order, the caller's errors and
// the failures that block the MM.
#include <cstdio>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "mm_fixture.h"

namespace mmtest {
namespace {

class MmOperations : public MmTest {
  protected:
    void SetUp() override {
        MmTest::SetUp();
        ASSERT_TRUE(ini(20000, 0, 200));
    }
    // Creates an object outside any level (released at once), filled with its pattern.
    int16_t libre(uint16_t taille, int16_t classe = 0) {
        EXPECT_EQ(mmdebut(), 1);
        int16_t n = mmcre(taille, classe);
        EXPECT_GT(n, 0);
        if (n > 0) remplir(n, 0);
        mmfin();
        return n;
    }
};

TEST_F(MmOperations, UsageCountsRiseOncePerLevel) {
    int16_t x = libre(100);
    EXPECT_EQ(mmTNU_Lire(x), 0);
    mmdebut();
    EXPECT_EQ(mmuti(x), 1);
    EXPECT_EQ(mmuti(x), 1);
    mmfin();
    EXPECT_EQ(mmTNU_Lire(x), 1);
    mmdebut();
    EXPECT_EQ(mmuti(x), 1);
    mmfin();
    EXPECT_EQ(mmTNU_Lire(x), 2);
}

TEST_F(MmOperations, CountsAreHalvedBeforeOneWouldOverflow) {
    int16_t x = libre(10);
    int16_t y = libre(10);
    mmEcrire16(adr(MMETAT().tnu) + 2 * x, 0xFFFF);
    mmEcrire16(adr(MMETAT().tnu) + 2 * y, 101);
    mmdebut();
    mmuti(x);
    mmfin();
    EXPECT_EQ(mmTNU_Lire(x), 32768);
    EXPECT_EQ(mmTNU_Lire(y), 50);
}

TEST_F(MmOperations, EvictionTakesLowCountsThenSmallSizesThenLowNumbers) {
    // Working memory: 20000 bytes less the MM's own objects.
    int16_t a = libre(3000), b = libre(2000), c = libre(2000), d = libre(3000), e = libre(4000);
    mmdebut();
    mmuti(e); // count 1, and listed in the current level
    mmfin();
    mmdebut();
    ASSERT_EQ(mmuti(d), 1); // protected while this level runs
    uint16_t libreAvant = mmTravail('p', 0, 0);
    // Needs room for two more 2000-byte blocks: b then c go (count 0, smallest, lowest first).
    int16_t f = mmcre(uint16_t(libreAvant + 3000), 0);
    ASSERT_GT(f, 0);
    EXPECT_EQ(adr(b), nullptr);
    EXPECT_EQ(adr(c), nullptr);
    EXPECT_NE(adr(a), nullptr);
    EXPECT_NE(adr(d), nullptr);
    EXPECT_NE(adr(e), nullptr);
    // Then a (count 0) before e (count 1); d is never chosen.
    ASSERT_GT(mmcre(3500, 0), 0);
    EXPECT_EQ(adr(a), nullptr);
    EXPECT_NE(adr(e), nullptr);
    EXPECT_NE(adr(d), nullptr);
    mmfin();
    for (int16_t n : {a, b, c, d, e}) {
        mmdebut();
        ASSERT_EQ(mmuti(n), 1);
        EXPECT_TRUE(intact(n, 0));
        mmfin();
    }
    EXPECT_TRUE(coherent());
}

// The same rule when the heap holds its blocks in another order than their numbers (reloads put
// them at the end), over random counts, sizes and protected objects; and when a header in the heap
// was written over, so that the blocks cannot be walked.
TEST_F(MmOperations, TheVictimFollowsTheRuleWhateverTheOrderOfTheHeap) {
    std::mt19937 alea(15);
    auto tirer = [&](int bas, int haut) {
        return std::uniform_int_distribution<int>(bas, haut)(alea);
    };
    for (int essai = 0; essai < 200; ++essai) {
        SCOPED_TRACE(essai);
        const bool enTeteAbime = essai % 4 == 3;
        MMFERMER();
        ASSERT_TRUE(ini(20000, 0, 200));
        std::vector<int16_t> objets;
        for (int k = 0; k < 8; ++k) objets.push_back(libre(uint16_t(tirer(1, 3) * 500)));
        // Uses in random order: counts from 0 to 3, and the reloads shuffle the heap.
        for (int k = 0; k < 12; ++k) {
            mmdebut();
            ASSERT_EQ(mmuti(objets[size_t(tirer(0, 7))]), 1);
            mmfin();
        }
        mmdebut();
        for (int16_t n : objets)
            if (adr(n) != nullptr && tirer(0, 3) == 0) ASSERT_EQ(mmuti(n), 1);
        int16_t attendu = 0;
        for (int16_t n : objets) {
            if (adr(n) == nullptr || mmPile_Chercher(n) >= 0) continue;
            auto cle = [](int16_t m) {
                return std::make_tuple(mmTNU_Lire(m), MMETAT().taille[m], m);
            };
            if (attendu == 0 || cle(n) < cle(attendu)) attendu = n;
        }
        if (attendu == 0) {
            mmfin();
            continue;
        }
        // The TAO's block comes first: writing over its header leaves the others movable.
        uint8_t* tete = MMETAT().travail;
        const uint16_t vrai = mmLire16(tete);
        if (enTeteAbime) mmEcrire16(tete, 0xBEEF);
        std::vector<int16_t> presents;
        for (int16_t n : objets)
            if (adr(n) != nullptr) presents.push_back(n);
        ASSERT_EQ(mmFairePlace(uint16_t(mmTravail('p', 0, 0) + 1)), 1);
        mmEcrire16(tete, vrai);
        for (int16_t n : presents)
            EXPECT_EQ(adr(n) == nullptr, n == attendu)
                << "object " << n << ", expected " << attendu;
        EXPECT_TRUE(coherent());
        mmfin();
    }
}

TEST_F(MmOperations, NoRoomFailsWithoutEvictingInVain) {
    int16_t a = libre(5000);
    mmdebut();
    ASSERT_EQ(mmuti(a), 1);
    EXPECT_EQ(mmcre(15000, 0), 0);
    EXPECT_EQ(mmCodeErreur(), 5);
    mmfin();
    int16_t b = libre(5000);
    mmdebut();
    ASSERT_EQ(mmuti(a), 1);
    EXPECT_EQ(mmcre(20000, 0), 0);
    EXPECT_NE(adr(b), nullptr); // nothing was swapped out for a request that cannot fit
    EXPECT_EQ(journal(), "");
    mmfin();
}

TEST_F(MmOperations, OuterLevelObjectsComeBackAfterTheInnerLevel) {
    int16_t a = libre(6000);
    mmdebut();
    ASSERT_EQ(mmuti(a), 1);
    mmdebut();
    int16_t b = mmcre(9000, 0);
    int16_t c = mmcre(6000, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    EXPECT_EQ(adr(a), nullptr); // only protected in the outer level
    mmfin();
    EXPECT_TRUE(intact(a, 0));
    EXPECT_EQ(mmPile_Chercher(a), 0);
    mmfin();
    EXPECT_TRUE(coherent());
}

TEST_F(MmOperations, ADeletedObjectIsDroppedFromTheOuterLevel) {
    int16_t a = libre(100), b = libre(100);
    mmdebut();
    mmuti(a);
    mmuti(b);
    mmdebut();
    ASSERT_EQ(mmlib(a), 1);
    mmfin();
    EXPECT_EQ(mmPile_Chercher(a), -1);
    EXPECT_EQ(mmPile_Lire(0), b);
    mmfin();
}

TEST_F(MmOperations, ClosingAnUnopenedLevelBlocksTheMm) {
    int16_t a = libre(100);
    mmrapport(1);
    mmfin();
    EXPECT_TRUE(mmBloque());
    const std::string montre = journal();
    EXPECT_EQ(
        journal(),
        "MM: Erreur 13 = Gestion de la pile des utilisations (mmPile_FinNiveau, pile vide)\r\n");
    // Every later operation fails at once, silently, and changes nothing.
    mmdebut();
    const struct {
        const char* nom;
        std::function<int()> faire;
    } operations[] = {
        {"mmuti", [&] { return int(mmuti(a)); }},
        {"mmcre", [] { return int(mmcre(10, 0)); }},
        {"mmtai", [&] { return int(mmtai(a)); }},
        {"mmdebut", [] { return int(mmdebut()); }},
        {"mmsto", [&] { return int(mmsto(a)); }},
        {"mmmodif", [&] { return int(mmmodif(a)); }},
        {"mmcons", [&] { return int(mmcons(a, 1)); }},
        {"mmrea", [&] { return int(mmrea(a, 50)); }},
        {"mmlib", [&] { return int(mmlib(a)); }},
        {"mmfin",
         [] {
             mmfin();
             return 0;
         }},
    };
    for (const auto& o : operations) {
        EXPECT_EQ(o.faire(), 0) << o.nom;
        EXPECT_EQ(MMETAT().taille[a], 100) << o.nom;
        EXPECT_EQ(MMETAT().etat[a] & (kMmConserve | kMmModifie), 0) << o.nom;
    }
    EXPECT_EQ(journal(), montre); // nothing more was shown
}

TEST_F(MmOperations, AnOverwrittenLevelMarkerBlocksTheMm) {
    int16_t a = libre(100);
    mmdebut();
    mmuti(a);
    // The marker below the level lies in the usage stack's object, reachable by address.
    mmEcrire16(adr(MMETAT().pile) + 2 * (MMETAT().debutNiveau - 1), 77);
    mmfin();
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(journal(), "MM: Erreur 13 = Gestion de la pile des utilisations "
                         "(mmPile_FinNiveau, incoherence)\r\n");
}

TEST_F(MmOperations, AFullUsageStackBlocksTheMmAfterTheCall) {
    int16_t a = libre(10), b = libre(10);
    for (int i = 0; i < 999; ++i) ASSERT_EQ(mmdebut(), 1);
    ASSERT_EQ(mmuti(a), 1); // the 1000th entry
    EXPECT_FALSE(mmBloque());
    EXPECT_EQ(mmuti(b), 1);
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(mmCodeErreur(), 13);
    EXPECT_NE(journal().find("(Pile pleine)"), std::string::npos);
    EXPECT_EQ(mmuti(a), 0);
}

// A level cannot be opened on a full stack: mmdebut answers 0 and the MM blocks.
TEST_F(MmOperations, NoLevelOpensOnAFullStack) {
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(mmdebut(), 1) << i;
    EXPECT_FALSE(mmBloque());
    EXPECT_EQ(mmdebut(), 0);
    EXPECT_TRUE(mmBloque());
    EXPECT_EQ(mmCodeErreur(), 13);
    EXPECT_NE(journal().find("(Pile pleine)"), std::string::npos);
}

// Reading and removing outside the current level touch nothing.
TEST_F(MmOperations, StackReadsAndRemovalsOutsideTheLevel) {
    int16_t a = libre(10);
    mmdebut();
    ASSERT_EQ(mmuti(a), 1);
    EXPECT_EQ(mmPile_Lire(0), a);
    EXPECT_EQ(mmPile_Lire(-1), -1);
    EXPECT_EQ(mmPile_Lire(1), -1);
    mmPile_Retirer(-1);
    mmPile_Retirer(1);
    EXPECT_EQ(mmPile_Lire(0), a);
    EXPECT_EQ(mmPile_Chercher(a), 0);
    mmfin();
    EXPECT_FALSE(mmBloque());
}

TEST_F(MmOperations, ResizeEvictsOnlyWhatGrowthNeeds) {
    int16_t a = libre(2000), b = libre(2000);
    mmdebut();
    int16_t c = mmcre(4000, 0);
    remplir(c, 4);
    ASSERT_EQ(mmrea(c, 1000), 1);
    EXPECT_NE(adr(a), nullptr);
    EXPECT_NE(adr(b), nullptr);
    // Growing by 1000 bytes more than is free: a goes (lower number), b stays.
    uint16_t libreApres = mmTravail('p', 0, 0);
    ASSERT_EQ(mmrea(c, uint16_t(1000 + libreApres + 1000)), 1);
    EXPECT_EQ(adr(a), nullptr);
    EXPECT_NE(adr(b), nullptr);
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(adr(c)[i], motif(c, 4, i));
    for (size_t i = 1000; i < mmtai(c); ++i) ASSERT_EQ(adr(c)[i], 0) << i; // gained bytes
    EXPECT_EQ(mmrea(c, 65000), 0);
    EXPECT_EQ(mmCodeErreur(), 5);
    mmfin();
    EXPECT_TRUE(coherent());
}

struct Appel {
    const char* nom;
    int16_t (*faire)(int16_t);
    uint8_t code;
    const char* message;
};

TEST_F(MmOperations, CallersErrorsAreShownOnlyWithTheReportFlag) {
    int16_t a = libre(100);
    int16_t absent = 150;
    const Appel cas[] = {
        {"mmuti", [](int16_t n) { return mmuti(n); }, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mmuti)\r\n"},
        {"mmlib", [](int16_t n) { return mmlib(n); }, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mmlib)\r\n"},
        {"mmtai", [](int16_t n) { return int16_t(mmtai(n)); }, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mmtai)\r\n"},
        {"mmsto", [](int16_t n) { return mmsto(n); }, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mmsto)\r\n"},
        {"mmcons", [](int16_t n) { return mmcons(n, 1); }, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mm1)\r\n"},
    };
    for (const Appel& c : cas) {
        mmrapport(0);
        EXPECT_EQ(c.faire(absent), 0) << c.nom;
        EXPECT_EQ(mmCodeErreur(), c.code) << c.nom;
        EXPECT_EQ(journal(), "") << c.nom;
    }
    for (const Appel& c : cas) {
        std::remove("VEK.ERR");
        mmrapport(1);
        EXPECT_EQ(c.faire(absent), 0) << c.nom;
        EXPECT_EQ(journal(), c.message) << c.nom;
    }
    std::remove("VEK.ERR");
    mmrapport(0);
    EXPECT_EQ(mmtai(0), 0);
    EXPECT_EQ(journal(), "");
    // Released or never listed in the current level: code 12.
    mmrapport(1);
    EXPECT_EQ(mmsto(a), 0);
    EXPECT_EQ(mmmodif(a), 0);
    EXPECT_EQ(mmrea(a, 10), 0);
    EXPECT_EQ(journal(), "MM: Erreur 12 = Objet en m\x82moire secondaire (mmsto)\r\n"
                         "MM: Erreur 12 = Objet en m\x82moire secondaire (mmmodif)\r\n"
                         "MM: Erreur 12 = Objet en m\x82moire secondaire (mmrea)\r\n");
    EXPECT_FALSE(mmBloque());
    // The MM's own objects are not the application's.
    for (int16_t propre : {int16_t(1), int16_t(2), int16_t(3)}) {
        mmrapport(0);
        EXPECT_EQ(mmuti(propre), 0);
        EXPECT_EQ(mmlib(propre), 0);
    }
}

// With the report flag off only the MM's own failures are shown; some of them block the MM.
TEST_F(MmOperations, OwnFailuresAreAlwaysShownAndSomeBlock) {
    struct Cas {
        const char* nom;
        std::function<int(int16_t dehors, int16_t dedans)> faire;
        int resultat;
        uint8_t code;
        const char* message;
        bool bloque;
    };
    const Cas cas[] = {
        {"m on a swapped-out object", [](int16_t d, int16_t) { return int(mm1('m', d, 0)); }, 1, 12,
         "MM: Erreur 12 = Objet en m\x82moire secondaire (mm1, 'm')\r\n", false},
        {"r on a swapped-out object", [](int16_t d, int16_t) { return int(mm1('r', d, 10)); }, 0,
         12, "", false},
        {"mmrea to size 0", [](int16_t, int16_t i) { return int(mmrea(i, 0)); }, 0, 4,
         "MM: Erreur 4 = Taille incorrecte (mmrea, echec anormal du mm1('r'...))\r\n", false},
        {"mmrea beyond working memory", [](int16_t, int16_t i) { return int(mmrea(i, 30000)); }, 0,
         5, "", false},
        {"mmuti of what cannot fit",
         [](int16_t d, int16_t i) {
             mmrea(i, 15000);
             return int(mmuti(d));
         },
         0, 5, "", false},
        {"mmcre of what cannot fit", [](int16_t, int16_t) { return int(mmcre(30000, 0)); }, 0, 5,
         "", false},
        {"mmTNU_Inc of 0",
         [](int16_t, int16_t) {
             mmTNU_Inc(0);
             return 0;
         },
         0, 7, "MM: Erreur 7 = Objet pas allou\x82 (mmTNU_Inc)\r\n", true},
        {"mmTNU_Lire of 201", [](int16_t, int16_t) { return int(mmTNU_Lire(201)); }, 0, 7,
         "MM: Erreur 7 = Objet pas allou\x82 (mmTNU_Lire)\r\n", true},
        {"mmTNU_RAZ of -1",
         [](int16_t, int16_t) {
             mmTNU_RAZ(-1);
             return 0;
         },
         0, 7, "MM: Erreur 7 = Objet pas allou\x82 (mmTNU_RAZ)\r\n", true},
    };
    for (const Cas& c : cas) {
        MMFERMER();
        ASSERT_TRUE(ini(20000, 0, 200)) << c.nom;
        int16_t dehors = libre(4000);
        ASSERT_EQ(mm1('s', dehors, 0), 1) << c.nom;
        ASSERT_EQ(mmdebut(), 1);
        int16_t dedans = mmcre(100, 0);
        ASSERT_GT(dedans, 0) << c.nom;
        std::remove("VEK.ERR");
        mmrapport(0);
        EXPECT_EQ(c.faire(dehors, dedans), c.resultat) << c.nom;
        EXPECT_EQ(mmCodeErreur(), c.code) << c.nom;
        EXPECT_EQ(journal(), c.message) << c.nom;
        EXPECT_EQ(mmBloque(), c.bloque) << c.nom;
        mmfin();
    }
    // The caller's error of a growth without room, with the report flag on.
    MMFERMER();
    ASSERT_TRUE(ini(20000, 0, 200));
    std::remove("VEK.ERR");
    mmrapport(1);
    mmdebut();
    int16_t n = mmcre(100, 0);
    EXPECT_EQ(mmrea(n, 30000), 0);
    EXPECT_EQ(journal(), "MM: Erreur 5 = Pas assez de m\x82moire de travail (mmrea)\r\n");
    mmfin();
}

TEST_F(MmOperations, ReleaseLetsAnObjectBeEvictedAgain) {
    mmdebut();
    int16_t a = mmcre(8000, 0);
    remplir(a, 1);
    ASSERT_EQ(mmsto(a), 1);
    EXPECT_EQ(mmPile_Chercher(a), -1);
    ASSERT_GT(mmcre(10000, 0), 0);
    EXPECT_EQ(adr(a), nullptr);
    mmfin();
    mmdebut();
    ASSERT_EQ(mmuti(a), 1);
    EXPECT_TRUE(intact(a, 1));
    mmfin();
}

TEST_F(MmOperations, NumbersAreReusedAndTheTwoHundredAndFirstFails) {
    mmdebut();
    int16_t derniere = 0;
    for (int i = 0; i < 197; ++i) derniere = mmcre(1, 0);
    EXPECT_EQ(derniere, 200);
    EXPECT_EQ(mmcre(1, 0), 0);
    EXPECT_EQ(mmCodeErreur(), 6);
    mmlib(50);
    EXPECT_EQ(mmcre(1, 0), 50);
    mmfin();
}

TEST_F(MmOperations, NothingWorksBeforeInitialisationNorAfterTheEnd) {
    int16_t a = libre(100);
    MMFERMER();
    EXPECT_EQ(mmAdresses[a], nullptr);
    EXPECT_EQ(mmuti(a), 0);
    EXPECT_EQ(mmCodeErreur(), 7);
    EXPECT_EQ(mmcre(10, 0), 0);
    EXPECT_EQ(mmCodeErreur(), 1);
    EXPECT_EQ(mmdebut(), 0);
    mmfin();
    EXPECT_EQ(journal(), "");
}

} // namespace
} // namespace mmtest

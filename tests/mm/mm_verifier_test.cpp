// The MM's own consistency check is the oracle of the fuzz targets and of the fault campaign: every
// kind of damage to the heap, the tables or the TAO must make it fail, naming what it found.
#include "mm_fixture.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace mmtest {
namespace {

class MmVerifier : public MmTest {
  protected:
    // A sound MM with one object of each kind: in working memory, swapped out over three pages,
    // kept (reloaded with its copy left in place), and one of class 1 swapped out over one page.
    void preparer() {
        MMFERMER();
        ASSERT_TRUE(ini(20000, 0, 50, 10));
        present = mmcre(700, 0);
        sorti = mmcre(2500, 0);
        garde = mmcre(1500, 0);
        classe1 = mmcre(300, 1);
        ASSERT_EQ(mm1('s', sorti, 0), 1);
        ASSERT_EQ(mm1('c', garde, 1), 1);
        ASSERT_EQ(mm1('s', garde, 0), 1);
        ASSERT_EQ(mm1('u', garde, 0), 1);
        ASSERT_EQ(mm1('s', classe1, 0), 1);
        ASSERT_TRUE(coherent());
    }
    static uint16_t suivante(uint16_t page) { return mmTAOLire(page); }
    static void poserPremiere(int16_t n, uint16_t page) {
        uint16_t& etat = MMETAT().etat[n];
        etat = uint16_t((etat & ~kMmMasquePage) | page);
    }
    static uint16_t pageLibre() {
        for (uint16_t p = 0; p < MMETAT().pagesTotal; ++p)
            if (mmTAOLire(p) == kMmPageLibre) return p;
        return kMmPageLibre;
    }
    int16_t present = 0, sorti = 0, garde = 0, classe1 = 0;
};

TEST_F(MmVerifier, EveryKindOfDamageIsFound) {
    MmEtat& e = MMETAT();
    struct Cas {
        const char* nom;
        std::function<void()> abimer;
        const char* raison;
    } const cas[] = {
        {"a heap header names another object",
         [&]() { mmEcrire16(adr(present) - 2, uint16_t(garde)); }, "wrong address"},
        {"a heap header repeated", [&]() { mmEcrire16(adr(garde) - 2, uint16_t(present)); },
         "twice in the heap"},
        {"a heap header names no object", [&]() { mmEcrire16(adr(present) - 2, 0); }, "bad header"},
        {"an address one byte off", [&]() { mmAdresses[present] = adr(present) + 1; },
         "wrong address"},
        {"a size that overruns the next block", [&]() { e.taille[garde] += 2; }, "overrun"},
        {"an address for an object out of working memory",
         [&]() { mmAdresses[sorti] = e.travail + e.utilise + 16; }, "address outside the heap"},
        {"a free number with a state word", [&]() { e.etat[150] = 0x0005; },
         "free but its state word is set"},
        {"an object in working memory with a chain", [&]() { poserPremiere(present, pageLibre()); },
         "unexpected page chain"},
        {"a swapped-out object without its chain", [&]() { poserPremiere(sorti, kMmPageLibre); },
         "page chain missing"},
        // The end marker where a page was due reads as a page beyond the TAO.
        {"a chain cut short", [&]() { mmTAOEcrire(mmPremierePage(sorti), kMmFinChaine); },
         "chain leaves the TAO"},
        {"a chain that runs on",
         [&]() {
             uint16_t p = mmPremierePage(classe1);
             uint16_t libre = pageLibre();
             mmTAOEcrire(p, libre);
             mmTAOEcrire(libre, kMmFinChaine);
         },
         "chain length differs"},
        {"a chain that leaves the TAO",
         [&]() { mmTAOEcrire(mmPremierePage(sorti), uint16_t(e.pagesTotal + 5)); },
         "chain leaves the TAO"},
        {"two objects on one page", [&]() { poserPremiere(garde, mmPremierePage(sorti)); },
         "page shared"},
        {"a chain that loops",
         [&]() {
             uint16_t p = mmPremierePage(sorti);
             mmTAOEcrire(suivante(p), p);
         },
         "page shared"},
        {"a class 1 object below its class start",
         [&]() {
             uint16_t p = mmPremierePage(classe1);
             uint16_t bas = 0;
             while (mmTAOLire(bas) != kMmPageLibre) ++bas;
             ASSERT_LT(bas, 10);
             mmTAOEcrire(p, kMmPageLibre);
             mmTAOEcrire(bas, kMmFinChaine);
             poserPremiere(classe1, bas);
         },
         "below its class start"},
        {"a page in use by no chain", [&]() { mmTAOEcrire(pageLibre(), kMmFinChaine); },
         "used by no chain"},
        // The used length ends one byte into a block header.
        {"a used length that cuts a header", [&]() { e.utilise = uint16_t(e.utilise + 1); },
         "header cut"},
        {"a used length beyond the capacity", [&]() { e.utilise = uint16_t(e.capacite + 2); },
         "used length beyond the capacity"},
        {"an object in the heap with size 0", [&]() { e.taille[present] = 0; },
         "in the heap with size 0"},
        {"an address in entry 0", [&]() { mmAdresses[0] = adr(present); }, "entry 0 used"},
        {"a size in entry 0", [&]() { e.taille[0] = 16; }, "entry 0 used"},
        {"a class start beyond the pages", [&]() { e.debutClasse[3] = uint16_t(e.pagesTotal + 1); },
         "class start pages out of order"},
        {"class starts that go down", [&]() { e.debutClasse[2] = 5; },
         "class start pages out of order"},
        {"class 0 not starting at page 0", [&]() { e.debutClasse[0] = 1; },
         "class start pages out of order"},
        {"a usage stack count beyond its capacity", [&]() { e.entrees = kMmPileEntrees + 1; },
         "usage stack: count or level start"},
        {"a level starting above the top", [&]() { e.debutNiveau = uint16_t(e.entrees + 1); },
         "usage stack: count or level start"},
        {"a level marker overwritten",
         [&]() {
             ASSERT_EQ(mmdebut(), 1);
             mmEcrire16(adr(e.pile) + 2 * (e.debutNiveau - 1), uint16_t(present));
         },
         "no marker below the current level"},
        {"a marker inside the level", [&]() { mmEcrire16(adr(e.pile), 0); },
         "a marker inside the current level"},
        {"a stack entry that names no object", [&]() { mmEcrire16(adr(e.pile), 300); },
         "entry 0 names no object"},
        {"file pages beyond those reserved", [&]() { e.hauteFichier = 0; },
         "beyond the swap file's reserved pages"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        preparer();
        const uint16_t utilise = e.utilise;
        uint16_t tailles[kMmObjets];
        void* adresses[kMmObjets];
        std::copy(std::begin(e.taille), std::end(e.taille), tailles);
        std::copy(std::begin(mmAdresses), std::end(mmAdresses), adresses);
        c.abimer();
        std::string raison;
        EXPECT_FALSE(mmVerifier(&raison));
        EXPECT_NE(raison.find(c.raison), std::string::npos) << raison;
        // Put together again for the MM's end, which walks the heap: the used length, sizes and
        // addresses as the MM left them.
        e.utilise = utilise;
        std::copy(std::begin(tailles), std::end(tailles), e.taille);
        std::copy(std::begin(adresses), std::end(adresses), mmAdresses);
        MMFERMER();
    }
}

// The MM's own objects never leave working memory: one swapped out is found, and the MM is
// sound again once it is back.
TEST_F(MmVerifier, AnOwnObjectOutOfWorkingMemoryOrResizedIsFound) {
    MmEtat& e = MMETAT();
    const struct {
        const char* nom;
        std::function<void()> abimer, reparer;
        const char* raison;
    } cas[] = {
        // mm1 refuses only the TAO; the eviction never takes the others.
        {"the usage stack swapped out", [&] { ASSERT_EQ(mm1('s', e.pile, 0), 1); },
         [&] { ASSERT_EQ(mm1('u', e.pile, 0), 1); }, "usage stack: out of working memory"},
        {"the usage-count table resized", [&] { ASSERT_EQ(mmTravail('r', e.tnu, 400), 1); },
         [&] { ASSERT_EQ(mmTravail('r', e.tnu, 402), 1); }, "usage-count table: out of"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        preparer();
        c.abimer();
        std::string raison;
        EXPECT_FALSE(mmVerifier(&raison));
        EXPECT_NE(raison.find(c.raison), std::string::npos) << raison;
        c.reparer();
        EXPECT_TRUE(coherent());
    }
}

// Before the heap exists no object may have an address; the caller may also ask for the verdict
// alone, without the reason.
TEST_F(MmVerifier, StatesWithoutAHeapAndWithoutAReason) {
    MMFERMER();
    EXPECT_TRUE(coherent());
    int donnee = 0;
    mmAdresses[42] = &donnee;
    std::string raison;
    EXPECT_FALSE(mmVerifier(&raison));
    EXPECT_NE(raison.find("object 42: address without heap"), std::string::npos) << raison;
    EXPECT_FALSE(mmVerifier(nullptr));
    mmAdresses[42] = nullptr;
    EXPECT_TRUE(mmVerifier(nullptr));

    // An MM left blocked without its usage tables is still checked as far as it goes.
    ASSERT_FALSE(ini(1008, 0, 10));
    ASSERT_EQ(MMETAT().pile, 0);
    EXPECT_TRUE(coherent());

    preparer();
    EXPECT_TRUE(mmVerifier(nullptr));
    mmAdresses[sorti] = adr(present);
    EXPECT_FALSE(mmVerifier(nullptr));
    mmAdresses[sorti] = nullptr;
}

} // namespace
} // namespace mmtest

// The MM's consistency check holds on every state that valid use reaches, so that it never
// reports damage that is not there: long random runs of the public operations under the edge
// shapes of the MM (the largest working memory, RAM or file pages alone, the most pages a TAO can
// number, the last class starting at the last page, little room beside the MM's own objects),
// with usage stacks filled to their last entry, objects of the largest sizes and the MM's own
// objects given the keep mark; and the states in which a failure leaves the MM blocked.
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "mm_fixture.h"

namespace mmtest {
namespace {

struct Forme {
    const char* nom;
    uint16_t travail;
    int16_t kram;
    uint16_t kfichier;
    uint16_t p0, p1, p2;
    int16_t classeMax; // the highest class used: class 3 has no page when it starts at the end
};

const Forme kFormes[] = {
    {"the largest working memory, RAM pages only", 65520, 200, 0, 0, 50, 50, 3},
    {"file pages only", 20000, 0, 300, 100, 100, 50, 3},
    {"all free memory but 100 K as RAM, then file pages", 16000, -100, 200, 10, 10, 10, 3},
    {"the most pages a TAO can number", 30000, 300, 4096, 0, 0, 3000, 3},
    {"the last class starting at the last page", 8000, 4, 60, 20, 20, 24, 2},
    {"little room beside the MM's own objects", 3000, 2, 40, 0, 0, 0, 3},
};

void PrintTo(const Forme& f, std::ostream* os) { *os << f.nom; }

class MmEtats : public MmTest, public ::testing::WithParamInterface<Forme> {
  protected:
    int tirer(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(alea_); }

    std::vector<int16_t> vivants() const {
        std::vector<int16_t> v;
        for (int16_t n = 1; n < kMmObjets; ++n)
            if (!mmObjetPropre(n) && MMETAT().taille[n] != 0) v.push_back(n);
        return v;
    }
    int16_t auHasard() {
        const std::vector<int16_t> v = vivants();
        return v.empty() ? 0 : v[size_t(tirer(0, int(v.size()) - 1))];
    }
    // Secondary memory never runs out (that ends the program): the pages of every object, which
    // hold at most one chain each, fit above the start of the highest class in use.
    bool tientEnPages(int16_t sauf, uint32_t taille) const {
        const MmEtat& e = MMETAT();
        uint32_t pages = mmPagesPour(uint16_t(taille));
        for (int16_t n : vivants())
            if (n != sauf) pages += mmPagesPour(e.taille[n]);
        return pages <= uint32_t(e.pagesTotal - e.debutClasse[GetParam().classeMax]);
    }
    uint16_t tailleAuHasard() {
        const int t = tirer(0, 19);
        if (t < 12) return uint16_t(tirer(1, 1000));
        if (t < 18) return uint16_t(tirer(1001, 9000));
        // Up to the largest object working memory holds, and past it.
        return uint16_t(tirer(MMETAT().capacite / 2, kMmCapaciteMax));
    }
    bool place() const { return MMETAT().entrees < kMmPileEntrees; }

    // One valid operation, chosen at random; 'quoi' names it.
    void pas(std::string& quoi) {
        const MmEtat& e = MMETAT();
        const int choix = tirer(0, 99);
        const int16_t n = auHasard();
        const bool liste = n != 0 && mmPile_Chercher(n) >= 0;
        quoi = "step " + std::to_string(choix) + " on object " + std::to_string(n);
        if (choix < 10) {
            if (place()) mmdebut();
        } else if (choix < 20) {
            if (e.debutNiveau > 0) mmfin();
        } else if (choix < 36) {
            if (n != 0 && (liste || place())) mmuti(n);
        } else if (choix < 42) {
            if (liste) mmsto(n);
        } else if (choix < 46) {
            if (liste) mmmodif(n);
        } else if (choix < 58) {
            const uint16_t taille = tailleAuHasard();
            if (place() && tientEnPages(0, taille))
                mmcre(taille, int16_t(tirer(0, GetParam().classeMax)));
        } else if (choix < 64) {
            // The usage stack and the usage-count table may be given the keep mark too, and
            // values other than 0 and 1 mean 1.
            const int16_t propres[] = {e.pile, e.tnu};
            mmcons(tirer(0, 4) == 0 ? propres[tirer(0, 1)] : n, int16_t(tirer(-1, 2)));
        } else if (choix < 69) {
            if (n != 0) mmlib(n);
        } else if (choix < 80) {
            // Resized in place: smaller, equal or larger.
            const uint16_t taille = tirer(0, 3) == 0 && n != 0 ? e.taille[n] : tailleAuHasard();
            if (liste && tientEnPages(n, taille)) mmrea(n, taille);
        } else if (choix < 83) {
            if (n != 0) mmtai(n);
        } else if (choix < 85) {
            mmopt(int16_t(tirer(0, 3) != 0));
        } else if (choix < 87) {
            pile();
        } else if (choix < 88 && tirer(0, 30) == 0) {
            MMFERMER();
            ASSERT_TRUE(demarrer());
        } else if (liste && e.taille[n] > 0) {
            std::fill_n(adr(n), tirer(1, e.taille[n]), uint8_t(choix));
        }
    }

    // Levels opened up to the usage stack's last entry, one object used at the very last one,
    // checked there, then closed again.
    void pile() {
        int ouverts = 0;
        while (MMETAT().entrees + 1 < kMmPileEntrees) {
            ASSERT_EQ(mmdebut(), 1);
            ++ouverts;
        }
        const int16_t n = auHasard();
        if (n != 0 && place()) mmuti(n);
        if (place()) {
            ASSERT_EQ(mmdebut(), 1);
            ++ouverts;
        }
        ASSERT_EQ(MMETAT().entrees, kMmPileEntrees);
        ASSERT_TRUE(coherent());
        ASSERT_FALSE(mmBloque());
        for (int i = 0; i < ouverts; ++i) mmfin();
    }

    bool demarrer() {
        const Forme& f = GetParam();
        mmopt(1);
        return ini(f.travail, f.kram, f.kfichier, f.p0, f.p1, f.p2);
    }

    std::mt19937 alea_{20261220u};
};

TEST_P(MmEtats, EveryStateOfValidUseIsConsistent) {
    ASSERT_TRUE(demarrer());
    std::string quoi;
    for (int i = 0; i < 12000; ++i) {
        pas(quoi);
        ASSERT_FALSE(HasFatalFailure()) << quoi;
        ASSERT_FALSE(mmBloque()) << i << ": " << quoi;
        ASSERT_TRUE(coherent()) << i << ": " << quoi;
    }
    // The MM reported nothing of its own (the caller's errors are not shown here).
    EXPECT_EQ(journal(), "");
}

INSTANTIATE_TEST_SUITE_P(Formes, MmEtats, ::testing::ValuesIn(kFormes),
                         [](const ::testing::TestParamInfo<Forme>& i) {
                             return "forme" + std::to_string(i.index);
                         });

class MmBloque : public MmTest {};

// A failure that blocks the MM, or stops its start, leaves tables that the check accepts.
TEST_F(MmBloque, TheStatesAFailureLeavesAreConsistent) {
    const struct Cas {
        const char* nom;
        std::function<void()> faire;
    } cas[] = {
        {"a level closed that was never opened",
         [] {
             ASSERT_EQ(MMINI(20000, 0, 0, 100, 0, 0, 0, ""), 1);
             mmfin();
         }},
        {"an object used past the usage stack's last entry",
         [] {
             ASSERT_EQ(MMINI(20000, 0, 0, 100, 0, 0, 0, ""), 1);
             const int16_t a = mmcre(10, 0);
             for (int i = 1; i < kMmPileEntrees; ++i) mmdebut();
             mmuti(a);
         }},
        {"an object created past the usage stack's last entry",
         [] {
             ASSERT_EQ(MMINI(20000, 0, 0, 100, 0, 0, 0, ""), 1);
             for (int i = 0; i < kMmPileEntrees; ++i) mmdebut();
             mmcre(10, 0);
         }},
        {"a level opened on a full usage stack",
         [] {
             ASSERT_EQ(MMINI(20000, 0, 0, 100, 0, 0, 0, ""), 1);
             for (int i = 0; i <= kMmPileEntrees; ++i) mmdebut();
         }},
        {"a swap-out whose write fails",
         [] {
             ASSERT_EQ(MMINI(6000, 0, 0, 100, 0, 0, 0, ""), 1);
             mmdebut();
             mmcre(1500, 0);
             mmcre(1500, 1);
             mmfin();
             plat::faultInject(1, plat::FaultKind::DiskFull, true);
             mmdebut();
             mmcre(3000, 0);
         }},
        {"a reload that fails at an inner level's end",
         [] {
             ASSERT_EQ(MMINI(6000, 0, 0, 100, 0, 0, 0, ""), 1);
             mmdebut();
             const int16_t a = mmcre(2500, 0);
             mmdebut();
             mmlib(mmcre(3000, 0)); // a went out to make room
             ASSERT_EQ(mmAdresses[a], nullptr);
             plat::faultInject(1, plat::FaultKind::IoError, true);
             mmfin(); // and cannot come back
         }},
        {"no room for the usage stack beside the TAO",
         [] { EXPECT_EQ(MMINI(2000, 0, 0, 10, 0, 0, 0, ""), 0); }},
        {"no room for the usage-count table",
         [] { EXPECT_EQ(MMINI(2300, 0, 0, 10, 0, 0, 0, ""), 0); }},
        {"secondary memory of no page (a TAO of no size)",
         [] { EXPECT_EQ(MMINI(20000, 0, 1, 0, 0, 0, 0, ""), 0); }},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        MMFERMER();
        plat::dosArenaReset(kArene);
        k.faire();
        plat::faultClear();
        EXPECT_TRUE(mmBloque());
        EXPECT_TRUE(coherent());
    }
}

} // namespace
} // namespace mmtest

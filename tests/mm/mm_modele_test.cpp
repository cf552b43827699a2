// Long random runs of the public operations and of direct writes into objects, checked after every
// step against a simple model: object bytes, sizes, usage levels and counts, predicted results,
// and the MM's own consistency (heap, address table, TAO chains).
#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "mm_fixture.h"

namespace mmtest {
namespace {

// Working memory small enough that most steps swap; secondary memory large enough for the page
// budget below, in every class.
constexpr uint16_t kTravail = 12000;
constexpr int16_t kRam = 8;
constexpr uint16_t kFichier = 200;
constexpr uint16_t kP0 = 4, kP1 = 60, kP2 = 60;
// With 8 RAM pages, 200 file pages and class sizes of 4, 60 and 60, 208 - 124 leaves 84 pages from
// the last class start. Staying at 80 or below means cre and rea need no prediction for exhausted
// secondary memory.
constexpr int kPagesBudget = 80; // pages at or above the last class start: 84
constexpr int kPasParGraine = 30000;

// Modele does not derive from MmTest, so it cannot reach the fixture's protected adr. The result
// is null while the object is swapped out.
uint8_t* adr(int16_t n) { return static_cast<uint8_t*>(mmAdresses[n]); }

// Expected state of one object number. octets is compared with memory whenever the object is
// present. compte grows when mmuti adds the object to a level, not when mmuti is repeated on that
// level, and starts at 0 after mmcre.
struct Objet {
    bool vivant = false;
    std::vector<uint8_t> octets;
    bool garde = false;
    uint32_t compte = 0;
};

// Predicts each operation from its own state, then compares the MM's result and error code through
// attendre. Most operations update the model before calling the MM, so verifier is meaningful only
// between steps. demarrer has to run before the first pas, since the level list starts out empty.
class Modele {
  public:
    explicit Modele(uint32_t graine) : alea_(graine) {}

    // One random step; a failure describes the step.
    ::testing::AssertionResult pas(int numero) {
        numero_ = numero;
        // One draw selects the operation by cumulative thresholds: 0 to 7 opens a level, 8 to 15
        // closes one, 16 to 33 calls mmuti, and so on. Values from 80 up, about a fifth of the
        // steps, write into an object.
        int choix = tirer(0, 99);
        if (choix < 8) return debut();
        if (choix < 16) return fin();
        if (choix < 34) return uti(cible());
        if (choix < 42) return sto(cible());
        if (choix < 46) return modif(cible());
        if (choix < 58) return cre();
        if (choix < 63) return cons(cible());
        if (choix < 69) return lib(cible());
        if (choix < 75) return rea();
        if (choix < 78) return tai(cible());
        if (choix < 79) {
            optimise_ = tirer(0, 3) != 0;
            mmopt(optimise_);
            return ::testing::AssertionSuccess();
        }
        // A draw of 79 restarts the MM only once in 201 tries and otherwise falls through to a
        // write. That gives one or two restarts in 30000 steps.
        if (choix < 80 && tirer(0, 200) == 0) return reinit();
        return ecrire();
    }

    ::testing::AssertionResult demarrer() {
        for (Objet& o : objets_) o = Objet{};
        // The base level exists from the start and fin refuses to close it, so niveaux_.back()
        // stays valid.
        niveaux_.assign(1, {});
        if (MMINI(kTravail, kRam, 0, kFichier, kP0, kP1, kP2, "") != 1) return echec("MMINI");
        optimise_ = true;
        mmopt(1);
        const MmEtat& e = MMETAT();
        propres_ = 0;
        // The MM's own three objects occupy working memory too. Their sizes plus 2 bytes each are
        // summed once here and deducted from the capacity in tient.
        for (int16_t n : {e.tao, e.pile, e.tnu}) propres_ += e.taille[n] + 2;
        return ::testing::AssertionSuccess();
    }

    // Everything the model knows, against the MM.
    ::testing::AssertionResult verifier() {
        std::string raison;
        if (!mmVerifier(&raison)) return echec("MM inconsistent: " + raison);
        const MmEtat& e = MMETAT();
        for (int16_t n = 4; n < kMmObjets; ++n) {
            const Objet& o = objets_[n];
            if (!o.vivant) {
                if (e.taille[n] != 0)
                    return echec("object " + std::to_string(n) + " should be free");
                continue;
            }
            if (e.taille[n] != o.octets.size())
                return echec("object " + std::to_string(n) + " has the wrong size");
            // A swapped-out object has no address, so its bytes are compared only once it is back
            // in memory. Damage done during a swap therefore shows up at a later step.
            if (mmAdresses[n] != nullptr && !std::equal(o.octets.begin(), o.octets.end(), adr(n)))
                return echec("object " + std::to_string(n) + " bytes differ");
            if (mmTNU_Lire(n) != o.compte)
                return echec("object " + std::to_string(n) + " usage count differs");
        }
        // A number freed by mmlib stays in its level's list, hence the test on vivant before an
        // address is required.
        for (int16_t n : niveaux_.back())
            if (objets_[n].vivant && mmAdresses[n] == nullptr)
                return echec("object " + std::to_string(n) + " of the current level was evicted");
        // The usage stack holds the levels from oldest to newest with a 0 between them. Levels {5,
        // 7}, {} and {9} give 5, 7, 0, 0, 9, which is the length entrees() computes: 3 objects
        // plus 2 separators.
        std::vector<uint16_t> attendu;
        for (size_t i = 0; i < niveaux_.size(); ++i) {
            if (i > 0) attendu.push_back(0);
            for (int16_t n : niveaux_[i]) attendu.push_back(uint16_t(n));
        }
        if (attendu.size() != e.entrees) return echec("usage stack has the wrong length");
        for (size_t i = 0; i < attendu.size(); ++i)
            if (mmLire16(adr(e.pile) + 2 * i) != attendu[i]) return echec("usage stack differs");
        if (mmBloque()) return echec("MM blocked");
        return ::testing::AssertionSuccess();
    }

    // mmuti of a swapped-out object with the k-th file operation failing. When the failure
    // strikes, the call fails with code 10 and blocks the MM; the blocked state is then lifted so
    // that the following steps check that nothing was lost.
    ::testing::AssertionResult panne(int k) {
        std::vector<int16_t> dehors;
        for (int16_t n = 4; n < kMmObjets; ++n)
            if (objets_[n].vivant && mmAdresses[n] == nullptr) dehors.push_back(n);
        // An object in dehors cannot be on the current level, because verifier has checked that
        // live objects there are in memory. A successful mmuti must therefore add a new entry.
        if (dehors.empty() || entrees() > 950) return ::testing::AssertionSuccess();
        int16_t n = dehors[size_t(tirer(0, int(dehors.size()) - 1))];
        operation_ =
            "mmuti " + std::to_string(n) + ", file operation " + std::to_string(k) + " failing";
        // When the object does not fit, code 5 is expected whatever happens to the files, so this
        // case is settled before the fault is armed.
        if (!tient(protegeCourant(), uint32_t(objets_[n].octets.size())))
            return attendre(mmuti(n), 0, 5);
        plat::faultInject(k, plat::FaultKind::IoError, false);
        int16_t r = mmuti(n);
        // The swap may need fewer than k file operations. In that case the fault did not strike
        // and the call must have succeeded like an ordinary mmuti.
        bool frappe = plat::faultOperationCount() >= k;
        plat::faultClear();
        if (!frappe) {
            courant().push_back(n);
            ++objets_[n].compte;
            return attendre(r, 1);
        }
        ::testing::AssertionResult a = attendre(r, 0, 10);
        if (!a) return a;
        if (!mmBloque()) return echec("not blocked");
        ++pannes_;
        // The model is left unchanged: the failed call must have added neither a stack entry nor a
        // usage count. Lifting the block is also needed for the next verifier, which rejects a
        // blocked MM.
        MMETAT().bloque = false;
        return ::testing::AssertionSuccess();
    }
    int pannes() const { return pannes_; }

  private:
    int tirer(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(alea_); }

    ::testing::AssertionResult echec(const std::string& texte) const {
        return ::testing::AssertionFailure()
               << "step " << numero_ << " (" << operation_ << "): " << texte;
    }

    ::testing::AssertionResult attendre(int obtenu, int voulu, int code = -1) {
        // Callers pass the MM call itself as obtenu, so mmCodeErreur still refers to that call
        // when it is read here. A code of -1 skips the code check.
        if (obtenu != voulu)
            return echec("result " + std::to_string(obtenu) + ", expected " +
                         std::to_string(voulu));
        if (code >= 0 && mmCodeErreur() != code)
            return echec("code " + std::to_string(mmCodeErreur()) + ", expected " +
                         std::to_string(code));
        return ::testing::AssertionSuccess();
    }

    // Mostly live objects, sometimes a free or foreign number.
    int16_t cible() {
        std::vector<int16_t> vivants;
        for (int16_t n = 4; n < kMmObjets; ++n)
            if (objets_[n].vivant) vivants.push_back(n);
        // One time in 16, or when nothing is alive, the number comes from -2 to 202. It can be
        // negative, one of the MM's own numbers, free, or live by chance.
        if (vivants.empty() || tirer(0, 15) == 0) return int16_t(tirer(-2, 202));
        return vivants[size_t(tirer(0, int(vivants.size()) - 1))];
    }

    // The range tests come first because they guard the index into objets_. Numbers below 4 are
    // refused here, as they do not belong to the model.
    bool valide(int16_t n) const { return n >= 4 && n < kMmObjets && objets_[n].vivant; }
    std::vector<int16_t>& courant() { return niveaux_.back(); }
    bool liste(int16_t n) {
        return std::find(courant().begin(), courant().end(), n) != courant().end();
    }
    size_t entrees() const {
        size_t t = niveaux_.size() - 1;
        for (const auto& l : niveaux_) t += l.size();
        return t;
    }
    // Each object takes whole 1024-byte pages: 1 byte costs one page, 1025 bytes cost two.
    int pages() const {
        int t = 0;
        for (const Objet& o : objets_)
            if (o.vivant) t += int((o.octets.size() + 1023) / 1024);
        return t;
    }

    // Whether 'octets' fit once every object outside the protected set is evicted.
    bool tient(const std::set<int16_t>& protege, uint32_t octets) const {
        // Every protected object costs its size plus 2 bytes, and 2 more are held back for the
        // request, including growth by mmrea. With a capacity of 12000, propres_ of 1000 and one
        // protected object of 500, the largest request that fits is 12000 - 1000 - 2 - 502 =
        // 10496.
        int64_t libre = int64_t(MMETAT().capacite) - propres_ - 2;
        for (int16_t n : protege)
            if (objets_[n].vivant) libre -= int64_t(objets_[n].octets.size()) + 2;
        return libre >= int64_t(octets);
    }
    // A set, because a number freed and created again on the same level is listed twice while its
    // memory counts once.
    std::set<int16_t> protegeCourant() {
        std::set<int16_t> s;
        for (int16_t n : courant())
            if (objets_[n].vivant) s.insert(n);
        return s;
    }

    // Six sizes in ten are up to 600 bytes, three in ten up to 2500 and one in ten up to 5000.
    // Size 0 does not occur, which ecrire relies on when it draws a start offset.
    uint16_t tailleAuHasard() {
        int t = tirer(0, 9);
        if (t < 6) return uint16_t(tirer(1, 600));
        if (t < 9) return uint16_t(tirer(601, 2500));
        return uint16_t(tirer(2501, 5000));
    }

    // Writes the same random byte to the model and to memory. The object must be in memory, which
    // holds for the callers because they use live objects of the current level.
    void remplirAuHasard(int16_t n, size_t depuis, size_t jusque) {
        for (size_t i = depuis; i < jusque; ++i) {
            uint8_t b = uint8_t(alea_());
            objets_[n].octets[i] = b;
            adr(n)[i] = b;
        }
    }

    ::testing::AssertionResult debut() {
        operation_ = "mmdebut";
        // Opening a level costs one separator entry. This limit and the 950 of uti and cre skip
        // the step, since the model predicts no result for a full usage stack.
        if (entrees() > 900) return ::testing::AssertionSuccess();
        niveaux_.push_back({});
        return attendre(mmdebut(), 1);
    }

    ::testing::AssertionResult fin() {
        operation_ = "mmfin";
        if (niveaux_.size() == 1) return ::testing::AssertionSuccess();
        niveaux_.pop_back();
        // Predicts what mmfin brings back for the level that becomes current again. Objects still
        // in memory are protected first, so addresses must be read before the call. The absent
        // ones are then taken in list order while they fit beside those already kept. Numbers
        // freed meanwhile and objects that do not fit drop out of the list.
        std::set<int16_t> present;
        for (int16_t n : courant())
            if (valide(n) && mmAdresses[n] != nullptr) present.insert(n);
        std::vector<int16_t> reste;
        for (int16_t n : courant()) {
            if (!valide(n)) continue;
            if (!present.count(n)) {
                if (!tient(present, uint32_t(objets_[n].octets.size()))) continue;
                present.insert(n);
            }
            reste.push_back(n);
        }
        courant() = reste;
        mmfin();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult uti(int16_t n) {
        operation_ = "mmuti " + std::to_string(n);
        if (!valide(n)) return attendre(mmuti(n), 0, 7);
        // A repeated mmuti on the same level succeeds without a new entry or a higher usage count,
        // so it needs no limit check either.
        if (liste(n)) return attendre(mmuti(n), 1);
        if (entrees() > 950) return ::testing::AssertionSuccess();
        // Only a swapped-out object needs room. One already in memory is accepted however full the
        // level is.
        if (mmAdresses[n] == nullptr &&
            !tient(protegeCourant(), uint32_t(objets_[n].octets.size())))
            return attendre(mmuti(n), 0, 5);
        courant().push_back(n);
        ++objets_[n].compte;
        return attendre(mmuti(n), 1);
    }

    ::testing::AssertionResult sto(int16_t n) {
        operation_ = "mmsto " + std::to_string(n);
        if (!valide(n)) return attendre(mmsto(n), 0, 7);
        if (!liste(n)) return attendre(mmsto(n), 0, 12);
        // Only the first matching entry goes. If the number is listed twice after being freed and
        // created again, the second entry stays and the object remains in use.
        courant().erase(std::find(courant().begin(), courant().end(), n));
        return attendre(mmsto(n), 1);
    }

    ::testing::AssertionResult modif(int16_t n) {
        operation_ = "mmmodif " + std::to_string(n);
        if (!valide(n)) return attendre(mmmodif(n), 0, 7);
        if (!liste(n)) return attendre(mmmodif(n), 0, 12);
        return attendre(mmmodif(n), 1);
    }

    ::testing::AssertionResult cre() {
        uint16_t taille = tailleAuHasard();
        int16_t classe = int16_t(tirer(0, 7)); // only the low two bits count
        operation_ = "mmcre " + std::to_string(taille);
        if (entrees() > 950 || pages() + (taille + 1023) / 1024 > kPagesBudget)
            return ::testing::AssertionSuccess();
        // Lack of memory is predicted before lack of a free number: when both apply, code 5 is
        // expected rather than 6.
        if (!tient(protegeCourant(), taille)) return attendre(mmcre(taille, classe), 0, 5);
        int16_t attendu = 0;
        // mmcre must hand out the lowest free number from 4 up. With 4, 5 and 7 alive, the result
        // has to be 6.
        for (int16_t n = 4; n < kMmObjets && attendu == 0; ++n)
            if (!objets_[n].vivant) attendu = n;
        if (attendu == 0) return attendre(mmcre(taille, classe), 0, 6);
        ::testing::AssertionResult r = attendre(mmcre(taille, classe), attendu);
        if (!r) return r;
        Objet& o = objets_[attendu];
        o = Objet{};
        o.vivant = true;
        o.octets.resize(taille);
        courant().push_back(attendu);
        // The initial contents are not predicted, so the new object is filled before verifier
        // compares it.
        remplirAuHasard(attendu, 0, taille);
        return r;
    }

    ::testing::AssertionResult cons(int16_t n) {
        int16_t valeur = int16_t(tirer(0, 1));
        operation_ = "mmcons " + std::to_string(n);
        if (n < 1 || n >= kMmObjets || (n >= 4 && !objets_[n].vivant))
            return attendre(mmcons(n, valeur), 0, 7);
        // Numbers 1 to 3 pass the validity test above but name objects outside the model, so the
        // MM is not called for them.
        if (n < 4) return ::testing::AssertionSuccess();
        // While mmopt is off, mmcons must still return 1, but the model keeps the previous mark.
        if (optimise_) objets_[n].garde = valeur != 0;
        return attendre(mmcons(n, valeur), 1);
    }

    ::testing::AssertionResult lib(int16_t n) {
        operation_ = "mmlib " + std::to_string(n);
        if (!valide(n)) return attendre(mmlib(n), 0, 7);
        // The object's entries in niveaux_ are left alone, because the MM's usage stack must keep
        // them too. fin drops them when their level becomes current again.
        objets_[n] = Objet{};
        return attendre(mmlib(n), 1);
    }

    ::testing::AssertionResult rea() {
        // Mostly picks from the current level, as mmrea refuses other objects with code 12. The
        // list may also yield a freed number, which leads to code 7.
        int16_t n = courant().empty() || tirer(0, 10) == 0
                        ? cible()
                        : courant()[size_t(tirer(0, int(courant().size()) - 1))];
        uint16_t taille = tailleAuHasard();
        operation_ = "mmrea " + std::to_string(n) + " " + std::to_string(taille);
        if (!valide(n)) return attendre(mmrea(n, taille), 0, 7);
        if (!liste(n)) return attendre(mmrea(n, taille), 0, 12);
        Objet& o = objets_[n];
        size_t avant = o.octets.size();
        // The old pages are given back before the new ones are counted. At 80 pages, an object
        // going from 1500 to 2000 bytes still passes, since it takes two pages both times.
        if (pages() - int((avant + 1023) / 1024) + (taille + 1023) / 1024 > kPagesBudget)
            return ::testing::AssertionSuccess();
        // Only the growth needs room, because the object's present size is already counted in the
        // protected set. Going from 600 to 2500 bytes asks for 1900. Shrinking is expected to
        // succeed.
        if (taille > avant && !tient(protegeCourant(), uint32_t(taille - avant)))
            return attendre(mmrea(n, taille), 0, 5);
        ::testing::AssertionResult r = attendre(mmrea(n, taille), 1);
        if (!r) return r;
        o.octets.resize(taille);
        // The bytes before avant keep their expected values, so verifier checks that mmrea
        // preserved them even if the object moved. Only the added tail gets new contents.
        if (taille > avant) remplirAuHasard(n, avant, taille);
        return r;
    }

    ::testing::AssertionResult tai(int16_t n) {
        operation_ = "mmtai " + std::to_string(n);
        if (!valide(n)) return attendre(mmtai(n), 0, 7);
        return attendre(mmtai(n), int(objets_[n].octets.size()));
    }

    // A direct write into an object of the current level, declared when it has the keep mark.
    ::testing::AssertionResult ecrire() {
        operation_ = "write";
        if (courant().empty()) return ::testing::AssertionSuccess();
        int16_t n = courant()[size_t(tirer(0, int(courant().size()) - 1))];
        if (!valide(n)) return ::testing::AssertionSuccess();
        size_t taille = objets_[n].octets.size();
        size_t debut = size_t(tirer(0, int(taille) - 1));
        // The end is cut at the object's size, so a write starting near the end stays inside the
        // object.
        size_t fin = std::min(taille, debut + size_t(tirer(1, 1500)));
        remplirAuHasard(n, debut, fin);
        if (objets_[n].garde) return attendre(mmmodif(n), 1);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult reinit() {
        operation_ = "MMFERMER and MMINI";
        MMFERMER();
        if (mmInitialise() || mmAdresses[4] != nullptr) return echec("MMFERMER left the MM");
        // demarrer resets the objects and levels but not the random generator or pannes_, so the
        // run continues with fresh draws.
        return demarrer();
    }

    std::mt19937 alea_;
    Objet objets_[kMmObjets];
    // One list per usage level in order of use, the last being the current one. A number may
    // appear on several levels.
    std::vector<std::vector<int16_t>> niveaux_;
    bool optimise_ = true;
    int64_t propres_ = 0;
    int numero_ = 0;
    int pannes_ = 0;
    std::string operation_;
};

class MmModele : public MmTest, public ::testing::WithParamInterface<uint32_t> {};

// The variable replaces the seed of every instance, so filtering to one instance avoids repeating
// the same run four times. The log must stay empty at the end, although many steps provoke
// refusals with codes 5, 7 and 12.
TEST_P(MmModele, EveryStepAgreesWithTheModel) {
    uint32_t graine = GetParam();
    if (const char* v = std::getenv("VEK_MM_GRAINE"))
        graine = uint32_t(std::strtoul(v, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(graine) + " (VEK_MM_GRAINE reruns it)");
    Modele m(graine);
    ASSERT_TRUE(m.demarrer());
    for (int i = 0; i < kPasParGraine; ++i) {
        ASSERT_TRUE(m.pas(i));
        ASSERT_TRUE(m.verifier());
    }
    EXPECT_EQ(journal(), "");
}

// Every eighth of the 10000 steps is a panne, 1250 in all, failing one of the first six file
// operations. The fault position comes from a separate generator with the same seed. More than 50
// faults must really strike, otherwise the run would pass without having tested recovery.
TEST_P(MmModele, FailedTransfersLoseNothing) {
    uint32_t graine = GetParam();
    if (const char* v = std::getenv("VEK_MM_GRAINE"))
        graine = uint32_t(std::strtoul(v, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(graine) + " (VEK_MM_GRAINE reruns it)");
    Modele m(graine);
    std::mt19937 alea(graine);
    ASSERT_TRUE(m.demarrer());
    for (int i = 0; i < kPasParGraine / 3; ++i) {
        if (i % 8 == 7)
            ASSERT_TRUE(m.panne(std::uniform_int_distribution<int>(1, 6)(alea)));
        else
            ASSERT_TRUE(m.pas(i));
        ASSERT_TRUE(m.verifier());
    }
    EXPECT_GT(m.pannes(), 50);
}

// Each seed runs both tests. A failing run can be repeated because all random choices derive from
// its seed.
INSTANTIATE_TEST_SUITE_P(Graines, MmModele, ::testing::Values(1u, 20261220u, 777u, 4242u));

} // namespace
} // namespace mmtest

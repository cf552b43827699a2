// The MM's public operations: usage levels on the usage stack, usage counts, eviction to make
// room, and the fourteen operations of the initialisation table built on mm1.
#include <bitset>
#include <tuple>

#include "base/base.h"
#include "mm/mm_interne.h"

namespace {

// Callers open a level with mmdebut, bring objects into it with mmuti or mmcre, and close it with
// mmfin. The stack holds 16-bit object numbers split by zero markers, and e.debutNiveau is the
// index just past the current marker, or 0 when no level is open. Being listed in the current
// level keeps an object from being swapped out by mmFairePlace. Objects of outer levels may leave,
// so mmfin tries to bring back those of the level that becomes current. MMINI must come first: it
// creates the stack and the usage-count table, which themselves lie in the heap.
constexpr uint16_t kTailleTNU = kMmObjets * 2;

// The address is looked up on each call because the heap moves blocks when another is freed or
// resized; do not keep the pointer across such a call.
uint8_t* entreePile(uint16_t i) {
    return static_cast<uint8_t*>(mmAdresses[MMETAT().pile]) + size_t(i) * 2;
}

uint8_t* entreeTNU(int16_t objet) {
    return static_cast<uint8_t*>(mmAdresses[MMETAT().tnu]) + size_t(objet) * 2;
}

// A nonzero size means the object exists, even while it is swapped out, so this does not tell
// whether it is in working memory.
bool utilisateurValide(int16_t n) {
    return mmNumeroValide(n) && !mmObjetPropre(n) && MMETAT().taille[n] != 0;
}

// The public operations refuse all object work, silently, once the MM is blocked.
bool bloque() { return MMETAT().initialise && MMETAT().bloque; }

// Before the table is created e.tnu is 0, and entry 0 of mmAdresses holds null, so the address
// test covers that case too.
bool tnuPret(int16_t objet, const char* ou) {
    if (mmNumeroValide(objet) && mmAdresses[MMETAT().tnu] != nullptr) return true;
    mmErreurInterne(7, ou, true);
    return false;
}

bool listeDansNiveau(int16_t n) { return mmPile_Chercher(n) >= 0; }

} // namespace

// ---- Usage stack ------------------------------------------------------------------------------

int16_t mmPile_Empiler(uint16_t entree) {
    MmEtat& e = MMETAT();
    if (e.entrees >= kMmPileEntrees || mmAdresses[e.pile] == nullptr) {
        mmErreurInterne(13, "Pile pleine", true);
        return 0;
    }
    mmEcrire16(entreePile(e.entrees), entree);
    ++e.entrees;
    return 1;
}

int16_t mmPile_DebutNiveau() {
    MmEtat& e = MMETAT();
    if (mmPile_Empiler(0) == 0) return 0;
    e.debutNiveau = e.entrees;
    return 1;
}

// Drops the current level with its marker, then finds the enclosing one. With entries 0, 5, 0, 7
// and a level start of 3, two entries remain and the start becomes 1.
int16_t mmPile_FinNiveau() {
    MmEtat& e = MMETAT();
    if (e.debutNiveau == 0 || e.entrees == 0) {
        mmErreurInterne(13, "mmPile_FinNiveau, pile vide", true);
        return 0;
    }
    if (e.debutNiveau > e.entrees || mmLire16(entreePile(uint16_t(e.debutNiveau - 1))) != 0) {
        mmErreurInterne(13, "mmPile_FinNiveau, incoherence", true);
        return 0;
    }
    e.entrees = uint16_t(e.debutNiveau - 1);
    uint16_t debut = 0;
    // The level starts are not saved anywhere, so the previous one is found by scanning down for
    // its marker; without one, debut stays 0.
    for (uint16_t i = e.entrees; i > 0; --i) {
        if (mmLire16(entreePile(uint16_t(i - 1))) == 0) {
            debut = i;
            break;
        }
    }
    e.debutNiveau = debut;
    return 1;
}

// The index counts from the start of the current level; -1 marks the end of the list, which is how
// mmfin stops.
int16_t mmPile_Lire(int i) {
    const MmEtat& e = MMETAT();
    if (i < 0 || e.debutNiveau + i >= e.entrees) return -1;
    return int16_t(mmLire16(entreePile(uint16_t(e.debutNiveau + i))));
}

int mmPile_Chercher(int16_t objet) {
    const MmEtat& e = MMETAT();
    for (int i = 0; e.debutNiveau + i < e.entrees; ++i)
        if (int16_t(mmLire16(entreePile(uint16_t(e.debutNiveau + i)))) == objet) return i;
    return -1;
}

// Later entries slide down one place and keep their order, so a caller walking the level must look
// at the same index again.
void mmPile_Retirer(int i) {
    MmEtat& e = MMETAT();
    if (i < 0 || e.debutNiveau + i >= e.entrees) return;
    for (uint16_t j = uint16_t(e.debutNiveau + i); j + 1 < e.entrees; ++j)
        mmEcrire16(entreePile(j), mmLire16(entreePile(uint16_t(j + 1))));
    --e.entrees;
}

// ---- Usage counts -----------------------------------------------------------------------------

void mmTNU_RAZ(int16_t objet) {
    if (tnuPret(objet, "mmTNU_RAZ")) mmEcrire16(entreeTNU(objet), 0);
}

void mmTNU_Inc(int16_t objet) {
    if (!tnuPret(objet, "mmTNU_Inc")) return;
    // A full count halves the whole table, which keeps the objects roughly in order of use: 65535
    // becomes 32767, then 32768 after the increment, while a count of 10 becomes 5.
    if (mmLire16(entreeTNU(objet)) == 0xFFFF)
        for (int16_t n = 0; n < kMmObjets; ++n)
            mmEcrire16(entreeTNU(n), uint16_t(mmLire16(entreeTNU(n)) >> 1));
    mmEcrire16(entreeTNU(objet), uint16_t(mmLire16(entreeTNU(objet)) + 1));
}

uint16_t mmTNU_Lire(int16_t objet) {
    return tnuPret(objet, "mmTNU_Lire") ? mmLire16(entreeTNU(objet)) : 0;
}

// ---- Eviction ---------------------------------------------------------------------------------

namespace {

// The object to swap out: of those in working memory and not protected, the lowest usage count,
// then the smaller size, then the lower number (0: none). 'possible' receives the free room plus
// what swapping out all of them would give. The objects in working memory are the blocks of the
// heap, which are few: they are walked by their headers rather than all 200 numbers looked at. A
// header that does not name its own block (a caller wrote over it) sends the choice back to the
// numbers.
class Choix {
  public:
    explicit Choix(const std::bitset<kMmObjets>& protege) : protege_(protege) {}

    int16_t victime(int32_t* possible) {
        const MmEtat& e = MMETAT();
        if (!parLeTas(e)) {
            // The abandoned walk may already have added room and picked a victim, so the totals
            // start afresh before the numbers are tried.
            recommencer(e);
            for (int16_t n = 1; n < kMmObjets; ++n)
                if (mmEnTravail(n)) examiner(e, n);
        }
        *possible = place_;
        return victime_;
    }

  private:
    bool parLeTas(const MmEtat& e) {
        recommencer(e);
        for (uint32_t pos = 0; pos < e.utilise;) {
            if (pos + 2 > e.utilise) return false;
            const int16_t n = int16_t(mmLire16(e.travail + pos));
            if (!mmNumeroValide(n) || mmAdresses[n] != e.travail + pos + 2) return false;
            examiner(e, n);
            pos += 2u + e.taille[n];
        }
        return true;
    }

    void recommencer(const MmEtat& e) {
        // Fetched again for each search, since an eviction between two searches can move the
        // table.
        comptes_ = static_cast<const uint8_t*>(mmAdresses[e.tnu]);
        // The 2 bytes are the header of the block to come. The sum is signed because a full heap
        // gives -2; with 1000 bytes of capacity and 900 used it gives 98.
        place_ = int32_t(e.capacite) - int32_t(e.utilise) - 2;
        victime_ = 0;
        compte_ = 0;
    }

    void examiner(const MmEtat& e, int16_t n) {
        if (protege_.test(size_t(n))) return;
        // Swapping out a block frees its header as well as its data, so 300 bytes of data add 302.
        place_ += e.taille[n] + 2;
        const uint16_t c = mmLire16(comptes_ + size_t(n) * 2);
        // At equal counts of 3, an object of 200 bytes is chosen before one of 400.
        if (victime_ != 0 &&
            std::tuple(c, e.taille[n], n) > std::tuple(compte_, e.taille[victime_], victime_))
            return;
        victime_ = n;
        compte_ = c;
    }

    const std::bitset<kMmObjets>& protege_;
    const uint8_t* comptes_ = nullptr;
    int32_t place_ = 0;
    int16_t victime_ = 0;
    uint16_t compte_ = 0;
};

} // namespace

int16_t mmFairePlace(uint16_t octets) {
    MmEtat& e = MMETAT();
    if (mmTravail('p', 0, 0) >= octets) return 1;
    // The MM's own objects and those of the current level are never chosen.
    std::bitset<kMmObjets> protege;
    protege.set(size_t(e.tao)).set(size_t(e.pile)).set(size_t(e.tnu));
    const uint8_t* pile = static_cast<const uint8_t*>(mmAdresses[e.pile]);
    // Only the current level is protected. Entries below e.debutNiveau belong to outer levels and
    // may be evicted.
    for (uint16_t i = e.debutNiveau; i < e.entrees; ++i) {
        // bitset::set throws when the index is out of range, so the number is tested first.
        uint16_t n = mmLire16(pile + size_t(i) * 2);
        if (n < kMmObjets) protege.set(n);
    }
    // When even evicting every candidate would not make room, nothing is swapped out in vain.
    int32_t possible = 0;
    Choix choix(protege);
    int16_t victime = choix.victime(&possible);
    if (possible < int32_t(octets)) return 0;
    for (;;) {
        if (victime == 0) return 0;
        // One object leaves at a time and the room is measured after each, so no more are swapped
        // out than the request needs.
        if (mm1('s', victime, 0) == 0) {
            mmErreur(e.code, "mmFairePlace, echec anormal du mm1('s'...)");
            return 0;
        }
        if (mmTravail('p', 0, 0) >= octets) return 1;
        victime = choix.victime(&possible);
    }
}

// ---- The fourteen public operations -------------------------------------------------------------

int16_t MMINI(int16_t travail, int16_t kram, int16_t kxms, int16_t kfichier, int16_t p0, int16_t p1,
              int16_t p2, const char* repertoire) {
    MmEtat& e = MMETAT();
    if (mm1init(uint16_t(travail), kram, uint16_t(kxms), uint16_t(kfichier), uint16_t(p0),
                uint16_t(p1), uint16_t(p2), repertoire) == 0)
        return 0;
    // The stack is emptied before its block exists; its contents need no clearing, since nothing
    // at or above e.entrees is read.
    e.entrees = 0;
    e.debutNiveau = 0;
    e.pile = int16_t(mmTravail('a', 0, kMmPileEntrees * 2));
    if (e.pile == 0) {
        mmErreurInterne(13, "Creation", true);
        return 0;
    }
    e.tnu = int16_t(mmTravail('a', 0, kTailleTNU));
    if (e.tnu == 0) {
        mmErreurInterne(14, "Creation", true);
        return 0;
    }
    // The heap hands out blocks without clearing them, so the counts must be zeroed here.
    for (int16_t n = 0; n < kMmObjets; ++n) mmEcrire16(entreeTNU(n), 0);
    return 1;
}

void MMFERMER() {
    MmEtat& e = MMETAT();
    if (!e.initialise) return;
    // Both tables are heap blocks, so they are freed while the heap still exists, before mm1fin.
    if (e.tnu != 0) mmTravail('l', e.tnu, 0);
    if (e.pile != 0) mmTravail('l', e.pile, 0);
    e.tnu = 0;
    e.pile = 0;
    e.entrees = 0;
    e.debutNiveau = 0;
    mm1fin();
}

int16_t mmdebut() {
    MmEtat& e = MMETAT();
    if (!e.initialise) {
        mmErreurAppelant(1, "mmdebut");
        return 0;
    }
    if (e.bloque) return 0;
    return mmPile_DebutNiveau();
}

void mmfin() {
    MmEtat& e = MMETAT();
    if (!e.initialise) {
        mmErreurAppelant(1, "mmfin");
        return;
    }
    if (e.bloque) return;
    mmPile_FinNiveau();
    if (e.bloque) return;
    // The enclosing level is current again, and its objects may have been evicted meanwhile. Each
    // is reloaded if it can be, and all those still listed are protected while room is made.
    for (int i = 0;;) {
        int16_t n = mmPile_Lire(i);
        if (n < 0) break;
        if (mmNumeroValide(n) && mmEnTravail(n)) {
            ++i;
        } else if (!mmNumeroValide(n) || e.taille[n] == 0) {
            // The object was freed since it was listed. The index stays put because the next entry
            // has moved into this place.
            mmPile_Retirer(i);
        } else if (mmFairePlace(e.taille[n]) == 0) {
            if (e.bloque) return;
            // Without room the object stays swapped out and leaves the list; it has to go through
            // mmuti before it is used again.
            mmPile_Retirer(i);
        } else if (mm1('u', n, 0) == 0) {
            mmErreurInterne(e.code, "mmfin", true);
            return;
        } else {
            ++i;
        }
    }
}

int16_t mmuti(int16_t objet) {
    MmEtat& e = MMETAT();
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmuti");
        return 0;
    }
    // An object already in use in this level is neither listed nor counted a second time.
    if (mmEnTravail(objet) && listeDansNiveau(objet)) return 1;
    if (!mmEnTravail(objet)) {
        if (mmFairePlace(e.taille[objet]) == 0) {
            // Code 5 is set only when the MM is not blocked, so that it does not hide the code of
            // the error that blocked it.
            if (!e.bloque) e.code = 5;
            return 0;
        }
        if (mm1('u', objet, 0) == 0) {
            mmErreurInterne(e.code, "mmuti, echec anormal de mm1('u'...)", true);
            return 0;
        }
    }
    mmPile_Empiler(uint16_t(objet));
    mmTNU_Inc(objet);
    return 1;
}

int16_t mmsto(int16_t objet) {
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmsto");
        return 0;
    }
    // The object must be present and listed in the current level; being listed in an outer one is
    // not enough.
    int i = mmEnTravail(objet) ? mmPile_Chercher(objet) : -1;
    if (i < 0) {
        mmErreurAppelant(12, "mmsto");
        return 0;
    }
    // Nothing is moved or written here: the object merely becomes a candidate for eviction, and
    // its usage count stays.
    mmPile_Retirer(i);
    return 1;
}

int16_t mmmodif(int16_t objet) {
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmmodif");
        return 0;
    }
    if (!mmEnTravail(objet) || !listeDansNiveau(objet)) {
        mmErreurAppelant(12, "mmmodif");
        return 0;
    }
    return int16_t(mm1('m', objet, 0));
}

int16_t mmcre(uint16_t taille, int16_t priorite) {
    MmEtat& e = MMETAT();
    if (bloque()) return 0;
    // Before MMINI there is no stack or count table to choose a victim with, so making room is
    // skipped and mm1 decides the result.
    if (e.initialise && mmFairePlace(taille) == 0) {
        if (!e.bloque) e.code = 5;
        return 0;
    }
    int16_t n = int16_t(mm1('a', priorite, taille));
    if (n == 0) return 0;
    // The number may have belonged to an object since freed, whose count would otherwise pass to
    // the new one.
    mmTNU_RAZ(n);
    mmPile_Empiler(uint16_t(n));
    return n;
}

int16_t mmcons(int16_t objet, int16_t valeur) {
    if (bloque()) return 0;
    return int16_t(mm1('c', objet, uint16_t(valeur)));
}

int16_t mmlib(int16_t objet) {
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmlib");
        return 0;
    }
    return int16_t(mm1('l', objet, 0));
}

int16_t mmrea(int16_t objet, uint16_t taille) {
    MmEtat& e = MMETAT();
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmrea");
        return 0;
    }
    if (!mmEnTravail(objet) || !listeDansNiveau(objet)) {
        mmErreurAppelant(12, "mmrea");
        return 0;
    }
    // Only the growth needs room: going from 100 to 160 bytes asks for 60. The object itself is
    // listed in the current level, so it cannot be evicted to make room for its own growth.
    if (taille > e.taille[objet] && mmFairePlace(uint16_t(taille - e.taille[objet])) == 0) {
        if (!e.bloque) mmErreurAppelant(5, "mmrea");
        return 0;
    }
    uint16_t r = mm1('r', objet, taille);
    if (r == 0) mmErreur(e.code, "mmrea, echec anormal du mm1('r'...)");
    return int16_t(r);
}

uint16_t mmtai(int16_t objet) {
    if (bloque()) return 0;
    if (!utilisateurValide(objet)) {
        mmErreurAppelant(7, "mmtai");
        return 0;
    }
    return mm1('t', objet, 0);
}

// Both flags can be set at any time, even before MMINI or once the MM is blocked.
void mmopt(int16_t drapeau) { MMETAT().optimise = drapeau != 0; }
void mmrapport(int16_t drapeau) { MMETAT().rapport = drapeau != 0; }

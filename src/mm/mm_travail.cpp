// The working-memory heap: one DOS block in which the objects present lie packed one after the
// other, each a 2-byte header (its number) followed by its data, with one free stretch at the end.
#include <cstring>

#include "base/base.h"
#include "mm/mm_interne.h"

// mmTravail checks the request, then hands it to one helper per letter, all sharing mmEtat and
// this table of data addresses. Allocation appends at e.utilise, while freeing and resizing shift
// the blocks that follow and rebuild their addresses, so a data pointer lasts only until the next
// such call. Block lengths come from e.taille, not from the heap, and must be right before
// addresses are rebuilt. Failures return 0 and leave a code in e.code.
void* mmAdresses[VEK_MM_OBJETS];

// constinit makes the state ready before any dynamic initialiser runs, so start-up order does not
// matter.
constinit MmEtat mmEtat;

namespace {

constexpr uint16_t kEntete = 2;

uint16_t echec(uint8_t code) {
    MMETAT().code = code;
    return 0;
}

// Gives the offset of the block's header, not of its data; the object must be in the heap.
uint16_t decalage(int16_t n) {
    return uint16_t(static_cast<uint8_t*>(mmAdresses[n]) - MMETAT().travail - kEntete);
}

// After blocks were moved, rebuilds the addresses of those from 'depuis' to the end of the used
// area by walking their headers. The headers lie next to bytes that callers write, so one that
// names no object stops the walk and blocks the MM instead of sending addresses astray.
void recalculerAdresses(uint16_t depuis) {
    MmEtat& e = MMETAT();
    uint32_t pos = depuis;
    while (pos < e.utilise) {
        int16_t n = pos + kEntete <= e.utilise ? int16_t(mmLire16(e.travail + pos)) : 0;
        // A size of 0 or a block running past the used area is refused as well, since the next
        // position depends on it.
        if (!mmNumeroValide(n) || e.taille[n] == 0 || pos + kEntete + e.taille[n] > e.utilise) {
            mmErreurInterne(11, "mmTravail", true);
            return;
        }
        mmAdresses[n] = e.travail + pos + kEntete;
        pos += kEntete + e.taille[n];
    }
}

void effacerTables() {
    MmEtat& e = MMETAT();
    for (int n = 0; n < kMmObjets; ++n) {
        mmAdresses[n] = nullptr;
        e.taille[n] = 0;
        e.etat[n] = 0;
    }
}

uint16_t initialiser(uint16_t voulu) {
    MmEtat& e = MMETAT();
    if (e.travailInitialise()) return echec(2);
    if (voulu == 0) return echec(4);
    // Rounded up to whole 16-byte paragraphs: 1000 bytes become 63 paragraphs, or 1008. If DOS has
    // less, the heap takes the largest free block, so callers must go by the returned capacity.
    uint32_t paragraphes = (uint32_t(voulu) + 15) / 16;
    uint32_t libres = DOSPLUSGRANDBLOC() / 16;
    if (libres < paragraphes) paragraphes = libres;
    void* bloc = paragraphes == 0 ? nullptr : DOSALLOUER(paragraphes * 16);
    if (bloc == nullptr) return echec(3);
    e.travail = static_cast<uint8_t*>(bloc);
    e.capacite = uint16_t(paragraphes * 16);
    e.utilise = 0;
    effacerTables();
    return e.capacite;
}

uint16_t allouer(int16_t numero, uint16_t taille) {
    MmEtat& e = MMETAT();
    if (taille == 0) return echec(4);
    // Added in 32 bits, so that a large size plus its header cannot wrap round and appear to fit.
    if (uint32_t(taille) + kEntete > uint32_t(e.capacite - e.utilise)) return echec(5);
    if (numero == 0) {
        // An object that is swapped out has no address but keeps its size, so both are tested
        // before its number counts as free.
        for (int16_t n = 1; n < kMmObjets && numero == 0; ++n)
            if (e.taille[n] == 0 && mmAdresses[n] == nullptr) numero = n;
        if (numero == 0) return echec(6);
    } else if (!mmNumeroValide(numero)) {
        return echec(7);
    } else if (mmAdresses[numero] != nullptr) {
        return echec(9);
    }
    uint8_t* bloc = e.travail + e.utilise;
    mmEcrire16(bloc, uint16_t(numero));
    mmAdresses[numero] = bloc + kEntete;
    e.taille[numero] = taille;
    e.utilise = uint16_t(e.utilise + kEntete + taille);
    return uint16_t(numero);
}

// With blocks at 0, 102 and 154 and 186 bytes used, freeing the second (50 bytes of data) moves 32
// bytes down to 102 and leaves 134 used.
uint16_t liberer(int16_t numero) {
    MmEtat& e = MMETAT();
    uint16_t debut = decalage(numero);
    uint16_t longueur = uint16_t(kEntete + e.taille[numero]);
    uint16_t suite = uint16_t(debut + longueur);
    std::memmove(e.travail + debut, e.travail + suite, size_t(e.utilise - suite));
    e.utilise = uint16_t(e.utilise - longueur);
    mmAdresses[numero] = nullptr;
    e.taille[numero] = 0;
    recalculerAdresses(debut);
    return 1;
}

uint16_t redimensionner(int16_t numero, uint16_t taille) {
    MmEtat& e = MMETAT();
    if (taille == 0) return echec(4);
    uint16_t ancienne = e.taille[numero];
    if (taille == ancienne) return 1;
    // The header is already there, so only the added data must fit.
    if (taille > ancienne && uint32_t(taille - ancienne) > uint32_t(e.capacite - e.utilise))
        return echec(5);
    uint16_t debut = decalage(numero);
    uint16_t suite = uint16_t(debut + kEntete + ancienne);
    uint16_t nouvelleSuite = uint16_t(debut + kEntete + taille);
    // Source and destination may overlap, hence memmove. Bytes gained by growing are not cleared.
    std::memmove(e.travail + nouvelleSuite, e.travail + suite, size_t(e.utilise - suite));
    e.utilise = uint16_t(e.utilise - ancienne + taille);
    e.taille[numero] = taille;
    // The block itself has not moved, so the walk starts at the one after it.
    recalculerAdresses(nouvelleSuite);
    return 1;
}

uint16_t terminer() {
    MmEtat& e = MMETAT();
    // If DOS refuses, the heap and its tables are left as they were.
    if (DOSLIBERER(e.travail) == 0) return echec(3);
    e.travail = nullptr;
    e.capacite = 0;
    e.utilise = 0;
    effacerTables();
    return 1;
}

} // namespace

uint16_t mmTravail(char lettre, int16_t numero, uint16_t valeur) {
    MmEtat& e = MMETAT();
    if (lettre != 'i' && !e.travailInitialise()) return echec(1);
    // Allocation is exempt because it names an object that has no address yet.
    if (lettre != 'a' && numero != 0 && (!mmNumeroValide(numero) || mmAdresses[numero] == nullptr))
        return echec(7);
    if (valeur > kMmCapaciteMax) return echec(4);
    switch (lettre) {
    case 'i':
        return initialiser(valeur);
    case 'a':
        return allouer(numero, valeur);
    case 't':
        return numero == 0 ? 0 : e.taille[numero];
    case 'l':
        return numero == 0 ? echec(7) : liberer(numero);
    case 'r':
        return numero == 0 ? echec(7) : redimensionner(numero, valeur);
    case 'p':
        // What is left after a new block's header: with 10 bytes free the answer is 8, and with 2
        // or fewer it is 0.
        return e.capacite - e.utilise <= kEntete ? 0 : uint16_t(e.capacite - e.utilise - kEntete);
    case 'f':
        return terminer();
    default:
        return echec(8);
    }
}

// A full consistency check of the MM's tables, for tests and debugging: the heap walk matches the
// address and size tables, and the TAO holds exactly the chains the state words name.
#include <vector>

#include "mm/mm_interne.h"

namespace {

bool faute(std::string* raison, const std::string& texte) {
    if (raison != nullptr) *raison = texte;
    return false;
}

std::string objet(int n) { return "object " + std::to_string(n) + ": "; }

} // namespace

bool mmVerifier(std::string* raison) {
    const MmEtat& e = MMETAT();
    if (!e.travailInitialise()) {
        for (int n = 0; n < kMmObjets; ++n)
            if (mmAdresses[n] != nullptr) return faute(raison, objet(n) + "address without heap");
        return true;
    }
    // The walk below reads the heap up to the used length, which must lie inside the block.
    if (e.utilise > e.capacite) return faute(raison, "heap: used length beyond the capacity");
    std::vector<bool> vu(kMmObjets, false);
    uint32_t pos = 0;
    while (pos < e.utilise) {
        if (pos + 2 > e.utilise) return faute(raison, "heap: header cut at " + std::to_string(pos));
        int n = mmLire16(e.travail + pos);
        if (!mmNumeroValide(n)) return faute(raison, "heap: bad header at " + std::to_string(pos));
        if (vu[size_t(n)]) return faute(raison, objet(n) + "twice in the heap");
        vu[size_t(n)] = true;
        if (mmAdresses[n] != e.travail + pos + 2) return faute(raison, objet(n) + "wrong address");
        if (e.taille[n] == 0) return faute(raison, objet(n) + "in the heap with size 0");
        pos += 2u + e.taille[n];
    }
    if (pos != e.utilise) return faute(raison, "heap: blocks overrun the used length");
    if (mmAdresses[0] != nullptr || e.taille[0] != 0) return faute(raison, "entry 0 used");
    for (int n = 1; n < kMmObjets; ++n)
        if (!vu[size_t(n)] && mmAdresses[n] != nullptr)
            return faute(raison, objet(n) + "address outside the heap");
    if (!e.initialise) return true;

    std::vector<int> proprietaire(e.pagesTotal, 0);
    for (int n = 1; n < kMmObjets; ++n) {
        uint16_t premiere = mmPremierePage(int16_t(n));
        bool enTravail = mmAdresses[n] != nullptr;
        bool conserve = (e.etat[n] & kMmConserve) != 0;
        bool modifie = (e.etat[n] & kMmModifie) != 0;
        bool chaineAttendue = e.taille[n] != 0 && (!enTravail || (conserve && !modifie));
        if (mmObjetPropre(n)) chaineAttendue = false;
        if (e.taille[n] == 0 && e.etat[n] != kMmPageLibre)
            return faute(raison, objet(n) + "free but its state word is set");
        if (!chaineAttendue) {
            if (premiere != kMmPageLibre) return faute(raison, objet(n) + "unexpected page chain");
            continue;
        }
        if (premiere == kMmPageLibre) return faute(raison, objet(n) + "page chain missing");
        uint16_t debut = e.debutClasse[e.etat[n] >> kMmDecalageClasse];
        uint16_t page = premiere;
        uint16_t pages = mmPagesPour(e.taille[n]);
        for (uint16_t k = 0; k < pages; ++k) {
            if (page >= e.pagesTotal) return faute(raison, objet(n) + "chain leaves the TAO");
            if (page < debut) return faute(raison, objet(n) + "page below its class start");
            if (proprietaire[page] != 0) return faute(raison, objet(n) + "page shared");
            proprietaire[page] = n;
            page = mmTAOLire(page);
        }
        if (page != kMmFinChaine) return faute(raison, objet(n) + "chain length differs");
    }
    for (uint16_t p = 0; p < e.pagesTotal; ++p)
        if (proprietaire[p] == 0 && mmTAOLire(p) != kMmPageLibre)
            return faute(raison, "page " + std::to_string(p) + " used by no chain");
    return true;
}

// A full consistency check of the MM's tables, for tests and debugging: the heap walk matches the
// address and size tables, the MM's own objects and the usage stack are sound, and the TAO holds
// exactly the chains the state words name, inside the swap file's reserved pages.
#include <vector>

#include "mm/mm_interne.h"

namespace {

bool faute(std::string* raison, const std::string& texte) {
    if (raison != nullptr) *raison = texte;
    return false;
}

std::string objet(int n) { return "object " + std::to_string(n) + ": "; }

// The MM's own objects stay in working memory at their sizes (one not created leaves the MM
// blocked and is not checked), and the class start pages rise within secondary memory.
bool propresSains(const MmEtat& e, std::string* raison) {
    const struct {
        int16_t numero;
        uint32_t taille;
        const char* nom;
    } propres[] = {{e.tao, uint32_t(e.pagesTotal) * 2, "TAO"},
                   {e.pile, uint32_t(kMmPileEntrees) * 2, "usage stack"},
                   {e.tnu, uint32_t(kMmObjets) * 2, "usage-count table"}};
    for (const auto& p : propres) {
        if (p.numero == 0) continue;
        if (!mmNumeroValide(p.numero) || mmAdresses[p.numero] == nullptr ||
            e.taille[p.numero] != p.taille)
            return faute(raison, std::string(p.nom) + ": out of working memory or resized");
    }
    for (int c = 0; c < 4; ++c)
        if ((c == 0 ? e.debutClasse[0] != 0 : e.debutClasse[c] < e.debutClasse[c - 1]) ||
            e.debutClasse[c] > e.pagesTotal)
            return faute(raison, "class start pages out of order");
    return true;
}

// The usage stack: its count and current level inside it, a marker just below the current level
// and none within it, and every entry an object number (a stale one is allowed).
bool pileSaine(const MmEtat& e, std::string* raison) {
    if (e.pile == 0 || mmAdresses[e.pile] == nullptr) return true;
    if (e.entrees > kMmPileEntrees || e.debutNiveau > e.entrees)
        return faute(raison, "usage stack: count or level start out of range");
    const auto* entrees = static_cast<const uint8_t*>(mmAdresses[e.pile]);
    auto entree = [&](uint16_t i) { return mmLire16(entrees + 2 * size_t(i)); };
    if (e.debutNiveau > 0 && entree(uint16_t(e.debutNiveau - 1)) != 0)
        return faute(raison, "usage stack: no marker below the current level");
    for (uint16_t i = 0; i < e.entrees; ++i) {
        if (entree(i) >= kMmObjets)
            return faute(raison, "usage stack: entry " + std::to_string(i) + " names no object");
        if (i >= e.debutNiveau && entree(i) == 0)
            return faute(raison, "usage stack: a marker inside the current level");
    }
    return true;
}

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
    if (!propresSains(e, raison) || !pileSaine(e, raison)) return false;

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
            // A file page beyond the reserved ones was never written: it cannot be read back.
            if (page >= e.pagesRam && page - e.pagesRam >= e.hauteFichier)
                return faute(raison, objet(n) + "page beyond the swap file's reserved pages");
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

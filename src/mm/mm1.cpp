// Secondary memory and the core object operation mm1: objects move between working memory and
// chains of 1024-byte pages recorded in the TAO; mm1init and mm1fin set the whole MM up and down.
#include <cstring>

#include "base/base.h"
#include "mm/mm_interne.h"

namespace {

uint8_t* entreeTAO(uint16_t page) {
    return static_cast<uint8_t*>(mmAdresses[MMETAT().tao]) + size_t(page) * 2;
}

bool pageValide(uint16_t page) { return page < MMETAT().pagesTotal; }

void poserPremierePage(int16_t n, uint16_t page) {
    uint16_t& etat = MMETAT().etat[n];
    etat = uint16_t((etat & ~kMmMasquePage) | (page & kMmMasquePage));
}

uint16_t classe(int16_t n) { return uint16_t(MMETAT().etat[n] >> kMmDecalageClasse); }

bool conserve(int16_t n) { return (MMETAT().etat[n] & kMmConserve) != 0; }
bool modifie(int16_t n) { return (MMETAT().etat[n] & kMmModifie) != 0; }

void poserModifie(int16_t n, bool oui) {
    uint16_t& etat = MMETAT().etat[n];
    etat = oui ? uint16_t(etat | kMmModifie) : uint16_t(etat & ~kMmModifie);
}

// Drops the object's working-memory block but not the object: it lives on in secondary memory
// with its size (after a swap-out, or a reload that failed and left its chain intact).
void quitterTravail(int16_t n) {
    uint16_t taille = MMETAT().taille[n];
    mmTravail('l', n, 0);
    MMETAT().taille[n] = taille;
}

// Pages of one object: at most 64 for the largest object.
constexpr uint16_t kPagesObjetMax = (kMmCapaciteMax + kMmPage - 1) / kMmPage;

// Moves an object's bytes to or from its pages, one transfer per run of consecutive pages of the
// same tier; 0 ok.
int transfererObjet(MmSens sens, uint8_t* octets, uint16_t taille, const uint16_t* pages,
                    uint16_t nombre) {
    const MmEtat& e = MMETAT();
    for (uint16_t k = 0; k < nombre;) {
        uint16_t fin = uint16_t(k + 1);
        while (fin < nombre && pages[fin] == pages[fin - 1] + 1 &&
               (pages[fin] < e.pagesRam) == (pages[k] < e.pagesRam))
            ++fin;
        uint32_t debut = uint32_t(k) * kMmPage;
        uint32_t longueur = uint32_t(fin - k) * kMmPage;
        if (debut + longueur > taille) longueur = taille - debut;
        if (mmTransfert(sens, octets + debut, pages[k], uint16_t(longueur)) != 0) return 1;
        k = fin;
    }
    return 0;
}

// "u": the whole chain is checked (a walk bounded by the object's page count) and read before
// any page is freed, so that a broken chain or a failed read leaves the object whole in
// secondary memory.
uint16_t ramener(int16_t n) {
    MmEtat& e = MMETAT();
    if (mmEnTravail(n)) return 1;
    uint16_t taille = e.taille[n];
    uint16_t nombre = mmPagesPour(taille);
    uint16_t pages[kPagesObjetMax];
    uint16_t page = mmPremierePage(n);
    uint8_t* tao = entreeTAO(0);
    for (uint16_t k = 0; k < nombre; ++k) {
        if (!pageValide(page)) {
            mmErreurInterne(11, "mm1, 'u', fin chainage", true);
            return 0;
        }
        pages[k] = page;
        page = mmLire16(tao + size_t(page) * 2);
    }
    if (page != kMmFinChaine) {
        mmErreurInterne(11, "mm1, 'u', fin chainage", true);
        return 0;
    }
    if (mmTravail('a', n, taille) == 0) return 0;
    if (transfererObjet(MmSens::DepuisPage, static_cast<uint8_t*>(mmAdresses[n]), taille, pages,
                        nombre) != 0) {
        quitterTravail(n);
        mmErreurInterne(10, "mm1, 'u'", true);
        return 0;
    }
    if (conserve(n)) {
        poserModifie(n, false);
    } else {
        // The pages were checked on the walk above; the TAO does not move while they are freed.
        for (uint16_t k = 0; k < nombre; ++k) mmEcrire16(tao + size_t(pages[k]) * 2, kMmPageLibre);
        poserPremierePage(n, kMmPageLibre);
    }
    return 1;
}

// "s": stores the object on free pages from its class start upward, unless it has the keep mark
// and its kept copy is current. The pages are linked once all of them are written, so that a
// failed write leaves the object in working memory and the TAO as it was.
uint16_t evacuer(int16_t n) {
    MmEtat& e = MMETAT();
    if (!mmEnTravail(n)) return 1;
    uint16_t taille = e.taille[n];
    if (!(conserve(n) && !modifie(n))) {
        if (conserve(n)) mmSuppObjTAO(n);
        uint16_t nombre = mmPagesPour(taille);
        uint16_t pages[kPagesObjetMax];
        uint16_t page = e.debutClasse[classe(n)];
        uint8_t* tao = entreeTAO(0);
        for (uint16_t k = 0; k < nombre; ++k, ++page) {
            while (page < e.pagesTotal && mmLire16(tao + size_t(page) * 2) != kMmPageLibre) ++page;
            if (page >= e.pagesTotal) {
                mmErreurInterne(16, "mm1, 's'", true);
                ARRETFATAL(100);
            }
            pages[k] = page;
        }
        if (transfererObjet(MmSens::VersPage, static_cast<uint8_t*>(mmAdresses[n]), taille, pages,
                            nombre) != 0) {
            if (conserve(n)) poserModifie(n, true);
            mmErreurInterne(10, "mm1, 's'", true);
            return 0;
        }
        poserPremierePage(n, pages[0]);
        // The pages were found inside the TAO, which the write did not move.
        for (uint16_t k = 0; k + 1 < nombre; ++k)
            mmEcrire16(tao + size_t(pages[k]) * 2, pages[k + 1]);
        mmEcrire16(tao + size_t(pages[nombre - 1]) * 2, kMmFinChaine);
        poserModifie(n, false);
    }
    quitterTravail(n);
    return 1;
}

uint16_t supprimer(int16_t n) {
    MmEtat& e = MMETAT();
    if (mmEnTravail(n)) mmTravail('l', n, 0);
    mmSuppObjTAO(n);
    e.taille[n] = 0;
    e.etat[n] = kMmPageLibre;
    return 1;
}

uint16_t redimensionner(int16_t n, uint16_t taille) {
    if (!mmEnTravail(n)) {
        mmErreurAppelant(12, "mm1, 'r'");
        return 0;
    }
    uint16_t avant = MMETAT().taille[n];
    uint16_t r = mmTravail('r', n, taille);
    // Bytes gained start as zeros rather than as what the blocks behind had left there.
    if (r != 0 && taille > avant)
        std::memset(static_cast<uint8_t*>(mmAdresses[n]) + avant, 0, size_t(taille - avant));
    if (r != 0 && conserve(n)) {
        poserModifie(n, true);
        mmSuppObjTAO(n);
    }
    return r;
}

// "m". With the optimise flag off nothing is kept any more, except an object that was given the
// keep mark before: marking it still drops its stale copy, so that its changes are not lost.
uint16_t marquerModifie(int16_t n) {
    if (!MMETAT().optimise && !conserve(n)) return 1;
    if (mmEnTravail(n)) {
        poserModifie(n, true);
        mmSuppObjTAO(n);
    } else {
        mmErreurInterne(12, "mm1, 'm'", false);
    }
    return 1;
}

uint16_t poserConserve(int16_t n, uint16_t valeur) {
    MmEtat& e = MMETAT();
    if (!e.optimise) return 1;
    bool avant = conserve(n);
    if ((valeur == 0 || valeur == 1) && avant == (valeur != 0)) return 1;
    if (mmEnTravail(n)) {
        if (avant) mmSuppObjTAO(n);
        poserModifie(n, valeur != 0);
    }
    e.etat[n] =
        valeur != 0 ? uint16_t(e.etat[n] | kMmConserve) : uint16_t(e.etat[n] & ~kMmConserve);
    return 1;
}

uint16_t creer(uint16_t classeVoulue, uint16_t taille) {
    uint16_t n = mmTravail('a', 0, taille);
    if (n == 0) return 0;
    std::memset(mmAdresses[n], 0, taille);
    MMETAT().etat[n] = uint16_t(((classeVoulue & 3) << kMmDecalageClasse) | kMmPageLibre);
    return n;
}

void libererBlocs() {
    MmEtat& e = MMETAT();
    mmTravail('f', 0, 0);
    if (e.ram != nullptr) DOSLIBERER(e.ram);
    e.ram = nullptr;
    e.pagesRam = 0;
    e.pagesTotal = 0;
    e.tao = 0;
}

int16_t echecInit(uint8_t code, const char* ou) {
    libererBlocs();
    mmErreurAppelant(code, ou);
    MMETAT().bloque = true;
    return 0;
}

} // namespace

uint16_t mmTAOLire(uint16_t page) {
    return pageValide(page) ? mmLire16(entreeTAO(page)) : kMmPageLibre;
}

void mmTAOEcrire(uint16_t page, uint16_t valeur) {
    if (pageValide(page)) mmEcrire16(entreeTAO(page), valeur);
}

void mmSuppObjTAO(int16_t n) {
    MmEtat& e = MMETAT();
    uint16_t page = mmPremierePage(n);
    if (page == kMmPageLibre) return;
    // Bounded by the page count: a chain that loops or leaves the TAO is broken.
    for (uint16_t pas = 0;; ++pas) {
        if (!pageValide(page) || pas >= e.pagesTotal) {
            mmErreurInterne(11, "mmSuppObjTAO", true);
            break;
        }
        uint16_t suivante = mmTAOLire(page);
        if (suivante == kMmPageLibre) {
            mmErreurInterne(11, "mmSuppObjTAO", true);
            break;
        }
        mmTAOEcrire(page, kMmPageLibre);
        if (suivante == kMmFinChaine) break;
        page = suivante;
    }
    poserPremierePage(n, kMmPageLibre);
}

uint16_t mm1(char lettre, int16_t numero, uint16_t valeur) {
    MmEtat& e = MMETAT();
    if (!e.initialise) {
        mmErreurAppelant(1, "mm1");
        return 0;
    }
    if (e.bloque) return 0;
    if (lettre != 'a') {
        if (!mmNumeroValide(numero) || e.taille[numero] == 0) {
            mmErreurAppelant(7, "mm1");
            return 0;
        }
        if (numero == e.tao) {
            mmErreurAppelant(7, "mm1, acces \x85 la TAO");
            return 0;
        }
    }
    e.code = 0;
    switch (lettre) {
    case 'a':
        return creer(uint16_t(numero), valeur);
    case 't':
        return e.taille[numero];
    case 'u':
        return ramener(numero);
    case 's':
        return evacuer(numero);
    case 'l':
        return supprimer(numero);
    case 'r':
        return redimensionner(numero, valeur);
    case 'm':
        return marquerModifie(numero);
    case 'c':
        return poserConserve(numero, valeur);
    default:
        mmErreurAppelant(8, "mm1");
        return 0;
    }
}

int16_t mm1init(uint16_t travail, int16_t kram, uint16_t kxms, uint16_t kfichier, uint16_t p0,
                uint16_t p1, uint16_t p2, const char* repertoire) {
    MmEtat& e = MMETAT();
    e.code = 0;
    if (e.initialise) {
        mmErreurAppelant(2, "mm1init");
        return 0;
    }
    // Nothing declared: all three are 0 (a sum could also be 0 with -10 Kbytes of RAM and 10 of
    // file, which does declare secondary memory).
    if (kram == 0 && kxms == 0 && kfichier == 0) {
        mmErreurAppelant(17, "mm1init");
        return 0;
    }
    if (kfichier > 4096) kfichier = 4096;
    if (mmTravail('i', 0, travail) == 0) return 0;

    int32_t libre = int32_t(DOSPLUSGRANDBLOC() / 16 * 16);
    int32_t ram = 0;
    if (kram >= 0) {
        int32_t voulu = int32_t(kram) * 1024;
        ram = (voulu < libre ? voulu : libre) / 1024;
    } else {
        int32_t reste = libre + int32_t(kram) * 1024;
        ram = reste > 0 ? reste / 1024 : 0;
    }
    if (ram > kMmPagesMax) ram = kMmPagesMax;
    if (ram > 0) {
        e.ram = static_cast<uint8_t*>(DOSALLOUER(uint32_t(ram) * kMmPage));
        if (e.ram == nullptr) return echecInit(3, "mm1init");
    }
    e.pagesRam = uint16_t(ram);
    // Page numbers share 12 bits with the two chain markers.
    if (kfichier > kMmPagesMax - e.pagesRam) kfichier = uint16_t(kMmPagesMax - e.pagesRam);
    e.pagesTotal = uint16_t(e.pagesRam + kfichier);

    uint32_t classes[4] = {0, p0, uint32_t(p0) + p1, uint32_t(p0) + p1 + p2};
    if (classes[3] > e.pagesTotal) return echecInit(9, "mm1init, priorites");
    for (int c = 0; c < 4; ++c) e.debutClasse[c] = uint16_t(classes[c]);

    e.tao = int16_t(mmTravail('a', 0, uint16_t(e.pagesTotal * 2)));
    if (e.tao == 0) return echecInit(15, "mm1init");
    for (uint16_t p = 0; p < e.pagesTotal; ++p) mmTAOEcrire(p, kMmPageLibre);
    for (int n = 0; n < kMmObjets; ++n) e.etat[n] = kMmPageLibre;

    const char* rep = repertoire != nullptr ? repertoire : "";
    size_t longueur = CHNLONGUEUR(rep);
    bool separateur = longueur > 0 && rep[longueur - 1] != '\\' && rep[longueur - 1] != ':';
    if (longueur + (separateur ? 1 : 0) + 6 > kMmNomMax)
        return echecInit(10, "mm1init, creation MM.TMP");
    CHNCOPIERBORNE(e.nomFichier, rep);
    if (separateur) CHNAJOUTERBORNE(e.nomFichier, sizeof e.nomFichier, "\\");
    CHNAJOUTERBORNE(e.nomFichier, sizeof e.nomFichier, "MM.TMP");
    e.fichier = mmFichierOuvrir(e.nomFichier);
    if (e.fichier < 0) return echecInit(10, "mm1init, creation MM.TMP");

    e.hauteFichier = 0;
    e.initialise = true;
    e.bloque = false;
    return 1;
}

void mm1fin() {
    MmEtat& e = MMETAT();
    libererBlocs();
    mmFichierFermer(e.fichier);
    e.fichier = -1;
    e.hauteFichier = 0;
    e.initialise = false;
}

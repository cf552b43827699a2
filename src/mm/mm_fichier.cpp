// The swap file MM.TMP: created for this MM alone and locked while it lives, and the page
// transfers between working memory and secondary memory (the RAM page block, then the file).
#include <algorithm>
#include <cstring>

#include "mm/mm_interne.h"
#include "platform/plat_files.h"

namespace {

// For each file page, one past its last non-zero byte as it was written (0: all zeros). Nobody
// but this MM writes to its swap file, but it may be cut behind the MM's back: from the cut on it
// reads as zeros (a short read, or the hole that a later write past the new end leaves). A page
// whose last non-zero byte reads back as zero has lost bytes; one where it reads back non-zero
// has lost none, since everything after that byte was zero already.
uint16_t finNonNul[kMmPagesMax];

// One past the last non-zero byte of the first 'longueur' bytes of a page (the rest is zeros).
uint16_t dernierNonNul(const uint8_t* page, uint32_t longueur) {
    uint32_t i = longueur;
    // 32 bytes at a time while they are all zero (a page of zeros is common: new objects), then
    // byte by byte.
    for (; i >= 32; i -= 32) {
        // Four separate word loads: one copy of the 32 bytes into an array would be read back in
        // halves of what was stored, which the processor cannot forward.
        uint64_t a, b, c, d;
        std::memcpy(&a, page + i - 32, 8);
        std::memcpy(&b, page + i - 24, 8);
        std::memcpy(&c, page + i - 16, 8);
        std::memcpy(&d, page + i - 8, 8);
        if ((a | b | c | d) != 0) break;
    }
    while (i > 0 && page[i - 1] == 0) --i;
    return uint16_t(i);
}

bool prendre(int handle) {
    int erreur = 0;
    return plat::fileIsRegular(handle) && plat::fileLock(handle, &erreur);
}

// An MM.TMP that is already there is either left over from an abnormal end or the live file of
// another running copy. A link is never a live swap file (those are created without following
// links): the link itself is deleted, whether its target exists or not. A regular file is
// replaced only when nobody holds it. Either way the name is deleted and a fresh file created:
// the old bytes and whatever a link points at stay untouched.
bool remplacerAncien(const char* nom) {
    int erreur = 0;
    if (plat::fileIsLink(nom)) return plat::fileDelete(nom, &erreur);
    int ancien = plat::fileOpen(nom, plat::OpenMode::ReadWrite, &erreur);
    if (ancien < 0) return false;
    bool libre = prendre(ancien);
    plat::fileClose(ancien);
    return libre && plat::fileDelete(nom, &erreur);
}

// Every transfer names its place in the file: a failure that the disk error handler chose to
// ignore reports success without moving through the file, so a remembered position could not be
// trusted.
int64_t position(uint16_t pageFichier) { return int64_t(pageFichier) * kMmPage; }

// 'nombre' bytes from the start of a file page, then zeros up to 'longueur' bytes.
bool ecrire(uint16_t pageFichier, const uint8_t* octets, uint32_t nombre, uint32_t longueur) {
    int erreur = 0;
    return plat::fileWriteAtPadded(MMETAT().fichier, octets, nombre, longueur,
                                   position(pageFichier), &erreur) == long(longueur);
}

// True when the 'longueur' bytes from 'octets' lie in the used part of working memory: the
// object's own bytes and the blocks behind it, all of them bytes the MM has set.
bool dansLeTas(const uint8_t* octets, uint32_t longueur) {
    const MmEtat& e = MMETAT();
    const uintptr_t debut = reinterpret_cast<uintptr_t>(e.travail);
    const uintptr_t ici = reinterpret_cast<uintptr_t>(octets);
    return e.travail != nullptr && ici >= debut && ici - debut + longueur <= e.utilise;
}

// The pages of an object in one write: its 'nombre' bytes, then up to the end of its last page
// what follows them in working memory when that is still the used heap (the next block, which no
// read brings back, as the reserve written ahead), else zeros. A single buffer is the cheaper
// system call, and most objects have another behind them.
int ecrirePages(uint16_t pageFichier, const uint8_t* octets, uint16_t nombre) {
    const uint32_t longueur = uint32_t(mmPagesPour(nombre)) * kMmPage;
    if (!ecrire(pageFichier, octets, dansLeTas(octets, longueur) ? longueur : nombre, longueur))
        return 1;
    for (uint32_t k = 0; k * kMmPage < nombre; ++k) {
        const uint32_t debut = k * kMmPage;
        finNonNul[pageFichier + k] =
            dernierNonNul(octets + debut, std::min<uint32_t>(kMmPage, uint32_t(nombre) - debut));
    }
    return 0;
}

bool lire(uint16_t pageFichier, uint8_t* octets, uint32_t longueur) {
    int erreur = 0;
    // Every page below the high-water mark lies inside the file, so a short read means that the
    // file was cut behind the MM's back; so does a page whose last non-zero byte came back zero.
    if (plat::fileReadAt(MMETAT().fichier, octets, longueur, position(pageFichier), &erreur) !=
        long(longueur))
        return false;
    for (uint32_t k = 0; k * kMmPage < longueur; ++k) {
        uint32_t fin = finNonNul[pageFichier + k];
        if (fin > 0 && k * kMmPage + fin <= longueur && octets[k * kMmPage + fin - 1] == 0)
            return false;
    }
    return true;
}

} // namespace

int mmFichierOuvrir(const char* nom) {
    int erreur = 0;
    int handle = plat::fileCreateExclusive(nom, &erreur);
    if (handle < 0) {
        if (!remplacerAncien(nom)) return -1;
        handle = plat::fileCreateExclusive(nom, &erreur);
        if (handle < 0) return -1;
    }
    if (!prendre(handle)) {
        plat::fileClose(handle);
        return -1;
    }
    return handle;
}

void mmFichierFermer(int handle) {
    if (handle < 0) return;
    int erreur = 0;
    // Deleted while still locked, so that no other copy can take the name in between, and by the
    // path it was created under, whatever the current directory is now.
    plat::fileDeleteOpen(handle, &erreur);
    plat::fileClose(handle);
}

int mmTransfert(MmSens sens, uint8_t* adresse, uint16_t page, uint16_t nombre) {
    MmEtat& e = MMETAT();
    uint16_t pages = mmPagesPour(nombre);
    if (nombre == 0 || uint32_t(page) + pages > e.pagesTotal) return 1;
    if (page < e.pagesRam) {
        if (page + pages > e.pagesRam) return 1;
        uint8_t* p = e.ram + size_t(page) * kMmPage;
        if (sens == MmSens::VersPage)
            std::memcpy(p, adresse, nombre);
        else
            std::memcpy(adresse, p, nombre);
        return 0;
    }
    uint16_t premiere = uint16_t(page - e.pagesRam);
    if (sens == MmSens::DepuisPage) return lire(premiere, adresse, nombre) ? 0 : 1;
    // The file grows ten pages at a time: a page at or above the mark first reserves itself and
    // the nine pages after it, unless this write reaches that far anyway.
    uint16_t derniere = uint16_t(premiere + pages - 1);
    for (uint16_t p = std::max(premiere, e.hauteFichier); p <= derniere; ++p) {
        if (p < e.hauteFichier) continue;
        if (p + 9 > derniere && !ecrire(uint16_t(p + 9), nullptr, 0, kMmPage)) return 1;
        e.hauteFichier = uint16_t(p + 10);
    }
    // Pages are written whole.
    return ecrirePages(premiere, adresse, nombre);
}

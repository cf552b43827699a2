// The swap file MM.TMP: created for this MM alone and locked while it lives, and the page
// transfers between working memory and secondary memory (the RAM page block, then the file).
#include <cstring>

#include "mm/mm_interne.h"
#include "platform/plat_files.h"

namespace {

bool prendre(int handle) {
    int erreur = 0;
    return plat::fileIsRegular(handle) && plat::fileLock(handle, &erreur);
}

// An MM.TMP that is already there is either left over from an abnormal end or the live file of
// another running copy. Only a regular file that nobody holds is replaced, and it is replaced by
// deleting its name (a link is deleted, never followed) and creating a fresh file: its bytes and
// whatever a link points at stay untouched.
bool remplacerAncien(const char* nom) {
    int erreur = 0;
    int ancien = plat::fileOpen(nom, plat::OpenMode::ReadWrite, &erreur);
    if (ancien < 0) return false;
    bool libre = prendre(ancien);
    plat::fileClose(ancien);
    return libre && plat::fileDelete(nom, &erreur);
}

bool aPosition(int handle, uint16_t pageFichier) {
    int erreur = 0;
    return plat::fileSeek(handle, int64_t(pageFichier) * kMmPage, &erreur) >= 0;
}

bool ecrirePage(int handle, uint16_t pageFichier, const uint8_t* page) {
    int erreur = 0;
    return aPosition(handle, pageFichier) &&
           plat::fileWrite(handle, page, kMmPage, &erreur) == long(kMmPage);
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

void mmFichierFermer(int handle, const char* nom) {
    if (handle < 0) return;
    int erreur = 0;
    // Deleted while still locked, so that no other copy can take the name in between.
    plat::fileDelete(nom, &erreur);
    plat::fileClose(handle);
}

int mmTransfert(MmSens sens, uint8_t* adresse, uint16_t page, uint16_t nombre) {
    MmEtat& e = MMETAT();
    if (nombre == 0 || nombre > kMmPage || page >= e.pagesTotal) return 1;
    if (page < e.pagesRam) {
        uint8_t* p = e.ram + size_t(page) * kMmPage;
        if (sens == MmSens::VersPage)
            std::memcpy(p, adresse, nombre);
        else
            std::memcpy(adresse, p, nombre);
        return 0;
    }
    uint16_t pageFichier = uint16_t(page - e.pagesRam);
    if (sens == MmSens::DepuisPage) {
        // Every page below the high-water mark lies inside the file, so a short read means that
        // the file was cut behind the MM's back.
        int erreur = 0;
        return aPosition(e.fichier, pageFichier) &&
                       plat::fileRead(e.fichier, adresse, nombre, &erreur) == long(nombre)
                   ? 0
                   : 1;
    }
    static const uint8_t vide[kMmPage] = {};
    if (pageFichier >= e.hauteFichier) {
        if (!ecrirePage(e.fichier, uint16_t(pageFichier + 9), vide)) return 1;
        e.hauteFichier = uint16_t(pageFichier + 10);
    }
    if (nombre == kMmPage) return ecrirePage(e.fichier, pageFichier, adresse) ? 0 : 1;
    // The last page of an object: written whole, without reading past the object's bytes.
    uint8_t tampon[kMmPage] = {};
    std::memcpy(tampon, adresse, nombre);
    return ecrirePage(e.fichier, pageFichier, tampon) ? 0 : 1;
}

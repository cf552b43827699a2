// DOS files with 1-based positions and the file error code of the last failed operation.
#include "base/base.h"

#include "platform/plat_files.h"

#include <string>

namespace {

int16_t codeErreur = 0;

int16_t echec(int16_t code) {
    codeErreur = code;
    return code;
}

int16_t creer(const char* nom) {
    int erreur = 0;
    int handle = plat::fileCreate(nom, &erreur);
    if (handle < 0) {
        codeErreur = 10;
        return -1;
    }
    return static_cast<int16_t>(handle);
}

} // namespace

int16_t FICCODEERREUR() { return codeErreur; }
void FICCODEERREURPOSER(int16_t code) { codeErreur = code; }

int16_t FICOUVRIR(const char* nom, int16_t mode, int16_t creerSiAbsent, int16_t creerToujours) {
    if (mode == 1 && creerToujours) return creer(nom);
    int erreur = 0;
    int handle =
        plat::fileOpen(nom, mode == 1 ? plat::OpenMode::ReadWrite : plat::OpenMode::Read, &erreur);
    if (handle >= 0) return static_cast<int16_t>(handle);
    if (erreur != plat::kDosFileNotFound) {
        codeErreur = 11;
        return -1;
    }
    if (mode == 0 || !creerSiAbsent) {
        codeErreur = 9;
        return -1;
    }
    return creer(nom);
}

int16_t FICFERMER(int16_t handle) {
    if (handle == -1) {
        codeErreur = 9;
        return 0;
    }
    return plat::fileClose(handle) ? 1 : 0;
}

int32_t FICTAILLE(int16_t handle) {
    if (handle == -1) {
        codeErreur = 9;
        return -1;
    }
    int erreur = 0;
    int64_t fin = plat::fileSeekEnd(handle, &erreur);
    if (fin < 0 || fin > INT32_MAX) return -1;
    return static_cast<int32_t>(fin);
}

int16_t FICECRIRE(int16_t handle, int32_t position, uint16_t nombre, const void* tampon) {
    if (handle == -1) return echec(9);
    // Position 1 is the first byte; a position before it cannot be written.
    if (position < 1) return echec(7);
    int erreur = 0;
    if (plat::fileSeek(handle, static_cast<int64_t>(position) - 1, &erreur) < 0) return echec(7);
    if (plat::fileWrite(handle, tampon, nombre, &erreur) < 0) return echec(7);
    return 0;
}

int16_t FICLIRE(int16_t handle, int32_t position, uint16_t nombre, void* tampon) {
    if (handle == -1) return echec(9);
    int erreur = 0;
    // DOS takes the offset as an unsigned 32-bit number: a position before the first byte lands
    // far beyond the end, where the read finds nothing. A refused positioning fails the read: read
    // on from wherever the file was, it would report bytes that were never asked for.
    uint32_t decalage = static_cast<uint32_t>(position) - 1u;
    if (plat::fileSeek(handle, static_cast<int64_t>(decalage), &erreur) < 0) return echec(8);
    if (plat::fileRead(handle, tampon, nombre, &erreur) < 0) return echec(8);
    return 0;
}

int16_t FICSUPPRIMER(const char* nom) {
    int erreur = 0;
    if (!plat::fileDelete(nom, &erreur)) return echec(11);
    return 0;
}

int32_t FICTAILLENOM(const char* nom) {
    int16_t handle = FICOUVRIR(nom, 0, 0, 0);
    if (handle == -1) return -1;
    int32_t taille = FICTAILLE(handle);
    FICFERMER(handle);
    return taille;
}

uint16_t FICCHARGER(const char* nom, void* tampon, uint16_t maximum) {
    int16_t handle = FICOUVRIR(nom, 0, 0, 0);
    if (handle == -1) return 0;
    int32_t taille = FICTAILLE(handle);
    uint16_t nombre = 0;
    if (taille > 0) {
        nombre = taille > maximum ? maximum : static_cast<uint16_t>(taille);
        if (FICLIRE(handle, 1, nombre, tampon) != 0) nombre = 0;
    }
    FICFERMER(handle);
    return nombre;
}

FicRecherche::FicRecherche() { plat::nameSearchBegin(); }
FicRecherche::~FicRecherche() { plat::nameSearchEnd(); }

int16_t FICRECHERCHER(const char* nom, FicSonde sonde, char* trouve, size_t room,
                      int32_t* taille) {
    static constexpr const char* kPrefixes[] = {"", "VEK3\\", "\\VEK3\\", "C:\\VEK3\\"};
    // The candidates look in the same folders (the current one, its VEK3, the root): read once.
    FicRecherche recherche;
    for (const char* prefixe : kPrefixes) {
        std::string candidat = std::string(prefixe) + nom;
        // A candidate that does not fit in the answer's room is not usable: it is skipped rather
        // than answered as a cut name.
        if (candidat.size() + 1 > room) continue;
        bool repond = false;
        if (sonde == FicSonde::Ouvrir) {
            int16_t handle = FICOUVRIR(candidat.c_str(), 0, 0, 0);
            if (handle != -1) {
                FICFERMER(handle);
                repond = true;
            }
        } else {
            const int32_t trouvee = FICTAILLENOM(candidat.c_str());
            repond = trouvee >= 0;
            if (repond && taille != nullptr) *taille = trouvee;
        }
        if (repond) {
            CHNCOPIERBORNE(trouve, room, candidat.c_str());
            return 1;
        }
    }
    return 0;
}

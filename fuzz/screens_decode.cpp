// Fuzz target: arbitrary bytes as a screen. The check made at open, then, for screens it accepts,
// everything that walks and decodes records: walking both ways, searches by name, key and cell,
// the current field, list rows and field formats. Nothing may read or write outside the screen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "screens/formats.h"
#include "screens/objects.h"
#include "screens/records.h"

namespace {

bool demarrer() {
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    mmopt(1);
    return MMINI(int16_t(uint16_t(60000)), 64, 0, 0, 0, 0, 0, "") == 1;
}

// Walks an accepted screen held in the MM.
void parcourir(int16_t ecran) {
    ChaCriteres tous;
    ChaCriteres nom;
    nom.interactifs = 1;
    nom.nom = "OK";
    nom.etatMax = 2;
    ChaCriteres cellule;
    cellule.interactifs = 1;
    cellule.etatMax = 1;
    cellule.colonne = 3;
    cellule.ligne = 2;

    int16_t dernier = CHADERNIER(ecran);
    CHACHERCHER(ecran, 0, nom);
    CHACHERCHERARR(ecran, dernier, cellule);
    CHATYPE(ecran, kChaFenetre);
    for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
        CHAPRECEDENT(ecran, p);
        const uint8_t* r = CHAADRESSE(ecran, p);
        if (!r) break;
        CHATEST(r, tous);
        CHALIRE(r);
        uint8_t type = chaObjet.type;
        if (type == kChaSaisie && chaObjet.tailleTexte > 0) {
            // What the opening of a screen does to every entry field.
            std::vector<char> contenu(size_t(chaObjet.largeur) + 1 + 1, 0);
            std::memcpy(contenu.data(), r + chaObjet.offTexte, chaObjet.tailleTexte);
            contenu[chaObjet.tailleTexte] = 0;
            uint8_t format[4];
            std::memcpy(format, chaObjet.format, 4);
            if (format[0] == 'D' || format[0] == 'N' || format[0] == 'T') {
                CHAFMTAFF(contenu.data(), format, chaObjet.largeur);
                CHAECRIRETEXTE(ecran, p, chaObjet.offTexte, chaObjet.tailleTexte, contenu.data());
                CHAFMTAPP(contenu.data(), format, chaObjet.largeur);
            }
        }
        if (type == kChaListe) {
            char ligne[600];
            CHAECRLIGNE(ecran, p, 0, "LIGNE 0 LIGNE 0 LIGNE 0");
            CHACOULIGNE(ecran, p, 1, 3);
            CHADEFILER(ecran, p, -1);
            CHADEFILER(ecran, p, 1);
            CHALIRELIGNE(ecran, p, 1, ligne);
            // One content object at a time, as the swap memory of this run is small.
            CHALIRE(CHAADRESSE(ecran, p));
            if (chaObjet.contenu > 0) {
                mmlib(chaObjet.contenu);
                CHAECRIREMOT(ecran, p, chaObjet.offContenu, 0xFFFF);
            }
        }
        if (type != kChaListe && type != kChaPave) CHAMPFIXER(ecran, p);
        CHAMPCOURANT(ecran);
    }
}

// Inputs starting with 'R' describe records instead of bytes: type letter, body length n, n
// body bytes, and so on; lengths and trailers are filled in, so that most inputs can be walked
// and the decoding of every type's fields is reached quickly.
std::vector<uint8_t> construire(const uint8_t* data, size_t size) {
    std::vector<uint8_t> ecran;
    size_t i = 1;
    while (i + 2 <= size) {
        uint8_t type = data[i];
        size_t n = data[i + 1];
        i += 2;
        if (n > size - i) n = size - i;
        uint16_t longueur = static_cast<uint16_t>(n + 5);
        ecran.push_back(type);
        ecran.push_back(uint8_t(longueur));
        ecran.push_back(uint8_t(longueur >> 8));
        ecran.insert(ecran.end(), data + i, data + i + n);
        ecran.push_back(uint8_t(longueur));
        ecran.push_back(uint8_t(longueur >> 8));
        i += n;
    }
    return ecran;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* entree, size_t taille) {
    static bool pret = demarrer();
    std::vector<uint8_t> construit;
    const uint8_t* data = entree;
    size_t size = taille;
    if (taille > 0 && entree[0] == 'R') {
        construit = construire(entree, taille);
        data = construit.data();
        size = construit.size();
    }
    if (!pret || size >= 40000) return 0;

    // The check and the decoder on an exact copy, so that any read past it is caught.
    auto copie = std::make_unique<uint8_t[]>(size ? size : 1);
    if (size) std::memcpy(copie.get(), data, size);
    for (size_t p = 0; p < size; p += 7) {
        chaObjet.nom[0] = 0; // as a search presets it
        CHALIREBORNE(copie.get() + p, size - p);
        // The name check of the searches reads the name exactly as the decoder does.
        if (!CHANOMEGAL(copie.get() + p, size - p, chaObjet.nom)) __builtin_trap();
    }
    if (!CHAVALIDER(copie.get(), size)) return 0;
    CHAINITECRAN(copie.get(), size);

    mmdebut();
    int16_t ecran = mmcre(static_cast<uint16_t>(size), 1);
    if (ecran != 0) {
        std::memcpy(mmAdresses[ecran], copie.get(), size);
        parcourir(ecran);
        // Every write went through recorded offsets: the screen can still be walked.
        if (!CHAVALIDER(mmAdresses[ecran], mmtai(ecran))) __builtin_trap();
        mmlib(ecran);
    }
    mmfin();
    return 0;
}

// Fuzz target: drawing pictures and zones whose .PMP file is the input. The first 8 bytes place
// the picture (column, row, width, height, zone or picture, driver); the rest is the bitmap file.
// A checking driver entry stands in for the video driver: every bitmap row it is handed must lie
// inside the bitmap's MM object, and every drawing call inside the screen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "screens/records.h"
#include "screens/screens.h"

namespace {

std::string gDossier; // where the input is written as IMAGE.PMP
int16_t gObjet = 0;   // the bitmap object being drawn (its address may move between calls)

void verifier(bool condition, const char* quoi) {
    if (!condition) {
        std::fprintf(stderr, "screens_bitmap: %s\n", quoi);
        std::abort();
    }
}

void entree(uint16_t lettre, const uint16_t* mots, uint16_t nombre) {
    const char l = char(lettre & 0xFF);
    if (l == 'b') {
        verifier(nombre >= 9, "short bitmap call");
        uintptr_t p = 0;
        for (int i = 3; i >= 0; i--) p = (p << 16) | mots[i];
        const uint8_t* source = reinterpret_cast<const uint8_t*>(p);
        const int16_t y = int16_t(mots[4]), x = int16_t(mots[5]), w = int16_t(mots[6]);
        const int16_t longueur = int16_t(mots[7]), plans = int16_t(mots[8]);
        verifier(y >= 0 && y < affEtat.hauteur && x >= 0 && w >= 0 &&
                     (x + w) * 8 <= affEtat.largeur,
                 "bitmap row outside the screen");
        const uint8_t* fin = source + (plans ? 3 * longueur + w : w);
        const uint8_t* debut =
            gObjet > 0 ? static_cast<const uint8_t*>(mmAdresses[gObjet]) : nullptr;
        verifier(debut && source >= debut && fin <= debut + mmtai(gObjet),
                 "bitmap row outside its object");
    } else if (l == 'r') {
        const int16_t y = int16_t(mots[1]), x = int16_t(mots[2]), h = int16_t(mots[3]),
                      w = int16_t(mots[4]);
        verifier(y >= 0 && h >= 0 && y + h <= affEtat.hauteur && x >= 0 && w >= 0 &&
                     (x + w) * 8 <= affEtat.largeur,
                 "block outside the screen");
    } else if (l == 'l') {
        for (int i = 1; i <= 4; i += 2)
            verifier(int16_t(mots[i]) >= 0 && int16_t(mots[i]) < affEtat.largeur &&
                         int16_t(mots[i + 1]) >= 0 && int16_t(mots[i + 1]) < affEtat.hauteur,
                     "line outside the screen");
    }
}

void pilote(int16_t indice) {
    const AffPiloteLigne& p = kAffTablePilotes[indice];
    affEtat.charge = 1;
    affEtat.indice = indice;
    std::memcpy(affEtat.nom, p.nom, sizeof affEtat.nom);
    affEtat.colonnes = p.colonnes;
    affEtat.lignes = p.lignes;
    affEtat.hauteurCellule = p.hauteurCellule;
    affEtat.largeur = p.largeur;
    affEtat.hauteur = p.hauteur;
    affEtat.relief = p.relief;
    affEtat.entree = entree;
    AFFZONEECRAN();
}

void mot(std::string& s, size_t i, uint16_t v) {
    s[i] = char(v & 0xFF);
    s[i + 1] = char(v >> 8);
}

// One record: type, length, position, then the fields, then the trailer.
std::string enregistrement(char type, int16_t c, int16_t r, int16_t w, int16_t h,
                           const std::string& champs) {
    std::string s(11, '\0');
    s[0] = type;
    mot(s, 3, uint16_t(c));
    mot(s, 5, uint16_t(r));
    mot(s, 7, uint16_t(w));
    mot(s, 9, uint16_t(h));
    s += champs;
    s += std::string(2, '\0');
    mot(s, 1, uint16_t(s.size()));
    mot(s, s.size() - 2, uint16_t(s.size()));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The bitmap file goes to a folder of its own, which becomes the default directory of the
    // screen module (as a DOS name on the current drive); the current directory is left alone.
    char modele[] = "/tmp/vek_fuzz_bitmap_XXXXXX";
    if (!mkdtemp(modele)) std::abort();
    gDossier = modele;
    std::atexit([] {
        std::remove((gDossier + "/IMAGE.PMP").c_str());
        rmdir(gDossier.c_str());
    });
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    if (MMINI(60000, 64, 0, 0, 0, 0, 0, "") != 1) std::abort();
    pilote(kAffEga);
    if (ECRINIT() != 1) std::abort();
    std::string dos = gDossier;
    for (char& c : dos)
        if (c == '/') c = '\\';
    ECRREPERTOIRE(dos.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    if (taille < 8 || taille > 8 + 40000) return 0;
    const int16_t colonne = int8_t(donnees[0]), ligne = int8_t(donnees[1]);
    const int16_t largeur = int8_t(donnees[2]), hauteur = int8_t(donnees[3]);
    const bool zone = donnees[4] & 1;
    pilote(int16_t(kAffCga + donnees[5] % 6));

    FILE* f = std::fopen((gDossier + "/IMAGE.PMP").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(donnees + 8, 1, taille - 8, f);
    std::fclose(f);

    std::string nom = "IMAGE";
    nom.resize(9, '\0');
    std::string fenetre = enregistrement('D', 0, 0, 80, 25, std::string("\0\xFF\xFF\0\0", 5));
    std::string objet =
        zone ? enregistrement('Z', colonne, ligne, largeur, hauteur,
                              std::string("Z\0\0\0\0", 5) + nom + std::string(1, char(donnees[6])))
             : enregistrement('M', colonne, ligne, largeur, hauteur,
                              nom + std::string("\0\0Libell\x82\0", 10));
    const std::string ecranOctets = fenetre + objet;

    mmdebut();
    int16_t ecran = mmcre(uint16_t(ecranOctets.size()), 0);
    if (ecran == 0) {
        mmfin();
        return 0;
    }
    std::memcpy(mmAdresses[ecran], ecranOctets.data(), ecranOctets.size());
    mmmodif(ecran);
    ECRBITMAPS(donnees[7] & 1 ? 0 : 1);
    if (ECROUVRIR("", ecran, 0) == 1) {
        ECRCHARGERBMECRAN(ecran);
        // Read the bitmap now so that the checking driver knows its object.
        mmdebut();
        int16_t pixels = ECRLIREPMP("IMAGE");
        if (pixels > 0 && mmuti(pixels)) {
            gObjet = pixels;
            AFFBMOBJET(mmAdresses[pixels], int16_t(affOrigine.gauche + colonne),
                       int16_t(affOrigine.premiere + ligne), largeur, hauteur, mmtai(pixels));
            mmlib(pixels);
        }
        gObjet = 0;
        mmfin();
        // The picture through the bitmap directory: its object is the directory's.
        mmdebut();
        if (mmuti(ECRREPBMOBJET()) && ECRNOMBREBM() > 0) {
            int16_t lu = ECRLIREPMP("IMAGE");
            ECRENTREEBM(0)->objet = lu;
            mmmodif(ECRREPBMOBJET());
            gObjet = lu;
        }
        mmfin();
        ECRAFFFENETRE(ecran, 1, 0);
        ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
        gObjet = 0;
        ECRLIBERER(ecran);
        ECRDEPILER();
        ECRSOMMET();
        ECRZONESOMMET();
    }
    mmlib(ecran);
    mmfin();
    return 0;
}

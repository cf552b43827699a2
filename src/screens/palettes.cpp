// Palettes: the first 32 bytes of NAME.PAL replace the colour table (and, on the EGA class, the
// relief flag); the whole screen is then redrawn in the new colours.
#include "screens/palettes.h"

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/redraw.h"

int16_t PALCHARGER(const char* nom) {
    const uint16_t taille = static_cast<uint16_t>(AFFPALTAILLE());
    mmdebut();
    int16_t objet = mmcre(taille, 0);
    if (objet == 0) {
        mmfin();
        return 13;
    }
    char fichier[64];
    CHNCOPIERBORNE(fichier, (nom && nom[0]) ? nom : affEtat.nom);
    // The extension is always added; the name is cut so that it still fits.
    fichier[sizeof fichier - 5] = 0;
    CHNAJOUTERBORNE(fichier, sizeof fichier, ".PAL");

    static const char* const kPrefixes[] = {"", "VEK3\\", "\\VEK3\\", "C:\\VEK3\\"};
    bool lu = false;
    FicRecherche recherche;
    for (const char* prefixe : kPrefixes) {
        char essai[96];
        CHNCOPIERBORNE(essai, prefixe);
        CHNAJOUTERBORNE(essai, sizeof essai, fichier);
        if (FICCHARGER(essai, mmAdresses[objet], taille) == taille) {
            lu = true;
            break;
        }
    }
    if (!lu) {
        mmlib(objet);
        mmfin();
        return 2;
    }
    AFFPALETTE(static_cast<const uint8_t*>(mmAdresses[objet]));
    mmlib(objet);
    mmfin();
    ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
    return 0;
}

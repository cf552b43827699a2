// Bitmaps: default directory and file name completion, reading .PMP files, the directory of
// bitmap names in use (one MM object per bitmap, shared by all its users) and picture drawing.
#include "screens/bitmaps.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/records.h"
#include "screens/windows.h"

namespace {

char repertoire[kEcrRepertoire] = {};
uint8_t bitmapsActif = 1;
int16_t repObjet = 0; // the directory object, created by ECRINIT
int16_t repNombre = 0;

bool contient(const char* texte, char c) { return std::strchr(texte, c) != nullptr; }

// Unloads the driver so that the message shows on the text screen, shows it and stops.
[[noreturn]] void arret(const char* message) {
    AFFFIN();
    MSGATTENTE(message);
    ARRETFATAL(100);
}

// The directory's bytes; the directory must have been made usable in the current level.
uint8_t* repOctets() { return static_cast<uint8_t*>(mmAdresses[repObjet]); }

bool repUtilisable() { return repObjet > 0 && mmuti(repObjet) && mmAdresses[repObjet]; }

} // namespace

PmpGeometrie PMPGEOMETRIE(const void* objet, uint32_t taille) {
    PmpGeometrie g;
    if (!objet || taille < sizeof(PmpEntete)) return g;
    PmpEntete e;
    std::memcpy(&e, objet, sizeof e);
    g.octetsLigne = e.octetsLigne;
    g.planaire = e.plans != 1;
    g.pas = static_cast<uint32_t>(e.octetsLigne) * (g.planaire ? 4 : 1);
    if (g.pas == 0) return g;
    uint32_t lignes = (taille - sizeof(PmpEntete)) / g.pas;
    g.hauteur = static_cast<uint16_t>(lignes < e.hauteur ? lignes : e.hauteur);
    return g;
}

void ECRREPERTOIRE(const char* texte) {
    CHNCOPIERBORNE(repertoire, texte ? texte : "");
    repertoire[63] = 0;
    size_t n = std::strlen(repertoire);
    if (n > 0 && repertoire[n - 1] != '\\' && repertoire[n - 1] != ':')
        CHNAJOUTERBORNE(repertoire, sizeof repertoire, "\\");
}

const char* ECRREPERTOIREDEFAUT() { return repertoire; }

void ECRNOMFICHIER(char* nom, size_t room, const char* extension, int16_t avecRepertoire) {
    if (!nom || room == 0) return;
    // Room for the longest completion of a name of any room up to that of the file search.
    char resultat[4 * kEcrNomFichier + 64] = {};
    if (avecRepertoire && !contient(nom, '\\') && !contient(nom, ':'))
        CHNCOPIERBORNE(resultat, repertoire);
    CHNAJOUTERBORNE(resultat, sizeof resultat, nom);
    if (!contient(nom, '.')) CHNAJOUTERBORNE(resultat, sizeof resultat, extension);
    CHNCOPIERBORNE(nom, room, resultat);
}

int32_t ECRCHERCHERFICHIER(const char* nom, const char* extension, char* trouve, size_t room) {
    FicRecherche recherche;
    // Completed with room to spare: a name that does not fit the kernel's 80 characters is not
    // looked for at all, since a cut name could name another file.
    char fichier[4 * kEcrNomFichier] = {};
    CHNCOPIERBORNE(fichier, nom);
    ECRNOMFICHIER(fichier, extension, 1);
    char seul[4 * kEcrNomFichier] = {};
    CHNCOPIERBORNE(seul, nom);
    ECRNOMFICHIER(seul, extension, 0);
    // Without a default directory before it, the name is the name alone, which the search below
    // tries first: it is not probed twice.
    int32_t taille = -1;
    if (std::strcmp(fichier, seul) != 0 && CHNLONGUEUR(fichier) < kEcrNomFichier)
        taille = FICTAILLENOM(fichier);
    if (taille == -1) {
        // Then the name alone and the kernel's folders.
        char candidat[kEcrNomFichier];
        if (!FICRECHERCHER(seul, FicSonde::TailleNom, candidat, sizeof candidat, &taille))
            return -1;
        CHNCOPIERBORNE(fichier, candidat);
    }
    CHNCOPIERBORNE(trouve, room, fichier);
    return taille;
}

int16_t ECRLIREPMP(const char* nom) {
    char fichier[kEcrNomFichier] = {};
    int32_t taille = ECRCHERCHERFICHIER(nom, ".PMP", fichier, sizeof fichier);
    if (taille <= 0 || taille > kPmpTailleMax) return 0;
    int16_t objet = mmcre(static_cast<uint16_t>(taille), 1);
    if (objet == 0) return 0;
    // A read that fails or comes short (the file shrank meanwhile) is no bitmap: the picture
    // then shows its label, as for a missing file.
    if (FICCHARGER(fichier, mmAdresses[objet], static_cast<uint16_t>(taille)) != taille) {
        mmlib(objet);
        return 0;
    }
    mmmodif(objet);
    mmcons(objet, 1);
    return objet;
}

int16_t ECRREPBMOBJET() { return repObjet; }
void ECRREPBMPOSER(int16_t objet) {
    repObjet = objet;
    repNombre = 0;
}
int16_t ECRNOMBREBM() { return repNombre; }
void ECRBITMAPS(uint8_t drapeau) { bitmapsActif = drapeau; }
uint8_t ECRBITMAPSACTIF() { return bitmapsActif; }

EcrEntreeBM* ECRENTREEBM(int16_t index) {
    return reinterpret_cast<EcrEntreeBM*>(repOctets() + 13 * index);
}

int16_t ECRCHERCHEBM(const char* nom, int16_t* objet) {
    for (int16_t i = 0; i < repNombre; i++) {
        EcrEntreeBM* e = ECRENTREEBM(i);
        if (std::strncmp(e->nom, nom, 8) == 0) {
            if (objet) *objet = e->objet;
            return i;
        }
    }
    return -1;
}

int16_t ECRCOMPTEBM(int16_t index, int16_t changement) {
    EcrEntreeBM* e = ECRENTREEBM(index);
    e->usage = static_cast<int16_t>(e->usage + changement);
    mmmodif(repObjet);
    return e->usage;
}

int16_t ECRINSREPBM(const char* nom, int16_t objet) {
    if (repNombre >= kEcrBitmapsMax) arret("ECRINSREPBM: trop de bitmaps charges");
    if (!mmrea(repObjet, static_cast<uint16_t>((repNombre + 1) * 13)))
        arret("ECRINSREPBM: repertoire des bitmaps sature");
    EcrEntreeBM* e = ECRENTREEBM(repNombre);
    e->objet = objet;
    e->usage = 1;
    std::memset(e->nom, 0, sizeof e->nom);
    CHNCOPIERBORNE(e->nom, nom);
    repNombre++;
    mmmodif(repObjet);
    return repNombre - 1;
}

int16_t ECRSUPREPBM(int16_t index) {
    if (repNombre <= 0 || index < 0 || index >= repNombre)
        arret("ECRSUPREPBM: incoherence interne dans la gestion des bitmaps");
    if (index != repNombre - 1) std::memcpy(ECRENTREEBM(index), ECRENTREEBM(repNombre - 1), 13);
    repNombre--;
    mmrea(repObjet, static_cast<uint16_t>(repNombre > 0 ? repNombre * 13 : 1));
    mmmodif(repObjet);
    return 1;
}

int16_t ECRCHARGERBM(const char* nom) {
    mmdebut();
    if (!repUtilisable()) {
        mmfin();
        MSGATTENTE("Impossible de recuperer le repertoire des bitmaps!");
        return 0;
    }
    int16_t index = ECRCHERCHEBM(nom, nullptr);
    if (index < 0)
        ECRINSREPBM(nom, -1);
    else
        ECRCOMPTEBM(index, 1);
    mmfin();
    return 1;
}

int16_t ECRDECHARGERBM(const char* nom) {
    if (!nom || !nom[0]) return 1;
    mmdebut();
    if (!repUtilisable()) {
        mmfin();
        return 0;
    }
    int16_t objet = 0;
    int16_t index = ECRCHERCHEBM(nom, &objet);
    if (index < 0) {
        mmfin();
        char message[80];
        CHNCOPIERBORNE(message, "ECRDECHARGERBM: le bitmap \"");
        CHNAJOUTERBORNE(message, sizeof message, nom);
        CHNAJOUTERBORNE(message, sizeof message, "\" n'est pas charge");
        arret(message);
    }
    if (ECRCOMPTEBM(index, -1) <= 0) {
        if (objet > 0) mmlib(objet);
        ECRSUPREPBM(index);
    }
    mmfin();
    return 1;
}

void ECRAFFBM(int16_t ecran, int16_t position, uint8_t fond) {
    const uint8_t* enregistrement = CHAADRESSE(ecran, position);
    if (!enregistrement) return;
    CHALIRE(enregistrement);
    const ChaObjet o = chaObjet; // the view is overwritten by later decodes
    const int16_t gauche = static_cast<int16_t>(affOrigine.gauche + o.colonne);
    const int16_t haut = static_cast<int16_t>(affOrigine.premiere + o.ligne);
    if (!AFFVISIBLE(gauche, haut, gauche + o.largeur - 1, haut + o.hauteur - 1)) return;

    mmdebut();
    int16_t objet = 0;
    if (o.bitmap[0]) {
        if (!repUtilisable()) {
            mmfin();
            MSGATTENTE("Impossible de recuperer le repertoire des bitmaps!");
            return;
        }
        int16_t index = ECRCHERCHEBM(o.bitmap, nullptr);
        if (index < 0) {
            mmfin();
            char message[80];
            CHNCOPIERBORNE(message, "ECRAFFBM: le bitmap ");
            CHNAJOUTERBORNE(message, sizeof message, o.bitmap);
            CHNAJOUTERBORNE(message, sizeof message, " n'est pas charge");
            arret(message);
        }
        if (bitmapsActif) {
            bool repertoire = true;
            if (ECRENTREEBM(index)->objet == -1) {
                mmdebut();
                int16_t lu = ECRLIREPMP(o.bitmap);
                mmfin();
                // Reading may have moved the directory out and back: make it usable again. A
                // blocked MM may have left it out, and then no bitmap is shown.
                repertoire = repUtilisable();
                if (repertoire) {
                    ECRENTREEBM(index)->objet = lu;
                    mmmodif(repObjet);
                }
            }
            objet = repertoire ? ECRENTREEBM(index)->objet : 0;
        }
        mmsto(repObjet);
    }
    bool dessine = false;
    if (objet > 0 && mmuti(objet) && mmAdresses[objet]) {
        AFFBMOBJET(mmAdresses[objet], gauche, haut, o.largeur, o.hauteur, mmtai(objet));
        dessine = true;
    }
    if (o.type == kChaZone && o.style != 0)
        AFFOBJCADRE(o.colonne, o.ligne, o.derniereColonne, o.derniereLigne, 0, 3, 1, 0);
    if (o.type == kChaImage && !dessine && o.texte[0]) {
        const int16_t n = static_cast<int16_t>(std::strlen(o.texte));
        const int16_t colonne =
            n > o.largeur ? o.colonne : static_cast<int16_t>(o.colonne + (o.largeur - n) / 2);
        AFFOBJTEXTE(colonne, static_cast<int16_t>(o.ligne + o.hauteur / 2), o.largeur, o.couleur,
                    fond, o.style, o.texte);
        AFFOBJCADRE(o.colonne, o.ligne, o.derniereColonne, o.derniereLigne, 0, 3, 1, 0);
    }
    mmfin();
}

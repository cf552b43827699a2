// Screen files and screen display: loading .PG files, opening a screen as a window placed from
// its position in thousandths of the screen, drawing windows in their layers, releasing what a
// screen holds, and the start and end of the screen module.
#include "screens/screenfiles.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/bitmaps.h"
#include "screens/formats.h"
#include "screens/objects.h"
#include "screens/records.h"
#include "screens/windows.h"

namespace {

int16_t icones = 0;

uint8_t octet8(int32_t valeur) {
    return static_cast<uint8_t>(valeur < 0 ? 0 : valeur > 255 ? 255 : valeur);
}

// An icon strip must hold five icons of the cell height, 2 bytes wide; anything else is not used.
bool bandeValide(int16_t objet) {
    if (objet <= 0 || !mmAdresses[objet]) return false;
    PmpGeometrie g = PMPGEOMETRIE(mmAdresses[objet], mmtai(objet));
    return g.octetsLigne == 2 && g.hauteur >= 5 * affEtat.hauteurCellule;
}

} // namespace

int16_t ECRICONES() { return icones; }

int16_t ECRCHARGERPG(const char* nom) {
    char fichier[kEcrNomFichier] = {};
    int32_t taille = ECRCHERCHERFICHIER(nom, ".PG", fichier, sizeof fichier);
    if (taille <= 0 || taille > kPgTailleMax) {
        ECRCODEERREURPOSER(1);
        return 0;
    }
    int16_t ecran = mmcre(static_cast<uint16_t>(taille), 1);
    if (ecran == 0) {
        ECRCODEERREURPOSER(20);
        return 0;
    }
    mmcons(ecran, 1);
    uint16_t lus = FICCHARGER(fichier, mmAdresses[ecran], static_cast<uint16_t>(taille));
    // A file that cannot be read whole, or whose records cannot be walked safely, is not a
    // screen: it is refused like a file of a bad size.
    if (lus != taille || !CHAVALIDER(mmAdresses[ecran], static_cast<size_t>(taille))) {
        mmlib(ecran);
        ECRCODEERREURPOSER(1);
        return 0;
    }
    // A list content object number stored in a file would name whatever MM object has that number
    // now, and releasing the screen would free it: every list starts with none.
    CHAINITECRAN(mmAdresses[ecran], static_cast<size_t>(taille));
    mmmodif(ecran);
    return ecran;
}

void ECRCHARGERBMECRAN(int16_t ecran) {
    for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
        const uint8_t* e = CHAADRESSE(ecran, p);
        if (!e || (e[0] != kChaImage && e[0] != kChaZone)) continue;
        CHALIRE(e);
        if (chaObjet.bitmap[0]) {
            char nom[kChaBitmap];
            CHNCOPIERBORNE(nom, chaObjet.bitmap);
            ECRCHARGERBM(nom);
        }
    }
}

int16_t ECROUVRIR(const char* nom, int16_t ecran, int16_t dessiner) {
    ECRCODEERREURPOSER(0);
    mmdebut();
    const bool charge = ecran == 0;
    if (charge) {
        ecran = ECRCHARGERPG(nom);
        if (ecran == 0) {
            mmfin();
            return 0;
        }
    } else if (!mmuti(ecran) || !mmAdresses[ecran] ||
               !CHAVALIDER(mmAdresses[ecran], mmtai(ecran))) {
        // Not a usable screen: refused like a damaged file, so that no caller takes the 0 left
        // in the screen error code for a success.
        ECRCODEERREURPOSER(1);
        mmfin();
        return 0;
    }
    const int16_t fenetre = CHATYPE(ecran, kChaFenetre);
    if (fenetre == -1) {
        // A screen without a window record cannot become a window.
        ECRCODEERREURPOSER(1);
        if (charge) mmlib(ecran);
        mmfin();
        return 0;
    }
    EcrPile& pile = ECRPILE();
    ECRSOMMET();
    const EcrEntree ancien = pile.sommet;
    if (dessiner) ECRAFFTITRE(ancien.ecran, 0, ancien.fond);

    CHALIRE(CHAADRESSE(ecran, fenetre));
    const int32_t cols = affEtat.colonnes, rows = affEtat.lignes;
    const int32_t W = chaObjet.largeur, H = chaObjet.hauteur;
    int32_t colonne = chaObjet.colonne, ligne = chaObjet.ligne;
    if (charge) {
        colonne = (cols * (colonne + W / 2) + 5) / 1000 - W / 2;
        ligne = (rows * (ligne + H / 2) + 5) / 1000 - H / 2;
        if (colonne + W > cols) colonne = cols - W;
        if (colonne < 0) colonne = 0;
        if (ligne + H > rows) ligne = rows - H;
        if (ligne < 0) ligne = 0;
    }
    EcrEntree entree{};
    entree.ecran = ecran;
    entree.gauche = octet8(colonne);
    entree.droite = octet8(colonne + W - 1);
    entree.titre = entree.haut = octet8(ligne);
    entree.bas = octet8(ligne + H - 1);
    entree.fond = chaObjet.fond;
    if (chaObjet.titre) {
        if (entree.titre > 0) {
            entree.titre--;
        } else {
            entree.haut++;
            entree.bas = octet8(entree.bas + 1);
        }
    }
    uint8_t* enregistrement = CHAADRESSE(ecran, fenetre);
    CHAMOTPOSER(enregistrement + kChaOffColonne, entree.gauche);
    CHAMOTPOSER(enregistrement + kChaOffLigne, entree.haut);
    mmmodif(ecran);

    if (!ECREMPILER(&entree)) {
        ECRSOMMET();
        if (dessiner) ECRAFFTITRE(ancien.ecran, 1, ancien.fond);
        ECRCODEERREURPOSER(12);
        mmlib(ecran);
        mmfin();
        return 0;
    }
    if (charge) {
        ECRCHARGERBMECRAN(ecran);
        for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
            const uint8_t* e = CHAADRESSE(ecran, p);
            if (!e || e[0] != kChaSaisie) continue;
            CHALIRE(e);
            if (chaObjet.offTexte == 0 || chaObjet.tailleTexte == 0) continue;
            char contenu[kChaTexteMax];
            CHNCOPIERBORNE(contenu, chaObjet.texte);
            uint8_t format[4];
            std::memcpy(format, chaObjet.format, sizeof format);
            const uint16_t offset = chaObjet.offTexte, taille = chaObjet.tailleTexte;
            CHAFMTAFF(contenu, format, chaObjet.largeur);
            CHAECRIRETEXTE(ecran, p, offset, taille, contenu);
        }
        mmmodif(ecran);
    }
    ECRSOMMET();
    ECRZONESOMMET();
    if (dessiner) ECRAFFFENETRE(ecran, 1, entree.fond);
    mmfin();
    return 1;
}

void ECRAFFTITRE(int16_t ecran, int16_t actif, uint8_t fond) {
    if (ecran <= 0) return;
    mmdebut();
    if (mmuti(ecran)) {
        int16_t fenetre = CHATYPE(ecran, kChaFenetre);
        const uint8_t* e = fenetre != -1 ? CHAADRESSE(ecran, fenetre) : nullptr;
        if (e) {
            CHALIRE(e);
            if (chaObjet.titre) {
                char titre[kChaTexteMax];
                CHNCOPIERBORNE(titre, chaObjet.texte);
                AFFTITRE(titre, static_cast<uint8_t>(actif != 0), fond);
            }
        }
    }
    mmfin();
}

int16_t ECRAFFFENETRE(int16_t ecran, int16_t actif, uint8_t fond) {
    if (ecran == 0) {
        AFFOBJPAVE(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1, 7);
        return 1;
    }
    mmdebut();
    if (ecran < 0 || !mmuti(ecran) || !mmAdresses[ecran]) {
        mmfin();
        return 0;
    }
    ECRAFFTITRE(ecran, actif, fond);
    for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
        // Drawing may open usage levels that move the screen: its address is taken anew for
        // every record.
        const uint8_t* e = CHAADRESSE(ecran, p);
        if (!e) break;
        if (e[0] == kChaImage || e[0] == kChaZone)
            ECRAFFBM(ecran, p, fond);
        else
            CHAAFF(e, fond);
    }
    mmfin();
    return 1;
}

void ECRLIBERER(int16_t ecran) {
    mmdebut();
    if (ecran > 0 && mmuti(ecran)) {
        for (int16_t p = 0; p != -1; p = CHASUIVANT(ecran, p)) {
            const uint8_t* e = CHAADRESSE(ecran, p);
            if (!e) break;
            if (e[0] == kChaListe) {
                CHALIRE(e);
                if (chaObjet.contenu > 0) {
                    mmlib(chaObjet.contenu);
                    // The number is forgotten so that it is never freed twice.
                    CHAECRIREMOT(ecran, p, chaObjet.offContenu, 0xFFFF);
                }
            } else if (e[0] == kChaImage || e[0] == kChaZone) {
                CHALIRE(e);
                char nom[kChaBitmap];
                CHNCOPIERBORNE(nom, chaObjet.bitmap);
                ECRDECHARGERBM(nom);
            }
        }
    }
    mmfin();
}

int16_t ECRINIT() {
    ECRCODEERREURPOSER(0);
    mmdebut();
    EcrPile& pile = ECRPILE();
    pile = EcrPile{};
    pile.objet = mmcre(kEcrPileTaille, 0);
    if (pile.objet == 0) {
        AFFFIN();
        MSGATTENTE("ECRINIT: impossible de cr\x82"
                   "er la pile des fen\x88tres!");
        ARRETFATAL(100);
    }
    mmcons(pile.objet, 1);
    pile.nombre = 0;

    char nom[16];
    CHNCOPIERBORNE(nom, "VEK_");
    CHNAJOUTERBORNE(nom, sizeof nom, affEtat.nom);
    // ECRLIREPMP already looks in the default directory and then in the kernel's own folders.
    icones = ECRLIREPMP(nom);
    if (icones && !bandeValide(icones)) {
        mmlib(icones);
        icones = 0;
    }
    AFFTABLECOUL(icones);

    int16_t repertoire = mmcre(1, 0);
    if (repertoire == 0) {
        ECRCODEERREURPOSER(20);
        mmfin();
        return 0;
    }
    mmcons(repertoire, 1);
    ECRREPBMPOSER(repertoire);

    EcrEntree bureau{};
    bureau.droite = octet8(affEtat.colonnes - 1);
    bureau.bas = octet8(affEtat.lignes - 1);
    ECREMPILER(&bureau);
    ECRBASE();
    ECRSOMMET();
    mmfin();
    return 1;
}

void ECRFIN() {
    ECRCODEERREURPOSER(0);
    EcrPile& pile = ECRPILE();
    if (pile.objet > 0) mmlib(pile.objet);
    pile = EcrPile{};
    AFFICONESFIN();
    icones = 0;
    ECRREPBMPOSER(0);
}

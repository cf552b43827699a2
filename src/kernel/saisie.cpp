// The field edit on the top window's current field: its start and end (the edited text without
// trailing blanks and its mark in bit 7 of the colour byte, then the normalised value), the caret
// or focus frame, and the keys typed into the edited field ("TOU", "FSU").
#include "kernel/saisie.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "kernel/champs_interne.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "screens/screens.h"

namespace {

SaisieEtat etat;

// Marks the decoded entry field as edited (bit 7 of its colour byte) or not.
void marquer(int16_t ecran, int16_t position, bool edite) {
    const uint8_t couleur =
        edite ? uint8_t(chaObjet.couleur | 0x80) : uint8_t(chaObjet.couleur & 0x7F);
    CHAECRIREOCTET(ecran, position, chaObjet.offCouleur, couleur);
}

// Writes a text into the decoded entry field's content.
void ecrireContenu(int16_t ecran, int16_t position, const char* texte) {
    CHAECRIRETEXTE(ecran, position, chaObjet.offTexte, chaObjet.tailleTexte, texte);
}

// The decoded entry field's text without its trailing blanks.
void texteUtile(char (&texte)[kChaTexteMax]) {
    CHNCOPIERBORNE(texte, chaObjet.texte);
    texte[CHNLONGUTILE(texte)] = 0;
}

// CONTENU_CHAMP brought up to date with the text of the entry field at that position.
void contenuSuivre(int16_t ecran, int16_t position) {
    VekEchange& e = ECHANGE();
    champValeurApp(ecran, position, 0, e.contenu_champ, sizeof e.contenu_champ);
}

} // namespace

SaisieEtat& SAISIEETAT() { return etat; }

void SAISIEDEBUT() {
    if (etat.enCours) return;
    NiveauMm niveau;
    const int16_t ecran = ECRSOMMETUTI();
    const int16_t c = champCourantOuPremier(ecran);
    etat.champ = -1;
    if (c != -1 && champDecoder(ecran, c) && chaObjet.type == kChaSaisie) {
        etat.champ = c;
        etat.curseur = 0;
        etat.alignement = uint8_t((chaObjet.style >> 3) & 3);
        char texte[kChaTexteMax];
        texteUtile(texte);
        ecrireContenu(ecran, c, texte);
        marquer(ecran, c, true);
        champAfficher(ecran, c);
    }
    DLGETAT().heureMontree[0] = 0;
    DLGETAT().dateMontree[0] = 0;
    etat.enCours = true;
    if (c == -1 || !champDecoder(ecran, c)) chaObjet.type = 0;
    SAISIECURSEUR();
    CURSEURRELANCE();
    MONTRERCURSEURS(1);
}

void SAISIEFIN() {
    if (!etat.enCours) return;
    etat.enCours = false;
    MONTRERCURSEURS(0);
    const int16_t c = etat.champ;
    etat.champ = -1;
    etat.curseur = 0;
    NiveauMm niveau;
    const int16_t ecran = ECRSOMMETUTI();
    if (ecran == 0 || c == -1 || !champDecoder(ecran, c) || chaObjet.type != kChaSaisie) return;
    char texte[kChaTexteMax];
    texteUtile(texte);
    const SaisieRegle regle = saisieRegle(chaObjet.format);
    // A format the editor does not know was never changed by it: nothing to normalise.
    if (!regle.verrou) {
        const ChampFormat f = champFormat(sizeof texte);
        CHAFMTAPP(texte, f.octets, f.largeur);
        CHAFMTAFF(texte, f.octets, f.largeur);
    }
    if (!champDecoder(ecran, c)) return;
    ecrireContenu(ecran, c, texte);
    marquer(ecran, c, false);
    champAfficher(ecran, c);
    // The normalised text may differ from what was typed (a letter the format removes, a
    // trailing blank): CONTENU_CHAMP shows what the current field now holds.
    if (CHAMPCOURANT(ecran) == c) contenuSuivre(ecran, c);
}

void SAISIECURSEUR() {
    const ChaObjet& v = chaObjet;
    const int16_t gauche = affOrigine.gauche, haut = affOrigine.premiere;
    switch (v.type) {
    case 0:
        CURSEURPLACE(0, 0, 255, 0, 255, 0); // no object: off the screen, not blinking
        return;
    case kChaSaisie: {
        const int16_t f = v.hauteur >= 3 ? 1 : 0;
        int16_t colonne = int16_t(gauche + v.colonne + f);
        if (etat.enCours) {
            const int16_t place = champPlace(v);
            const int16_t longueur = int16_t(NUMBORNER(int16_t(CHNLONGUEUR(v.texte)), 0, place));
            switch ((v.style >> 3) & 3) {
            case 1:
                etat.decalage = int16_t(place - longueur);
                break;
            case 2:
                etat.decalage = int16_t((place - longueur) / 2);
                break;
            default:
                etat.decalage = 0;
                break;
            }
            colonne = int16_t(colonne + etat.curseur + etat.decalage);
        }
        CURSEURPLACE(0, 1, colonne, 0, int16_t(haut + v.ligne + f), 0);
        return;
    }
    case kChaBouton:
        CURSEURPLACE(1, 1, int16_t(gauche + v.colonne + 2), int16_t(gauche + v.derniereColonne - 2),
                     int16_t(haut + v.ligne + 1), int16_t(haut + v.derniereLigne - 1));
        return;
    case kChaListe: {
        // The highlighted row, or the whole list when none is.
        const bool une = v.selection != 0xFF && v.selection < v.hauteur;
        const int16_t r0 = une ? v.selection : 0, r1 = une ? v.selection : int16_t(v.hauteur - 1);
        CURSEURPLACE(1, 1, int16_t(gauche + v.colonne), int16_t(gauche + v.derniereColonne),
                     int16_t(haut + v.ligne + r0), int16_t(haut + v.ligne + r1));
        return;
    }
    default:
        CURSEURPLACE(1, 1, int16_t(gauche + v.colonne), int16_t(gauche + v.derniereColonne),
                     int16_t(haut + v.ligne), int16_t(haut + v.derniereLigne));
        return;
    }
}

void SAISIETOUCHE(const char* touche, int16_t* utilise) {
    if (utilise != nullptr) *utilise = 0;
    if (!etat.enCours || etat.champ == -1 || touche == nullptr) return;
    // The key buffer holds 99 characters: a longer text is no key name.
    if (strnlen(touche, sizeof etat.touche) >= sizeof etat.touche) return;
    NiveauMm niveau;
    const int16_t ecran = ECRSOMMETUTI();
    if (ecran == 0) return;
    CurseursCaches caches;
    const int16_t c = CHAMPCOURANT(ecran);
    if (c != etat.champ || chaObjet.type != kChaSaisie) return;
    CHNCOPIERBORNE(etat.touche, touche);

    SaisieTexte t;
    CHNCOPIERBORNE(t.texte, chaObjet.texte);
    t.curseur = etat.curseur;
    t.place = champPlace(chaObjet);
    const SaisieEffet e = saisieAppliquer(t, etat.touche, saisieRegle(chaObjet.format));
    if (e.modifie) {
        ecrireContenu(ecran, c, t.texte);
        champAfficher(ecran, c);
    }
    if (e.bip) BIPCOURT();
    etat.curseur = t.curseur;
    if (champDecoder(ecran, c)) SAISIECURSEUR();
    CURSEURRELANCE();
    if (utilise != nullptr) *utilise = e.actions;
}

uint16_t CMDTOU(char* argument, char*) {
    int16_t utilise = 0;
    // A name that fills the interpreter's whole copy may have been cut: it is no key name.
    if (strnlen(argument, kCmdArgument) < size_t(kCmdArgument - 1))
        SAISIETOUCHE(argument, &utilise);
    if (utilise == 0) {
        BIPCOURT();
        return 0;
    }
    // A key changes the edited text, not which field is current: CONTENU_CHAMP follows it.
    NiveauMm niveau;
    if (const int16_t ecran = ECRSOMMETUTI(); ecran != 0 && etat.champ != -1)
        contenuSuivre(ecran, etat.champ);
    return 0;
}

uint16_t CMDFSU(char*, char*) {
    SAISIEFIN();
    CHAMPECHANGE();
    return 0;
}

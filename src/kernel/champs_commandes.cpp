// The field value commands: "REM", "LEC", "CHA", "VAL", "ACC", "COL", "MON", "DES". Each one
// resolves its designation on the top screen, acts on the records, redraws what changed and,
// where the current field may have changed, brings the exchange block up to date.
#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "kernel/champs_interne.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "screens/screens.h"

namespace {

bool champEdite(int16_t position) {
    const SaisieEtat& s = SAISIEETAT();
    return s.enCours && s.champ != -1 && s.champ == position;
}

// Checks the object at 'position' (-1: none) alone among the objects of that name: the whole
// group is unchecked first.
void cocherSeul(int16_t ecran, const char* nom, int16_t position) {
    CHAMPGROUPE(nom, ecran);
    if (position != -1 && champDecoder(ecran, position) &&
        CHAECRIREOCTET(ecran, position, chaObjet.offSelection, 1))
        champAfficher(ecran, position);
}

// ---- "REM" by type ------------------------------------------------------------------------------

uint16_t remSaisie(const CmdCible& c, const char* valeur) {
    const ChaObjet& v = chaObjet;
    char texte[kChaTexteMax];
    CHNCOPIERBORNE(texte, valeur);
    // The clock's date arrives already shown as DD/MM/YY.
    if (std::strcmp(v.nom, "$DATE") != 0) {
        const ChampFormat f = champFormat(sizeof texte);
        CHAFMTAFF(texte, f.octets, f.largeur);
        if (!champDecoder(c.ecran, c.position)) return 0; // a format message may have drawn
    }
    const int16_t place = champPlace(v);
    if (CHNLONGUEUR(texte) > place) texte[place] = 0;
    if (std::strcmp(texte, v.texte) == 0) return 0;
    CHAECRIRETEXTE(c.ecran, c.position, v.offTexte, v.tailleTexte, texte);
    champAfficher(c.ecran, c.position);
    if (champEdite(c.position)) {
        // The caret stays inside the new text; placed again also when only the text's length
        // changed, which moves a right-aligned or centred text (the alignment shift).
        SaisieEtat& s = SAISIEETAT();
        const int16_t longueur = int16_t(CHNLONGUEUR(texte));
        if (s.curseur > longueur) s.curseur = longueur;
        champDecoder(c.ecran, c.position);
        SAISIECURSEUR();
    }
    return 0;
}

uint16_t remChoix(const CmdCible& c, const char* valeur) {
    const int16_t n = c.n != 0 ? c.n : NUMLIRE(valeur);
    if (n < 1) return 10;
    char nom[kChaNom];
    CHNCOPIERBORNE(nom, chaObjet.nom);
    cocherSeul(c.ecran, nom, CHAMPTROUVER(nom, n, c.ecran));
    return 0;
}

uint16_t remCases(const CmdCible& c, const char* valeur) {
    char nom[kChaNom];
    CHNCOPIERBORNE(nom, chaObjet.nom);
    parcourirNom(c.ecran, c.position, nom, [&](int16_t p) {
        if (*valeur == 0) return false;
        // Other objects of the name take no character.
        if (chaObjet.type == kChaCase) {
            CHAECRIREOCTET(c.ecran, p, chaObjet.offSelection, *valeur != '0' && *valeur != ' ');
            ++valeur;
            champAfficher(c.ecran, p);
        }
        return true;
    });
    return 0;
}

uint16_t remListe(const CmdCible& c, const char* valeur) {
    const int16_t ligne = int16_t(c.n - 1), hauteur = chaObjet.hauteur;
    if (ligne < -1 || ligne >= hauteur) return 14;
    if (ligne == -1) {
        for (int16_t r = 0; r < hauteur; ++r) CHAECRLIGNE(c.ecran, c.position, r, valeur);
    } else {
        CHAECRLIGNE(c.ecran, c.position, ligne, valeur);
    }
    CurseursCaches caches;
    CHAAFFLIGNE(c.ecran, c.position, ligne);
    return 0;
}

uint16_t remZone(const CmdCible& c, const char* valeur) {
    if (chaObjet.offBitmap == 0) return 0; // a zone stored without a bitmap name
    char nouveau[kChaBitmapOctets], ancien[kChaBitmap];
    CHNCOPIERBORNE(nouveau, valeur);
    if (std::strcmp(nouveau, chaObjet.bitmap) == 0) return 0;
    CHNCOPIERBORNE(ancien, chaObjet.bitmap);
    const uint16_t offset = chaObjet.offBitmap;
    ECRDECHARGERBM(ancien);
    CHAECRIRETEXTE(c.ecran, c.position, offset, kChaBitmapOctets, nouveau);
    // An empty name is no bitmap: nothing to register (its release does nothing either).
    if (nouveau[0] != 0) ECRCHARGERBM(nouveau);
    champAfficher(c.ecran, c.position);
    return 0;
}

// "REM $TITRE": the title of the current language, cut to the window's width.
uint16_t remTitre(const char* valeur) {
    const int16_t ecran = ECRSOMMETUTI();
    const int16_t fenetre = CHATYPE(ecran, kChaFenetre);
    if (ecran == 0 || !champDecoder(ecran, fenetre) || chaObjet.titre == 0 ||
        chaObjet.tailleTexte == 0)
        return 4;
    if (std::strcmp(chaObjet.texte, valeur) == 0) return 0;
    char titre[kChaTexteMax];
    CHNCOPIERBORNE(titre, valeur);
    if (CHNLONGUEUR(titre) >= chaObjet.tailleTexte) titre[chaObjet.tailleTexte - 1] = 0;
    CHAECRIRETEXTE(ecran, fenetre, chaObjet.offTexte, chaObjet.tailleTexte, titre);
    CurseursCaches caches;
    AFFTITRE(titre, 1, ECRPILE().fondSommet);
    return 0;
}

// "CHA" and "VAL": the focus, and for "VAL" the activation.
uint16_t focaliser(char* argument, bool activer) {
    NiveauMm niveau;
    CmdCible c;
    if (argument[0] == 0) {
        c.ecran = ECRSOMMETUTI();
        if (c.ecran == 0) return 4;
        SAISIEFIN();
        CHAMPFIXER(c.ecran, -1);
        ECHANGE().champ_courant[0] = 0;
        ECHANGE().contenu_champ[0] = 0;
        return 0;
    }
    if (const uint16_t r = cmdCibler(argument, kCmdDesignation, CmdRepli::Liste, &c)) return r;
    SaisieEtat& s = SAISIEETAT();
    if (s.enCours && c.position != s.champ) SAISIEFIN();
    champDecoder(c.ecran, c.position);
    if ((chaObjet.etat & 3) == 0) {
        CHAMPFIXER(c.ecran, c.position);
        champDecoder(c.ecran, c.position);
        const ChaObjet& v = chaObjet;
        if (v.type == kChaListe && c.n != 0 && c.n - 1 != v.selection) {
            const int16_t ligne = int16_t(c.n - 1), ancienne = v.selection;
            if (ligne < 0 || ligne >= v.hauteur) {
                CHAMPECHANGE(); // the list has the focus all the same
                return 14;
            }
            CHAECRIREOCTET(c.ecran, c.position, v.offSelection, uint8_t(ligne));
            CurseursCaches caches;
            CHAAFFLIGNE(c.ecran, c.position, ligne);
            if (ancienne < chaObjet.hauteur) CHAAFFLIGNE(c.ecran, c.position, ancienne);
        }
        if (c.colonne >= 0 && champEdite(c.position)) {
            champDecoder(c.ecran, c.position);
            const int16_t longueur = int16_t(CHNLONGUEUR(chaObjet.texte));
            int16_t i = NUMBORNER(c.colonne, 0, longueur);
            if (chaObjet.format[0] == kFmtDate && i < longueur && chaObjet.texte[i] == '/') ++i;
            s.curseur = i;
            SAISIECURSEUR();
            CURSEURRELANCE();
            return 0;
        }
    }
    if (activer) {
        champDecoder(c.ecran, c.position);
        if (chaObjet.type == kChaCase) {
            CHAECRIREOCTET(c.ecran, c.position, chaObjet.offSelection,
                           chaObjet.selection != 0 ? 0 : 1);
            champAfficher(c.ecran, c.position);
        } else if (chaObjet.type == kChaChoix) {
            char nom[kChaNom];
            CHNCOPIERBORNE(nom, chaObjet.nom);
            cocherSeul(c.ecran, nom, c.position);
        }
    }
    CHAMPECHANGE();
    return 0;
}

// "MON" and "DES": the rows of a list move by one.
uint16_t defiler(char* argument, int16_t sens) {
    NiveauMm niveau;
    CmdCible c;
    if (const uint16_t r = cmdAnalyser(argument, kCmdDesignation, &c)) return r;
    if (c.n != 0) return 14;
    c.position = CHAMPTROUVER(c.nom, 1, c.ecran);
    if (c.position == -1) return 4;
    CHADEFILER(c.ecran, c.position, sens);
    {
        CurseursCaches caches;
        CHAAFFLIGNE(c.ecran, c.position, -1);
    }
    // The current list's highlighted row now holds another text.
    if (CHAMPCOURANT(c.ecran) == c.position) CHAMPECHANGE();
    return 0;
}

} // namespace

uint16_t CMDREM(char* argument, char* donnees) {
    NiveauMm niveau;
    char valeur[kCmdDonnees];
    CHNCOPIERBORNE(valeur, donnees != nullptr ? donnees : "");
    if (std::strcmp(argument, "$TITRE") == 0) return remTitre(valeur);
    CmdCible c;
    if (const uint16_t r =
            cmdCibler(cmdDesignation(argument), kCmdDesignation, CmdRepli::Liste, &c))
        return r;
    uint16_t r = 10;
    switch (chaObjet.type) {
    case kChaSaisie:
        r = remSaisie(c, valeur);
        break;
    case kChaChoix:
        r = remChoix(c, valeur);
        break;
    case kChaCase:
        r = remCases(c, valeur);
        break;
    case kChaListe:
        r = remListe(c, valeur);
        break;
    case kChaZone:
        r = remZone(c, valeur);
        break;
    default:
        break;
    }
    if (r != 0) return r;
    CHAMPECHANGE();
    return 0;
}

uint16_t CMDLEC(char* argument, char* donnees) {
    NiveauMm niveau;
    char valeur[kCmdValeur];
    if (std::strcmp(argument, "$NFEN") == 0) {
        const int16_t ecran = ECRSOMMETUTI();
        if (ecran == 0) return 4;
        NUMECRIRE(ecran, valeur);
    } else {
        CmdCible c;
        if (const uint16_t r =
                cmdCibler(cmdDesignation(argument), kCmdDesignationLongue, CmdRepli::Liste, &c))
            return r;
        const bool liste = chaObjet.type == kChaListe;
        if (!champValeurApp(c.ecran, c.position, liste ? int16_t(c.n - 1) : 0, valeur,
                            sizeof valeur))
            return liste ? 14 : 10;
    }
    CHNCOPIERBORNE(ECHANGE().valeur_lue, valeur);
    if (donnees != nullptr) CHNCOPIERBORNE(donnees, kCmdValeur, valeur);
    return 0;
}

uint16_t CMDCHA(char* argument, char*) { return focaliser(argument, false); }
uint16_t CMDVAL(char* argument, char*) { return focaliser(argument, true); }

uint16_t CMDACC(char* argument, char* donnees) {
    NiveauMm niveau;
    CmdCible c;
    if (const uint16_t r = cmdCibler(argument, kCmdDesignationLongue, CmdRepli::Aucun, &c))
        return r;
    uint8_t etat;
    switch (CHNMAJ(donnees != nullptr ? donnees[0] : '\0')) {
    case 'A':
        etat = 0;
        break;
    case 'S':
        etat = 1;
        break;
    case 'I':
        etat = 2;
        break;
    default:
        return 10;
    }
    if (etat == chaObjet.etat) return 0;
    CHAECRIREOCTET(c.ecran, c.position, chaObjet.offEtat, etat);
    // Zones and handles look the same in every state.
    if (chaObjet.type != kChaZone && chaObjet.type != kChaPoignee)
        champAfficher(c.ecran, c.position);
    return 0;
}

uint16_t CMDCOL(char* argument, char* donnees) {
    NiveauMm niveau;
    CmdCible c;
    if (const uint16_t r = cmdCibler(argument, kCmdDesignation, CmdRepli::Liste, &c)) return r;
    // Zones and handles have no colour byte.
    if (chaObjet.type == kChaZone || chaObjet.type == kChaPoignee) return 10;
    const uint8_t lu = static_cast<uint8_t>(NUMLIRE(donnees != nullptr ? donnees : ""));
    const uint8_t plafond = chaObjet.type == kChaBouton ? 1 : 7; // a button has two colour sets
    const uint8_t k = lu > plafond ? plafond : lu;
    if (chaObjet.type == kChaListe) {
        const int16_t ligne = int16_t(c.n - 1);
        if (ligne != -1) CHACOULIGNE(c.ecran, c.position, ligne, k);
        champDecoder(c.ecran, c.position);
        if (ligne >= -1 && ligne < chaObjet.hauteur) {
            CurseursCaches caches;
            CHAAFFLIGNE(c.ecran, c.position, ligne);
        }
        return 0;
    }
    // The edited field keeps its mark in bit 7 while its edit lasts.
    const uint8_t marque = champEdite(c.position) ? 0x80 : 0;
    CHAECRIREOCTET(c.ecran, c.position, chaObjet.offCouleur, uint8_t(k | marque));
    champAfficher(c.ecran, c.position);
    return 0;
}

uint16_t CMDMON(char* argument, char*) { return defiler(argument, -1); }
uint16_t CMDDES(char* argument, char*) { return defiler(argument, 1); }

// The meaning of a dialog step's event: shortcut keys, field-to-field movement, list movement,
// the keys left to the field editor, and the object a mouse press activated. Nothing here draws.
#include <cstring>
#include <initializer_list>

#include "base/base.h"
#include "input/input.h"
#include "kernel/dialog_interne.h"
#include "kernel/kernel.h"
#include "screens/screens.h"

namespace {

// Room of a designation in the exit command: the keyword before it, and after it the longest
// suffix a step adds (":" and a two-digit column, or "."). A longer designation is not written:
// the exit command then names no object rather than another one.
constexpr size_t kMotCle = 4;
constexpr size_t kSuffixe = 3;
constexpr size_t kDesignation = sizeof DlgDecision::sortie - kMotCle - kSuffixe;

bool est(const char* touche, const char* nom) { return std::strcmp(touche, nom) == 0; }
bool estUnDe(const char* touche, std::initializer_list<const char*> noms) {
    for (const char* n : noms)
        if (est(touche, n)) return true;
    return false;
}

bool boutonOuZone(uint8_t type) { return type == kChaBouton || type == kChaZone; }

// Decodes the record at that position into the object view.
void decoder(int16_t ecran, int16_t position) { CHALIRE(CHAADRESSE(ecran, position)); }

void ecrire(DlgDecision& d, const char* texte) { CHNCOPIERBORNE(d.sortie, texte); }
void ajouter(DlgDecision& d, const char* texte) {
    CHNAJOUTERBORNE(d.sortie, sizeof d.sortie, texte);
}
void ajouterNombre(DlgDecision& d, int16_t n) {
    char chiffres[7];
    NUMECRIRE(n, chiffres);
    ajouter(d, chiffres);
}

// An object activated: the action text of a button or zone that has one (true), else "CHA "/"VAL "
// + name[.n] with IO_INDICE its index. The object is left in the view.
bool activer(const DlgContexte& x, int16_t p, DlgDecision& d) {
    decoder(x.ecran, p);
    if (boutonOuZone(chaObjet.type) && chaObjet.action[0] != '\0') {
        ecrire(d, chaObjet.action);
        return true;
    }
    d.indice = dlgDesigner(x.ecran, p, d.sortie);
    return false;
}

// Field-to-field movement: "CHA " + name[.n] of the next or previous active object; false when
// there is none.
bool deplacer(const DlgContexte& x, bool arriere, bool sauter, DlgDecision& d) {
    const int16_t p = DLGSUIVANT(arriere ? 1 : 0, x.ecran, x.courant, sauter ? 1 : 0);
    if (p == -1) return false;
    d.indice = dlgDesigner(x.ecran, p, d.sortie, "CHA ");
    return true;
}

// Up and Down in a list: the row to highlight, or the list to scroll at its ends. The highlighted
// row is FFh when none is: then either key highlights the first row.
void listeFleche(const ChaObjet& liste, bool bas, DlgDecision& d) {
    const int16_t surlignee = liste.selection == 0xFF ? -1 : liste.selection;
    if (surlignee == -1) {
        d.indice = 1;
    } else if (!bas && surlignee > 0) {
        d.indice = surlignee;
    } else if (bas && surlignee < liste.hauteur - 1) {
        d.indice = static_cast<int16_t>(surlignee + 2);
    } else {
        ecrire(d, bas ? "MON " : "DES ");
        ajouter(d, liste.nom);
        return;
    }
    ecrire(d, "CHA ");
    ajouter(d, liste.nom);
    ajouter(d, ".");
}

} // namespace

int16_t dlgDesigner(int16_t ecran, int16_t position, char* sortie, const char* motCle) {
    decoder(ecran, position);
    if (motCle == nullptr) motCle = chaObjet.type == kChaSaisie ? "CHA " : "VAL ";
    CHNCOPIERBORNE(sortie, kMotCle + 1, motCle);
    const int16_t n = CHAMPDESIGNER(ecran, position, sortie + kMotCle, kDesignation);
    decoder(ecran, position); // leaves the object in the view for the caller
    return n;
}

bool dlgPlaceCurseur(const char* sortie) {
    if (!CMDCOMMENCEPAR(sortie, "CHA")) return false;
    const size_t n = std::strlen(sortie);
    return (n >= 2 && sortie[n - 2] == ':') || (n >= 3 && sortie[n - 3] == ':');
}

DlgDecision dlgDecisionTouche(const DlgContexte& x, const char* touche) {
    DlgDecision d;
    const SaisieEtat& s = SAISIEETAT();
    const bool edite = s.enCours && s.champ != -1;
    // Plain characters typed into an edited field never trigger shortcuts.
    if (!(edite && touche[0] == '_')) {
        const int16_t p = DLGRACCOURCI(x.ecran, touche, d.sortie, sizeof d.sortie);
        if (p != -1) {
            decoder(x.ecran, p);
            d.retour = p;
            if (boutonOuZone(chaObjet.type) && chaObjet.action[0] != '\0')
                ecrire(d, chaObjet.action);
            return d;
        }
    }
    if (est(touche, "ESC")) {
        d.retour = kDlgCaseFermeture;
        ecrire(d, "VAL ECHAP");
        return d;
    }
    if (est(touche, "!0")) {
        ecrire(d, "CTRL");
        return d;
    }
    if (x.courant != -1) {
        decoder(x.ecran, x.courant);
        const uint8_t type = chaObjet.type;
        // Enter or space presses a button or zone; space ticks a check box or choice button.
        const bool appuye = boutonOuZone(type) && estUnDe(touche, {"RC", "_ "});
        const bool coche = (type == kChaCase || type == kChaChoix) && est(touche, "_ ");
        if (appuye || coche) {
            d.retour = x.courant;
            activer(x, x.courant, d);
            return d;
        }
        if (type == kChaListe && estUnDe(touche, {"FLH", "FLB"})) {
            listeFleche(chaObjet, est(touche, "FLB"), d);
            return d;
        }
        if (edite && est(touche, "FLD") && chaObjet.texte[0] != '\0') {
            ecrire(d, "TOU FLD");
            return d;
        }
        if (edite && est(touche, "FLG") && s.curseur != 0) {
            ecrire(d, "TOU FLG");
            return d;
        }
        if (estUnDe(touche, {"RC", "TAB", "FLD", "FLB"}) &&
            deplacer(x, false, DLGETAT().entreeSaute && est(touche, "RC"), d))
            return d;
        if (estUnDe(touche, {"BTAB", "FLG", "FLH"}) && deplacer(x, true, false, d)) return d;
    }
    ecrire(d, "TOU ");
    ajouter(d, touche);
    return d;
}

DlgDecision dlgDecisionSouris(const DlgContexte& x, int16_t r, int16_t colonne, int16_t ligne) {
    DlgDecision d;
    ecrire(d, "OUT");
    if (x.ecran == 0) return d;
    if (r == -1) {
        const int16_t i = ECRFENETREPOINT(colonne, ligne);
        const int16_t s = i == -1 ? int16_t(-1) : ECRFENETREOBJ(i);
        if (s == -1) return d;
        if (s == x.ecran) {
            d.sortie[0] = '\0'; // inside the top window on no object
            return d;
        }
        ecrire(d, "DAN ");
        ajouterNombre(d, s);
        d.indice = s;
        return d;
    }
    if (r == kDlgCaseFermeture) {
        ecrire(d, "VAL ECHAP");
        return d;
    }
    if (activer(x, r, d)) return d;
    const EcrEntree& f = ECRPILE().sommet;
    if (chaObjet.type == kChaSaisie && r == x.courant) {
        // The column in the field's text under the pointer becomes the caret's place.
        int16_t c = static_cast<int16_t>(colonne - (f.gauche + chaObjet.colonne) -
                                         SAISIEETAT().decalage - (chaObjet.hauteur >= 3 ? 1 : 0));
        const int16_t longueur = static_cast<int16_t>(CHNLONGUEUR(chaObjet.texte));
        ajouter(d, ":");
        ajouterNombre(d, NUMBORNER(c, 0, longueur));
    } else if (chaObjet.type == kChaListe) {
        ajouter(d, ".");
        d.indice = static_cast<int16_t>(ligne - (f.haut + chaObjet.ligne) + 1);
    }
    return d;
}

int16_t DLGPOINTER(int16_t sens, int16_t ecran, int16_t debut, const char* nom, uint8_t type,
                   uint8_t etatMax, const char* touche, int16_t colonne, int16_t ligne) {
    if (ecran == 0) return -1;
    if (colonne != -1) {
        const EcrEntree& f = ECRPILE().sommet;
        if (ligne == f.titre && f.titre != f.haut &&
            (colonne == f.droite || colonne == f.droite - 1))
            return -2;
    }
    ChaCriteres c;
    c.interactifs = 1;
    c.nom = nom;
    c.type = type;
    c.etatMax = etatMax;
    c.touche = touche;
    c.colonne = colonne;
    c.ligne = ligne;
    return sens > 0 ? CHACHERCHER(ecran, debut, c) : CHACHERCHERARR(ecran, debut, c);
}

int16_t DLGSUIVANT(int16_t arriere, int16_t ecran, int16_t debut, int16_t sauter) {
    if (ecran == 0) return -1;
    auto pas = [&](int16_t p) { return arriere ? CHAPRECEDENT(ecran, p) : CHASUIVANT(ecran, p); };
    const int16_t sens = arriere ? -1 : 1;
    bool tourne = false;
    int16_t p = debut == -1 ? int16_t(-1) : pas(debut);
    for (;;) {
        if (p != -1) p = DLGPOINTER(sens, ecran, p, nullptr, 0, 0, nullptr, -1, 0);
        if (p == -1) {
            // Off the end: once round from the other end, then nothing.
            if (tourne) return -1;
            tourne = true;
            p = arriere ? CHADERNIER(ecran) : 0;
            continue;
        }
        decoder(ecran, p);
        if (!(sauter && boutonOuZone(chaObjet.type))) return p;
        p = pas(p);
    }
}

int16_t DLGRACCOURCI(int16_t ecran, const char* touche, char* destination, int room) {
    if (destination != nullptr && room > 0) destination[0] = '\0';
    if (ecran == 0 || touche == nullptr || touche[0] == '\0') return -1;
    char cle[kChaTouche];
    CHNCOPIERBORNE(cle, touche);
    CHNMAJUSCULES(cle);
    const int16_t p = DLGPOINTER(1, ecran, 0, nullptr, 0, 1, cle, -1, 0);
    if (p == -1) return -1;
    char sortie[sizeof DlgDecision::sortie];
    dlgDesigner(ecran, p, sortie);
    if (destination != nullptr && room > 0) CHNCOPIERBORNE(destination, size_t(room), sortie);
    return p;
}

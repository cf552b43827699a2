// The mouse in a dialog step: which object a left press activates (with its press feedback while
// the button is held), handles moved and resized, auto-repeat, and the press feedback itself.
#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "kernel/gardes.h"
#include "kernel/kernel.h"
#include "mm/mm.h"
#include "screens/screens.h"
#include "screens/windowops.h"

namespace {

constexpr uint8_t kRepetition = 0x04; // state byte: the object repeats while the button is held

// The topmost reachable object under the pointer (-2 the close box, -1 none).
int16_t sousPointeur(int16_t ecran) {
    return DLGPOINTER(-1, ecran, CHADERNIER(ecran), nullptr, 0, 1, nullptr, EVTCOLONNE(),
                      EVTLIGNE());
}

void dessiner(int16_t ecran, int16_t position) {
    CurseursCaches crochet;
    CHAAFF(CHAADRESSE(ecran, position), ECRPILE().fondSommet);
}

// A handle pressed: moved or resized with a rubber band while the button is held (when its flags
// allow it), its new place written into its record relative to the window.
void poignee(int16_t ecran, int16_t p) {
    const EcrEntree f = ECRPILE().sommet;
    CHALIRE(CHAADRESSE(ecran, p));
    const ChaObjet h = chaObjet;
    const int16_t droite = f.gauche + h.derniereColonne, bas = f.haut + h.derniereLigne;
    const bool retailler = h.redimensionnable && EVTCOLONNE() == droite && EVTLIGNE() == bas;
    if (!retailler && !h.deplacable) return;
    dessiner(ecran, p); // the corner marks are inverted: drawing them again removes them
    AFFZONEECRAN();
    uint8_t g = uint8_t(f.gauche + h.colonne), t = uint8_t(f.haut + h.ligne);
    uint8_t d = uint8_t(droite), b = uint8_t(bas);
    const int16_t change = retailler
                               ? ECRRETAILLER(&g, &t, &d, &b, f.gauche, f.haut, 232, 232)
                               : ECRDEPLACER(&g, &t, &d, &b, f.gauche, f.haut, f.droite, f.bas);
    if (change) {
        ECHANGE().double_click = 0;
        uint8_t* r = CHAADRESSE(ecran, p);
        if (retailler) {
            CHAMOTPOSER(r + kChaOffLargeur, uint16_t(d - g + 1));
            CHAMOTPOSER(r + kChaOffHauteur, uint16_t(b - t + 1));
        } else {
            CHAMOTPOSER(r + kChaOffColonne, uint16_t(g - f.gauche));
            CHAMOTPOSER(r + kChaOffLigne, uint16_t(t - f.haut));
        }
        mmmodif(ecran);
    }
    ECRSOMMET();
    ECRZONESOMMET();
    dessiner(ecran, p);
}

} // namespace

void DLGENFONCER(int16_t ecran, int16_t p, int16_t allume) {
    if (ecran == 0 || p < -2 || p == -1) return;
    CurseursCaches crochet;
    const EcrEntree& f = ECRPILE().sommet;
    auto inverser = [](int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
        AFFCADRE(x0, y0, x1, y1, 5, 1, -1, 1);
    };
    if (p == -2) {
        if (f.titre != f.haut) inverser(f.droite - 1, f.titre, f.droite, f.titre);
        return;
    }
    CHALIRE(CHAADRESSE(ecran, p));
    const ChaObjet& v = chaObjet;
    switch (v.type) {
    case kChaBouton: {
        const uint8_t style = allume ? uint8_t(v.style | 0x80) : uint8_t(v.style & 0x7F);
        if (CHAECRIREOCTET(ecran, p, v.offStyle, style))
            CHAAFF(CHAADRESSE(ecran, p), ECRPILE().fondSommet);
        return;
    }
    case kChaSaisie:
    case kChaPoignee:
        return;
    case kChaListe:
        if (allume) DLGETAT().ligneRetour = EVTLIGNE();
        inverser(f.gauche + v.colonne, DLGETAT().ligneRetour, f.gauche + v.derniereColonne,
                 DLGETAT().ligneRetour);
        return;
    default:
        if (v.type == kChaZone && v.nom[0] == '$') return;
        inverser(f.gauche + v.colonne, f.haut + v.ligne, f.gauche + v.derniereColonne,
                 f.haut + v.derniereLigne);
        return;
    }
}

int16_t DLGSOURIS(int16_t ecran, int16_t evenement) {
    DlgEtat& etat = DLGETAT();
    ECHANGE().double_click = static_cast<uint8_t>(EVTDOUBLE());
    if (evenement == kEvtRepetition) {
        if (etat.objetAppuye == -1 || ecran == 0) return -10;
        const int16_t p = sousPointeur(ecran);
        if (p != etat.objetAppuye || p < 0) return -10;
        CHALIRE(CHAADRESSE(ecran, p));
        if (!(chaObjet.etat & kRepetition)) return -10;
        DLGENFONCER(ecran, p, 1);
        TEMPSATTENDRE(1);
        DLGENFONCER(ecran, p, 0);
        return p;
    }
    if (evenement != kEvtAppui) return -10;

    const int16_t p = ecran == 0 ? int16_t(-1) : sousPointeur(ecran);
    uint8_t etatAppui = 0;
    uint8_t type = 0;
    if (p >= 0) {
        CHALIRE(CHAADRESSE(ecran, p));
        etatAppui = chaObjet.etat;
        type = chaObjet.type;
    }
    etat.objetAppuye = p;
    if (type == kChaPoignee) {
        poignee(ecran, p);
        return p;
    }
    if (p == -1) return -1;

    // The feedback follows the pointer until the button is released.
    DLGENFONCER(ecran, p, 1);
    bool montre = true;
    int16_t ligne = EVTLIGNE();
    for (;;) {
        const int16_t e = EVTLIRE();
        const bool repete = e == kEvtRepetition && p >= 0 && (etatAppui & kRepetition);
        if (e == kEvtRelache || repete) {
            if (!montre) return -10;
            DLGENFONCER(ecran, p, 0);
            return p;
        }
        if (e != kEvtGlisse || ecran == 0) continue;
        const int16_t q = sousPointeur(ecran);
        if (montre && q != p) {
            DLGENFONCER(ecran, p, 0);
            montre = false;
        } else if (!montre && q == p) {
            DLGENFONCER(ecran, p, 1);
            montre = true;
        } else if (montre && type == kChaListe && EVTLIGNE() != ligne) {
            DLGENFONCER(ecran, p, 0);
            DLGENFONCER(ecran, p, 1);
        }
        ligne = EVTLIGNE();
    }
}

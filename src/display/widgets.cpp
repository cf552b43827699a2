// Widgets: relief, frames in every style and variant, buttons, texts, input fields, filled
// areas, check and choice items with their icons, list rows, selection marks and title bars.
// Coordinates are relative to the window origin, except for the frame and the icon.
#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "display/display_interne.h"
#include "mm/mm.h"

// Translates widgets given in cells into frames, text and fills for the clipped drawing calls.
// affOrigine is the shared state: it must describe the current window before a widget is drawn,
// since positions are added to it. Composite widgets rest on the same few routines: fields,
// buttons and title bars go to AFFCADRE, check and choice items to AFFICONE, and colours come from
// the current table through affCouleur. Later calls paint over earlier ones, so the order inside a
// widget decides what stays visible.
AffOrigine affOrigine;

namespace {

// Pixel offsets for the two corners, both counted from the top left pixel of their cell. With VGA,
// variant 1 is 0, 0, 7, 15 and runs along the outer edge of the border cells; variant -1 is 6, 15,
// 0, 0 and hugs the content.
struct Decalage {
    int8_t dx0, dy0, dx1, dy1;
};

// Where the frame line runs inside the border cells, per driver and variant -1, 0, 1.
constexpr Decalage kPlacements[kAffPilotes][3] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},   {{6, 7, 0, 0}, {5, 5, 2, 2}, {0, 0, 7, 7}},
    {{6, 9, 0, 0}, {5, 6, 2, 3}, {0, 0, 7, 9}},   {{6, 11, 0, 0}, {5, 7, 2, 4}, {0, 0, 7, 11}},
    {{6, 9, 0, 0}, {5, 6, 2, 3}, {0, 0, 7, 9}},   {{6, 15, 0, 0}, {5, 9, 2, 6}, {0, 0, 7, 15}},
    {{6, 13, 0, 0}, {5, 8, 2, 5}, {0, 0, 7, 13}},
};

// The width in columns of each icon's box.
constexpr int16_t kLargeursIcones[11] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

int16_t colonneAbs(int c) { return int16_t(affOrigine.gauche + c); }
int16_t ligneAbs(int r) { return int16_t(affOrigine.premiere + r); }

void ligne(int c, int x0, int y0, int x1, int y1) {
    AFFLIGNE(int16_t(c), int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
}

} // namespace

void AFFRELIEF(int16_t couleurHautGauche, int16_t couleurBasDroite, int16_t x0, int16_t y0,
               int16_t x1, int16_t y1) {
    // The top and left lines come last, so the two corners shared between the colours, (x1, y0)
    // and (x0, y1), take the top left colour.
    AFFLIGNE(couleurBasDroite, x0, y1, x1, y1);
    AFFLIGNE(couleurBasDroite, x1, y0, x1, y1);
    AFFLIGNE(couleurHautGauche, x0, y0, x1, y0);
    AFFLIGNE(couleurHautGauche, x0, y0, x0, y1);
}

void AFFCADRE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
              int16_t derniereLigne, uint8_t style, int8_t variante, int16_t couleurFond,
              uint8_t remplir) {
    int v = variante; // a variant byte of 255 arrives as -1
    if (v < -1 || v > 1) v = 1;
    int clair = affCouleur(20), sombre = affCouleur(21);
    bool double_ = style == 0 || style == 1 || style == 6;
    int base = style;
    // Styles 2 and 3 take the colours of 0 and 1 but get one line instead of two, as double_ looks
    // at the style itself.
    if (style == 2) base = 0;
    if (style == 3) base = 1;
    const Decalage& d = kPlacements[affPiloteCourant()][v + 1];
    int h = affEtat.hauteurCellule;
    // With cells 16 pixels high and variant -1, columns 2 to 10 and rows 3 to 5 give x 22 to 80
    // and y 63 to 80.
    int x0 = 8 * premiereColonne + d.dx0, y0 = h * premiereLigne + d.dy0;
    int x1 = 8 * derniereColonne + d.dx1, y1 = h * derniereLigne + d.dy1;
    // The outer line moves out by one pixel so that the second line, drawn one pixel inside it,
    // falls on the tabled position.
    if (v == -1 && double_) {
        --x0;
        --y0;
        ++x1;
        ++y1;
    }
    if (remplir) AFFRECT(couleurFond, 1, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
    if (base == 5) return;
    if (base == 4 || base > 6) {
        AFFRECT(int16_t(sombre), 0, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
        return;
    }
    // Base 0 looks sunken, dark above and light below; base 1 is the reverse, and base 6 is dark
    // on both sides.
    int hautGauche = base == 1 ? clair : sombre;
    int basDroite = base == 0 ? clair : sombre;
    if (affEtat.relief)
        AFFRELIEF(int16_t(hautGauche), int16_t(basDroite), int16_t(x0), int16_t(y0), int16_t(x1),
                  int16_t(y1));
    else
        AFFRECT(int16_t(sombre), 0, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
    if (!double_) return;
    if (style == 0 && v == -1) {
        // Sunken along the inner edges: a deeper shadow at the top and left only.
        ligne(sombre, x0 + 1, y0 + 1, x1 - 1, y0 + 1);
        ligne(sombre, x0 + 1, y0 + 1, x0 + 1, y1 - 1);
        return;
    }
    AFFRELIEF(int16_t(hautGauche), int16_t(basDroite), int16_t(x0 + 1), int16_t(y0 + 1),
              int16_t(x1 - 1), int16_t(y1 - 1));
}

void AFFOBJCADRE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                 int16_t derniereLigne, uint8_t fond, uint8_t style, int8_t variante,
                 uint8_t remplir) {
    AFFCADRE(colonneAbs(premiereColonne), ligneAbs(premiereLigne), colonneAbs(derniereColonne),
             ligneAbs(derniereLigne), style, variante, affCouleur(22 + fond), remplir);
}

void AFFBOUTON(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t jeu,
               uint16_t style, int8_t variante, const char* libelle) {
    int16_t c = uint8_t(affOrigine.gauche + colonne), r = uint8_t(affOrigine.premiere + ligne);
    int n = libelle ? CHNLONGUEUR(libelle) : 0;
    if (n > largeur) n = largeur;
    if (n < 0) n = 0;
    int face = affCouleur(18 + jeu);
    int attribut = uint8_t(affCouleur(18 + jeu) * 16 + affCouleur(16 + jeu));
    uint8_t cadre = 1;
    if (style > 15) { // pressed: sunken, without the bright bits
        face &= 7;
        attribut &= 0x7F;
        cadre = 0;
        style &= 0x0F;
    }
    int16_t c1 = int16_t(c + largeur - 1), r1 = int16_t(r + hauteur - 1);
    auto etiquette = [&] {
        // AFFTEXTE reads a length of 0 as no limit, so an empty label has to be stopped here. In a
        // width of 10, a label of 4 starts 3 columns in.
        if (n > 0)
            AFFTEXTE(int16_t(c + largeur / 2 - n / 2), int16_t(r + hauteur / 2), int16_t(n),
                     libelle, uint8_t(attribut), int16_t(style));
    };
    if (variante == -1) {
        // Variant -1 turns the frame into its single line form, 1 into 3 and 0 into 2, and draws
        // it on the outer edge.
        cadre = cadre == 1 ? 3 : 2;
        AFFCADRE(c, r, c1, r1, cadre, 1, int16_t(face), 1);
        etiquette();
        AFFCADRE(c, r, c1, r1, cadre, 1, int16_t(face), 0); // the label must not hide the frame
    } else {
        AFFCADRE(c, r, c1, r1, cadre, variante, int16_t(face), 1);
        etiquette();
    }
}

int16_t AFFOBJTEXTE(int16_t colonne, int16_t ligne, int16_t longueurMax, uint8_t avantPlan,
                    uint8_t arrierePlan, uint8_t style, const char* texte) {
    return AFFTEXTE(colonneAbs(colonne), ligneAbs(ligne), longueurMax, texte,
                    AFFATTR(avantPlan, arrierePlan), style);
}

void AFFSAISIE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
               uint8_t arrierePlan, uint8_t style, const char* texte) {
    if (largeur > 80) return;
    bool encadre = hauteur >= 3;
    int n = encadre ? largeur - 2 : largeur;
    if (n < 0) return;
    char champ[81];
    std::memset(champ, ' ', size_t(n));
    champ[n] = 0;
    int longueur = texte ? CHNLONGUEUR(texte) : 0;
    if (longueur > n) longueur = n;
    int debut = -1;
    // Bits 3 and 4 of the style choose the alignment. For 4 characters in 10 columns the text
    // starts at 0, 6 or 3; the value 3 leaves the field blank. The bits are cleared afterwards so
    // that AFFTEXTE does not receive them.
    switch ((style >> 3) & 3) {
    case 0:
        debut = 0;
        break;
    case 1:
        debut = n - longueur;
        break;
    case 2:
        debut = (n - longueur) / 2;
        break;
    default:
        break; // no text shown
    }
    if (debut >= 0 && longueur > 0) std::memcpy(champ + debut, texte, size_t(longueur));
    style &= uint8_t(~0x18);
    uint8_t attribut = AFFATTR(uint8_t(avantPlan & 0x7F), arrierePlan);
    if (!encadre) {
        if (n > 0)
            AFFTEXTE(colonneAbs(colonne), ligneAbs(ligne), int16_t(n), champ, attribut, style);
        return;
    }
    AFFOBJCADRE(colonne, ligne, int16_t(colonne + n + 1), int16_t(ligne + 2), 0, 0, -1, 0);
    int h = affEtat.hauteurCellule;
    // The two frame lines on the left lie at pixels 5 and 6 of the border cell and the text starts
    // in the next cell, so pixel 7 is painted in the field background to close the gap.
    int x = 8 * (colonneAbs(colonne) + 1) - 1;
    int y = h * (ligneAbs(ligne) + 1);
    AFFLIGNE(affCouleur(arrierePlan), int16_t(x), int16_t(y), int16_t(x), int16_t(y + h - 1));
    if (n > 0)
        AFFTEXTE(colonneAbs(colonne + 1), ligneAbs(ligne + 1), int16_t(n), champ, attribut, style);
}

void AFFOBJPAVE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                int16_t derniereLigne, uint8_t couleur) {
    AFFPAVE(affCouleur(couleur), colonneAbs(premiereColonne), ligneAbs(premiereLigne),
            colonneAbs(derniereColonne), ligneAbs(derniereLigne));
}

namespace {

void caseOuChoix(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur,
                 uint8_t avantPlan, uint8_t arrierePlan, uint8_t style, int icone,
                 const char* libelle) {
    // The icon fills two columns and the label starts at offset 3, leaving one blank column; at a
    // width of 3 or less the icon stands alone.
    AFFICONE(colonneAbs(colonne), ligneAbs(ligne + hauteur / 2), int16_t(icone));
    if (largeur > 3)
        AFFTEXTE(colonneAbs(colonne + 3), ligneAbs(ligne + hauteur / 2), int16_t(largeur - 3),
                 libelle, AFFATTR(avantPlan, arrierePlan), style);
}

} // namespace

void AFFCASE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
             uint8_t arrierePlan, uint8_t style, uint8_t etat, const char* libelle) {
    caseOuChoix(colonne, ligne, largeur, hauteur, avantPlan, arrierePlan, style, etat, libelle);
}

void AFFCHOIX(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
              uint8_t arrierePlan, uint8_t style, uint8_t etat, const char* libelle) {
    caseOuChoix(colonne, ligne, largeur, hauteur, avantPlan, arrierePlan, style, etat + 2, libelle);
}

void AFFICONE(int16_t colonne, int16_t ligne, int16_t icone) {
    if (!affIcones || icone < 0 ||
        icone >= int16_t(sizeof kLargeursIcones / sizeof kLargeursIcones[0]))
        return;
    // From here every path must reach mmfin, so the tests below are nested rather than returning.
    mmdebut();
    if (mmuti(affIcones) && mmAdresses[affIcones]) {
        const uint8_t* o = static_cast<const uint8_t*>(mmAdresses[affIcones]);
        uint32_t taille = mmtai(affIcones);
        if (taille >= 8) {
            int plans = int16_t(o[6] | o[7] << 8);
            int h = affEtat.hauteurCellule;
            // Icons follow the 8 byte header with 2 bytes per row and plane. With 16 rows and 4
            // planes, icon 4 starts at 8 + 4 * 2 * 16 * 4 = 520.
            uint32_t decalage = 8 + uint32_t(icone) * 2 * h * (plans == 4 ? 4 : 1);
            // Without this test the unsigned taille - decalage would wrap to a huge size and
            // defeat the row check in AFFBITMAP.
            if (decalage < taille)
                AFFBITMAP(o + decalage, colonne, ligne, 2, int16_t(h), plans == 4 ? 1 : 0,
                          kLargeursIcones[icone], 1, taille - decalage);
        }
    }
    mmfin();
}

void AFFLISTE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t nombreLignes,
              uint8_t avantPlan, uint8_t arrierePlan, uint8_t style, int16_t contenu,
              int16_t indice, int16_t surlignee) {
    int premiere = 0, derniere = nombreLignes - 1;
    if (indice != -1) {
        if (indice < -1 || indice >= nombreLignes) return;
        premiere = derniere = indice;
    }
    if (largeur <= 0) return;
    mmdebut();
    const uint8_t* lignes = nullptr;
    uint32_t taille = 0;
    if (contenu > 0 && mmuti(contenu)) {
        lignes = static_cast<const uint8_t*>(mmAdresses[contenu]);
        taille = mmtai(contenu);
    }
    // A record is one ink byte followed by text, largeur + 2 bytes in all. For a width of 20, row
    // 3 starts at 66 and needs an object of at least 88 bytes, else the row is drawn blank.
    const uint32_t pas = uint32_t(largeur) + 2;
    int16_t c = colonneAbs(colonne), c1 = int16_t(c + largeur - 1);
    for (int i = premiere; i <= derniere; ++i) {
        int16_t r = ligneAbs(ligne + i);
        const uint8_t* enreg =
            lignes && (uint32_t(i) + 1) * pas <= taille ? lignes + uint32_t(i) * pas : nullptr;
        uint8_t encre = enreg && enreg[0] != 0xFF ? enreg[0] : avantPlan;
        uint8_t attribut = AFFATTR(encre, arrierePlan);
        int remplissage = attribut >> 4;
        // Highlighting swaps ink and background: 0x17 becomes 0x71, and the padding takes the old
        // ink, 7.
        if (i == surlignee) {
            remplissage = attribut & 15;
            attribut = uint8_t(attribut << 4 | attribut >> 4);
        }
        if (!enreg) {
            AFFPAVE(int16_t(remplissage), c, r, c1, r);
            continue;
        }
        // The row text, at most 'largeur' characters whatever the record holds.
        char texte[258];
        size_t n = 0;
        while (n + 1 < pas && n < sizeof texte - 1 && enreg[1 + n]) {
            texte[n] = char(enreg[1 + n]);
            ++n;
        }
        texte[n] = 0;
        int16_t longueur = AFFTEXTE(c, r, 0, texte, attribut, style);
        // AFFTEXTE returns 0 for an empty row and then the bar covers its full width; 6 characters
        // in 20 columns leave c + 6 to c + 19 to paint.
        if (longueur < largeur) AFFPAVE(int16_t(remplissage), int16_t(c + longueur), r, c1, r);
    }
    mmfin();
}

void AFFMARQUES(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                int16_t derniereLigne) {
    int h = affEtat.hauteurCellule;
    int x0 = 8 * colonneAbs(premiereColonne), y0 = h * ligneAbs(premiereLigne);
    int x1 = 8 * (colonneAbs(derniereColonne) + 1) - 1, y1 = h * (ligneAbs(derniereLigne) + 1) - 1;
    auto bloc = [](int a, int b, int c, int d) {
        // Colour -1 inverts, so a second call with the same cells and clip window takes the marks
        // off again.
        AFFRECT(-1, 1, int16_t(a), int16_t(b), int16_t(c), int16_t(d));
    };
    bloc(x0, y0, x0 + 4, y0 + h / 2);
    bloc(x1 - 4, y0, x1, y0 + h / 2);
    bloc(x0, y1 - h / 2, x0 + 4, y1);
    bloc(x1 - 4, y1 - h / 2, x1, y1);
}

void AFFTITRE(const char* titre, uint8_t actif, uint8_t arrierePlan) {
    uint8_t attribut = actif ? affCouleur(30) : AFFATTR(0, arrierePlan);
    const AffOrigine& o = affOrigine;
    AFFPAVE(attribut >> 4, o.gauche, o.titre, o.droite, o.titre);
    char texte[256];
    CHNCOPIERBORNE(texte, titre ? titre : "");
    int n = CHNLONGUTILE(texte);
    // The title keeps clear of the outer columns: from 10 to 29 it has 18 places, 11 to 28. The
    // close icon, drawn afterwards at 28 and 29, covers the last one.
    int place = o.droite - o.gauche - 1;
    if (n > place) n = place;
    if (n > 0) {
        texte[n] = 0;
        AFFTEXTE(int16_t(o.gauche + 1), o.titre, int16_t(n), texte, attribut, 0);
    }
    AFFICONE(int16_t(o.droite - 1), o.titre, kAffIconeFermer);
    if (affEtat.relief) AFFCADRE(o.gauche, o.titre, o.droite, o.titre, 3, 1, 0, 0);
}

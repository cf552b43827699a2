// The clip window and the clipped drawing calls: every shape is cut to the clip window, cells
// are turned into pixels, and only the visible rest reaches the driver.
#include <algorithm>
#include <cstdint>

#include "base/base.h"
#include "display/display.h"
#include "platform/plat_video.h"

// Keeps one clip window and sends the driver what remains of each shape inside it. AFFZONE stores
// the window as cells and as pixels; the drawing calls first test zoneVide, then cut with couper
// against whichever form suits them, and hand operation l, r, a or b to AFFAPPELER. Callers can
// therefore pass coordinates partly or wholly outside the window. The window depends on the
// geometry in affEtat, so it has to be set again after a driver is loaded, as AFFINIT does.
AffZone affZone;
uint8_t affCurseurTrace = 0;

namespace {

// Orders [a, b], then clamps it into [bas, haut]; false when it lies wholly outside.
bool couper(int& a, int& b, int bas, int haut) {
    if (a > b) std::swap(a, b);
    // [-3, 5] in 0 to 79 becomes [0, 5] and [80, 90] fails. bas > haut covers an empty range, such
    // as a screen of 0 columns before a driver is loaded.
    if (bas > haut || b < bas || a > haut) return false;
    a = std::max(a, bas);
    b = std::min(b, haut);
    return true;
}

// A pair of the clip window that lies off the screen is -1, -1: nothing is drawn then.
bool zoneVide() { return affZone.colonne0 < 0 || affZone.ligne0 < 0; }

void ligneDirecte(int couleur, int x0, int y0, int x1, int y1) {
    uint16_t m[5] = {uint16_t(couleur), uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y1)};
    AFFAPPELER('l', m, 5);
}

void blocDirect(int couleur, int y, int x, int hauteur, int largeur) {
    // This operation takes y before x, with y in pixels and x in byte columns of 8 pixels.
    uint16_t m[5] = {uint16_t(couleur), uint16_t(y), uint16_t(x), uint16_t(hauteur),
                     uint16_t(largeur)};
    AFFAPPELER('r', m, 5);
}

// Orders and clamps one pair of the clip window into [0, limite - 1]; -1, -1 when off the screen.
void borner(int16_t& a, int16_t& b, int limite) {
    int x = a, y = b;
    if (!couper(x, y, 0, limite - 1)) {
        a = b = -1;
        return;
    }
    a = int16_t(x);
    b = int16_t(y);
}

} // namespace

void AFFZONE(int16_t premiereColonne, int16_t derniereColonne, int16_t premiereLigne,
             int16_t derniereLigne) {
    AffZone z;
    z.colonne0 = premiereColonne;
    z.colonne1 = derniereColonne;
    z.ligne0 = premiereLigne;
    z.ligne1 = derniereLigne;
    borner(z.colonne0, z.colonne1, affEtat.colonnes);
    borner(z.ligne0, z.ligne1, affEtat.lignes);
    int h = affEtat.hauteurCellule;
    // Computed after the clamping, so columns 10 to 19 give x 80 to 159. An off screen pair gives
    // x -8 to -1; zoneVide looks at the cells and stops drawing before these are used.
    z.x0 = int16_t(8 * z.colonne0);
    z.x1 = int16_t(8 * (z.colonne1 + 1) - 1);
    z.y0 = int16_t(h * z.ligne0);
    z.y1 = int16_t(h * (z.ligne1 + 1) - 1);
    affZone = z;
}

void AFFZONEECRAN() { AFFZONE(0, int16_t(affEtat.colonnes - 1), 0, int16_t(affEtat.lignes - 1)); }

int16_t AFFVISIBLE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                   int16_t derniereLigne) {
    if (zoneVide()) return 0;
    int c0 = premiereColonne, c1 = derniereColonne, r0 = premiereLigne, r1 = derniereLigne;
    return couper(c0, c1, affZone.colonne0, affZone.colonne1) &&
                   couper(r0, r1, affZone.ligne0, affZone.ligne1)
               ? 1
               : 0;
}

void AFFLIGNE(int16_t couleur, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (zoneVide()) return;
    int a = x0, b = x1, c = y0, d = y1;
    // Each axis is ordered and clamped on its own, which is exact for horizontal and vertical
    // lines. An oblique line would change: (0, 10) to (10, 0) comes out as (0, 0) to (10, 10).
    if (!couper(a, b, affZone.x0, affZone.x1) || !couper(c, d, affZone.y0, affZone.y1)) return;
    ligneDirecte(couleur, a, c, b, d);
}

void AFFRECT(int16_t couleur, int16_t plein, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (!plein) {
        AFFLIGNE(couleur, x0, y0, x0, y1);
        AFFLIGNE(couleur, x0, y1, x1, y1);
        AFFLIGNE(couleur, x1, y1, x1, y0);
        AFFLIGNE(couleur, x1, y0, x0, y0);
        if (couleur == -1) {
            // The lines inverted each corner twice: once more makes every pixel inverted once.
            AFFLIGNE(couleur, x0, y0, x0, y0);
            AFFLIGNE(couleur, x0, y1, x0, y1);
            AFFLIGNE(couleur, x1, y1, x1, y1);
            AFFLIGNE(couleur, x1, y0, x1, y0);
        }
        return;
    }
    if (zoneVide()) return;
    int a0 = x0, a1 = x1, b0 = y0, b1 = y1;
    if (!couper(a0, a1, affZone.x0, affZone.x1) || !couper(b0, b1, affZone.y0, affZone.y1)) return;
    // Whole byte columns go to the driver as one block, the ragged edges as vertical lines, which
    // the driver may draw side by side as blocks of their own.
    plat::videoDriverHoldLines(true);
    // For x 5 to 30, a is 1 and b is 2: lines for 5 to 7, one block for bytes 1 and 2, lines for
    // 24 to 30. If b < a no byte qualifies and the whole width goes out as lines.
    int a = (a0 + 7) / 8;
    int b = a1 / 8 - 1;
    if (b < a) {
        for (int x = a0; x <= a1; ++x) ligneDirecte(couleur, x, b0, x, b1);
    } else {
        for (int x = a0; x < 8 * a; ++x) ligneDirecte(couleur, x, b0, x, b1);
        blocDirect(couleur, b0, a, b1 - b0 + 1, b - a + 1);
        for (int x = 8 * (b + 1); x <= a1; ++x) ligneDirecte(couleur, x, b0, x, b1);
    }
    plat::videoDriverHoldLines(false);
}

void AFFPAVE(int16_t couleur, int16_t premiereColonne, int16_t premiereLigne,
             int16_t derniereColonne, int16_t derniereLigne) {
    if (zoneVide()) return;
    int c0 = premiereColonne, c1 = derniereColonne, r0 = premiereLigne, r1 = derniereLigne;
    if (!couper(c0, c1, affZone.colonne0, affZone.colonne1) ||
        !couper(r0, r1, affZone.ligne0, affZone.ligne1))
        return;
    int h = affEtat.hauteurCellule;
    blocDirect(couleur, h * r0, c0, h * (r1 - r0 + 1), c1 - c0 + 1);
}

int16_t AFFTEXTE(int16_t colonne, int16_t ligne, int16_t longueurMax, const char* texte,
                 uint8_t attribut, int16_t style) {
    if (zoneVide() || !texte || ligne < affZone.ligne0 || ligne > affZone.ligne1) return 0;
    int longueur = CHNLONGUEUR(texte);
    int n = longueur;
    if (longueurMax > 0 && longueurMax < n) n = longueurMax;
    if (n == 0) return 0;
    // With the window starting at column 10, text at column 8 loses 2 characters: c0 becomes 10
    // and the address passed on moves by 2. The driver gets a count, so the cut text needs no copy
    // or terminator.
    int c0 = colonne, c1 = colonne + n - 1;
    if (!couper(c0, c1, affZone.colonne0, affZone.colonne1)) return 0;
    uint16_t m[10] = {uint16_t(ligne), uint16_t(c0),    0, 0, 0, 0, uint16_t(c1 - c0 + 1),
                      attribut,        uint16_t(style), 0};
    plat::videoAddressToWords(texte + (c0 - colonne), m + 2);
    AFFAPPELER('a', m, 10);
    // The full length is returned even when the text was cut; AFFLISTE uses it to find where the
    // padding starts.
    return int16_t(longueur);
}

void AFFCURSEUR(int16_t etat, int16_t mode, int16_t premiereColonne, int16_t derniereColonne,
                int16_t premiereLigne, int16_t derniereLigne) {
    // Drawing and erasing are the same inversion, so it runs on a change of state alone, and
    // erasing needs the same mode, cells and clip window as drawing.
    if (etat != affCurseurTrace && affEtat.indice != 0) {
        int h = affEtat.hauteurCellule;
        if (mode == 0)
            AFFRECT(-1, 0, int16_t(8 * premiereColonne - 1), int16_t(h * premiereLigne - 1),
                    int16_t(8 * premiereColonne), int16_t(h * premiereLigne + h));
        else
            AFFRECT(-1, 0, int16_t(8 * premiereColonne - 1), int16_t(h * premiereLigne - 1),
                    int16_t(8 * (derniereColonne + 1)), int16_t(h * (derniereLigne + 1)));
    }
    affCurseurTrace = uint8_t(etat);
}

int16_t AFFBITMAP(const uint8_t* donnees, int16_t colonne, int16_t ligne, int16_t octetsParLigne,
                  int16_t hauteur, int16_t plans, int16_t largeurBoite, int16_t hauteurBoite,
                  uint32_t taille) {
    if (!donnees || zoneVide() || octetsParLigne <= 0 || hauteur <= 0) return 1;
    const int h = affEtat.hauteurCellule;
    const int H = h * hauteurBoite;
    // A row with planes holds its four plane rows one after another, so the next row is four times
    // as far.
    int64_t S = plans ? int64_t(octetsParLigne) * 4 : octetsParLigne;
    int N = hauteur;
    // A bitmap at least one and a half times as tall as its box loses every second row: 16 rows in
    // a box of 8 become 8. What is left is centred if shorter, or cropped by saut rows at the
    // bottom and about as many at the top.
    if (N >= H + H / 2) {
        S *= 2;
        N /= 2;
    }
    int y = h * ligne;
    int saut = 0;
    if (N < H) y += (H - N) / 2;
    if (N > H) saut = (N - H) / 2;
    int y0 = y, y1 = y + std::min(N, H) - 1;
    int x0 = colonne;
    if (octetsParLigne < largeurBoite) x0 += (largeurBoite - octetsParLigne) / 2;
    int x1 = x0 + std::min<int>(octetsParLigne, largeurBoite) - 1;
    int cy0 = y0, cy1 = y1, cx0 = x0, cx1 = x1;
    if (y1 < y0 || x1 < x0) return 1;
    if (!couper(cy0, cy1, affZone.y0, affZone.y1) ||
        !couper(cx0, cx1, affZone.colonne0, affZone.colonne1))
        return 1;
    int largeur = cx1 - cx0 + 1;
    // Bytes the driver reads for one row, from the row's first visible byte.
    int64_t besoin = plans ? int64_t(octetsParLigne) * 3 + largeur : largeur;
    // Data starts with the bottom row, so the rows cropped by saut and those below the window are
    // skipped first, then the bytes left of it.
    int64_t decalage = int64_t(saut + (y1 - cy1)) * S + (cx0 - x0);
    for (int yy = cy1; yy >= cy0; --yy, decalage += S) {
        // Offsets grow as the loop climbs the screen, so no later row could fit either.
        if (decalage + besoin > int64_t(taille)) break; // the data ends here
        uint16_t m[9] = {0,
                         0,
                         0,
                         0,
                         uint16_t(yy),
                         uint16_t(cx0),
                         uint16_t(largeur),
                         uint16_t(octetsParLigne),
                         uint16_t(plans ? 1 : 0)};
        plat::videoAddressToWords(donnees + decalage, m);
        AFFAPPELER('b', m, 9);
    }
    return 1;
}

int16_t AFFBMOBJET(const void* objet, int16_t colonne, int16_t ligne, int16_t largeurBoite,
                   int16_t hauteurBoite, uint32_t taille) {
    if (!objet || taille < 8) return 1;
    const uint8_t* o = static_cast<const uint8_t*>(objet);
    auto mot = [o](int i) { return int16_t(o[i] | o[i + 1] << 8); };
    // Any plane count other than 1 is handled as four planes.
    return AFFBITMAP(o + 8, colonne, ligne, mot(2), mot(4), mot(6) != 1 ? 1 : 0, largeurBoite,
                     hauteurBoite, taille - 8);
}

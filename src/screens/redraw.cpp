// Region redraw: a rectangle is repainted from the window stack through an ownership map, one
// clipped drawing of a window per rectangle of cells it owns; and the pending region.
#include "screens/redraw.h"

#include <cstring>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/screenfiles.h"
#include "screens/windows.h"

namespace {

constexpr uint8_t kDessine = 255;

// The pending region: a rectangle of absolute cells and the object of its map (0: none).
struct Region {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int16_t largeur = 0, hauteur = 0;
    int16_t carte = 0;
} region;

// Limits a rectangle to the screen. The map then matches the area that can be drawn; a
// rectangle with its bounds the wrong way round is ordered first.
bool borner(int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1) {
    return NUMINTERVALLE(&x0, &x1, 0, affEtat.colonnes - 1) &&
           NUMINTERVALLE(&y0, &y1, 0, affEtat.lignes - 1);
}

void sommetCourant() {
    ECRSOMMET();
    ECRZONESOMMET();
}

} // namespace

void ECRCARTEREMPLIR(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t largeur,
                     uint8_t* carte, uint8_t valeur) {
    if (x1 < x0) return;
    for (int32_t y = y0; y <= y1; y++)
        std::memset(carte + y * largeur + x0, valeur, static_cast<size_t>(x1 - x0 + 1));
}

int16_t ECRCARTERECT(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1, int16_t largeur,
                     int16_t hauteur, const uint8_t* carte, uint8_t valeur) {
    for (int16_t y = 0; y < hauteur; y++) {
        const uint8_t* ligne = carte + static_cast<int32_t>(y) * largeur;
        const void* trouve = std::memchr(ligne, valeur, static_cast<size_t>(largeur));
        if (!trouve) continue;
        int16_t debut = static_cast<int16_t>(static_cast<const uint8_t*>(trouve) - ligne);
        int16_t fin = debut;
        while (fin + 1 < largeur && ligne[fin + 1] == valeur) fin++;
        int16_t derniere = y;
        for (int16_t suivante = y + 1; suivante < hauteur; suivante++) {
            const uint8_t* l = carte + static_cast<int32_t>(suivante) * largeur;
            bool pleine = true;
            for (int16_t c = debut; c <= fin && pleine; c++) pleine = l[c] == valeur;
            if (!pleine) break;
            derniere = suivante;
        }
        *x0 = debut;
        *y0 = y;
        *x1 = fin;
        *y1 = derniere;
        return 1;
    }
    return 0;
}

int16_t ECRREAFF(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    ECRCODEERREURPOSER(0);
    // A rectangle reaching outside the screen is cut to it, one wholly outside draws nothing.
    if (!borner(x0, y0, x1, y1)) return 1;
    const int16_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    EcrPile& pile = ECRPILE();
    mmdebut();
    int16_t carteObjet = mmcre(static_cast<uint16_t>(w * h), 0);
    if (carteObjet == 0) {
        ECRCODEERREURPOSER(20);
        mmfin();
        return 0;
    }
    auto carte = [&] { return static_cast<uint8_t*>(mmAdresses[carteObjet]); };
    ECRCARTEREMPLIR(0, 0, w - 1, h - 1, w, carte(), 0);

    for (int16_t i = 0; i < pile.nombre; i++) {
        ECRLIREPILE(i, &pile.sommet);
        int16_t c0 = pile.sommet.gauche, c1 = pile.sommet.droite;
        int16_t l0 = pile.sommet.titre, l1 = pile.sommet.bas;
        if (NUMINTERVALLE(&c0, &c1, x0, x1) && NUMINTERVALLE(&l0, &l1, y0, y1))
            ECRCARTEREMPLIR(c0 - x0, l0 - y0, c1 - x0, l1 - y0, w, carte(),
                            static_cast<uint8_t>(i));
    }

    for (int16_t i = pile.nombre - 1; i >= 0; i--) {
        int16_t rx0, ry0, rx1, ry1;
        while (ECRCARTERECT(&rx0, &ry0, &rx1, &ry1, w, h, carte(), static_cast<uint8_t>(i))) {
            AFFZONE(x0 + rx0, x0 + rx1, y0 + ry0, y0 + ry1);
            ECRLIREPILE(i, &pile.sommet);
            ECRORIGINE();
            mmdebut();
            int16_t ecran = pile.sommet.ecran;
            if (ecran != 0 && !mmuti(ecran)) {
                ECRCODEERREURPOSER(13);
                mmfin();
                sommetCourant();
                mmlib(carteObjet);
                mmfin();
                return 0;
            }
            ECRAFFFENETRE(ecran, i == pile.nombre - 1, pile.sommet.fond);
            mmfin();
            // The map belongs to the outer level: its address may have changed while the window
            // was drawn, so it is read again.
            ECRCARTEREMPLIR(rx0, ry0, rx1, ry1, w, carte(), kDessine);
        }
    }
    sommetCourant();
    mmlib(carteObjet);
    mmfin();
    return 1;
}

void ECRREGION(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    const int16_t cols = affEtat.colonnes, rows = affEtat.lignes;
    x0 = NUMBORNER(x0, 0, cols - 1);
    x1 = NUMBORNER(x1, 0, cols - 1);
    y0 = NUMBORNER(y0, 0, rows - 1);
    y1 = NUMBORNER(y1, 0, rows - 1);
    if (x0 == x1) {
        x0 = 0;
        x1 = cols - 1;
    }
    if (y0 == y1) {
        y0 = 0;
        y1 = rows - 1;
    }
    // Bounds the wrong way round are ordered: the region is always a real rectangle.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    region.x0 = x0;
    region.y0 = y0;
    region.x1 = x1;
    region.y1 = y1;
    region.largeur = x1 - x0 + 1;
    region.hauteur = y1 - y0 + 1;
}

void ECRREGIONCREER(uint8_t valeur) {
    if (region.carte > 0) {
        mmlib(region.carte);
        region.carte = 0;
    }
    if (region.largeur <= 0 || region.hauteur <= 0) return; // no rectangle set yet
    mmdebut();
    int16_t objet = mmcre(static_cast<uint16_t>(region.largeur * region.hauteur), 0);
    if (objet != 0) {
        mmcons(objet, 1);
        std::memset(mmAdresses[objet], valeur,
                    static_cast<size_t>(region.largeur * region.hauteur));
        mmmodif(objet);
        region.carte = objet;
    }
    mmfin();
}

void ECRREGIONMARQUER(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t valeur) {
    if (region.carte == 0) return;
    if (!NUMINTERVALLE(&x0, &x1, region.x0, region.x1) ||
        !NUMINTERVALLE(&y0, &y1, region.y0, region.y1))
        return;
    mmdebut();
    if (mmuti(region.carte)) {
        ECRCARTEREMPLIR(x0 - region.x0, y0 - region.y0, x1 - region.x0, y1 - region.y0,
                        region.largeur, static_cast<uint8_t*>(mmAdresses[region.carte]), valeur);
        mmmodif(region.carte);
    }
    mmfin();
}

void ECRREGIONREAFF() {
    if (region.carte == 0) return;
    mmdebut();
    if (mmuti(region.carte)) {
        int16_t rx0, ry0, rx1, ry1;
        while (ECRCARTERECT(&rx0, &ry0, &rx1, &ry1, region.largeur, region.hauteur,
                            static_cast<uint8_t*>(mmAdresses[region.carte]), 1)) {
            ECRREAFF(region.x0 + rx0, region.y0 + ry0, region.x0 + rx1, region.y0 + ry1);
            ECRCARTEREMPLIR(rx0, ry0, rx1, ry1, region.largeur,
                            static_cast<uint8_t*>(mmAdresses[region.carte]), 0);
            mmmodif(region.carte);
        }
    }
    mmlib(region.carte);
    region.carte = 0;
    mmfin();
}

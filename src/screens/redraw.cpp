// Region redraw: a rectangle is repainted from the window stack through an ownership map. Each
// window is walked once; each of its parts is drawn clipped to the cells it owns, skipped when it
// shows in none of them; and the pending region.
#include "screens/redraw.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "screens/bitmaps.h"
#include "screens/objects.h"
#include "screens/records.h"
#include "screens/screenfiles.h"
#include "screens/windows.h"

namespace {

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

namespace {

// A rectangle of absolute cells.
struct Rect {
    int32_t c0, r0, c1, r1;
};

Rect inter(const Rect& a, const Rect& b) {
    return {std::max(a.c0, b.c0), std::max(a.r0, b.r0), std::min(a.c1, b.c1),
            std::min(a.r1, b.r1)};
}
bool vide(const Rect& a) { return a.c1 < a.c0 || a.r1 < a.r0; }
int32_t aire(const Rect& a) { return vide(a) ? 0 : (a.c1 - a.c0 + 1) * (a.r1 - a.r0 + 1); }
void zone(const Rect& a) {
    AFFZONE(int16_t(a.c0), int16_t(a.c1), int16_t(a.r0), int16_t(a.r1));
}
// The same, left out when the clip window is that rectangle already (the parts of a window that
// meet one owned rectangle follow each other); the rectangle lies on the screen.
void zoneSiAutre(const Rect& a) {
    if (affZone.colonne0 != a.c0 || affZone.colonne1 != a.c1 || affZone.ligne0 != a.r0 ||
        affZone.ligne1 != a.r1)
        zone(a);
}

// A rectangle of cells of the area and the window entry that owns it.
struct Possede {
    uint8_t fenetre;
    Rect r;
};

// The end of the run of equal bytes that starts at 'debut' in a row of 'largeur' bytes, compared
// eight at a time: the rows of a map are long runs.
int32_t finDeSuite(const uint8_t* ligne, int32_t debut, int32_t largeur) {
    const uint8_t v = ligne[debut];
    const uint64_t motif = v * 0x0101010101010101ull;
    int32_t c = debut + 1;
    if constexpr (std::endian::native == std::endian::little) {
        for (; c + 8 <= largeur; c += 8) {
            uint64_t mot;
            std::memcpy(&mot, ligne + c, 8);
            if (const uint64_t autres = mot ^ motif) return c + std::countr_zero(autres) / 8;
        }
    }
    while (c < largeur && ligne[c] == v) ++c;
    return c;
}

// The runs of one owner of the columns [debut, fin) of a row, each opening a rectangle.
void ouvrirSuites(const uint8_t* ligne, int32_t debut, int32_t fin, int16_t x0, int32_t r,
                  std::vector<Possede>& ouverts) {
    for (int32_t c = debut; c < fin;) {
        const int32_t bout = finDeSuite(ligne, c, fin);
        ouverts.push_back({ligne[c], Rect{x0 + c, r, x0 + bout - 1, r}});
        c = bout;
    }
}

// Every rectangle of owned cells of the map, in one pass from the top row down, made absolute:
// the rectangles that a search of the top row first, leftmost run first, each then taken as far
// down as all its columns keep its owner, would find one after the other. A rectangle open on the
// row above goes on when the row holds its owner in all its columns (the row's run may be wider);
// the cells that none goes on over are cut into runs of one owner, each opening a rectangle. The
// open rectangles cover the row above from left to right. The rectangles are disjoint and cover
// the map; they are sorted by window, then from the top left. What a window draws can depend on
// the clip (a drawing that tests whether its frame shows, then draws past it), so the rectangles
// are those of that search and not merely some that cover the same cells.
// 'ouverts' and 'suite' are working lists.
void rectanglesCarte(const uint8_t* carte, int16_t x0, int16_t y0, int16_t w, int16_t h,
                     std::vector<Possede>& sortie, std::vector<Possede>& ouverts,
                     std::vector<Possede>& suite) {
    sortie.clear();
    ouverts.clear();
    // A row has at most one run per column.
    ouverts.reserve(size_t(w));
    suite.reserve(size_t(w));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* ligne = carte + y * w;
        const int32_t r = y0 + y;
        // A row like the one above extends every open rectangle.
        if (y > 0 && std::memcmp(ligne, ligne - w, size_t(w)) == 0) {
            for (Possede& o : ouverts) o.r.r1 = r;
            continue;
        }
        suite.clear();
        // Columns from 'libre' on are not yet taken by a rectangle that goes on.
        int32_t libre = 0;
        for (const Possede& o : ouverts) {
            const int32_t c0 = o.r.c0 - x0, c1 = o.r.c1 - x0;
            if (ligne[c0] != o.fenetre || finDeSuite(ligne, c0, c1 + 1) <= c1) {
                sortie.push_back(o);
                continue;
            }
            ouvrirSuites(ligne, libre, c0, x0, r, suite);
            suite.push_back(o);
            suite.back().r.r1 = r;
            libre = c1 + 1;
        }
        ouvrirSuites(ligne, libre, w, x0, r, suite);
        std::swap(ouverts, suite);
    }
    sortie.insert(sortie.end(), ouverts.begin(), ouverts.end());
    std::sort(sortie.begin(), sortie.end(), [](const Possede& a, const Possede& b) {
        return a.fenetre != b.fenetre ? a.fenetre < b.fenetre
                                      : a.r.r0 != b.r.r0 ? a.r.r0 < b.r.r0 : a.r.c0 < b.r.c0;
    });
}

// Draws one part of a window (the title bar, an object) whose drawing stays inside 'etendue',
// clipped to the cells of it the window owns. A part that meets one owned rectangle is drawn once
// clipped to that rectangle, as the whole window would be. One that meets several is drawn once
// clipped to the bounding box of what it meets of them when the window owns all of that box,
// otherwise once per rectangle. A part that meets none of them is not drawn at all.
template <class Dessin> void dessinerDans(const std::vector<Rect>& rects, Rect etendue, Dessin dessin) {
    Rect boite{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const Rect* seul = nullptr;
    int32_t couvert = 0, touches = 0;
    for (const Rect& r : rects) {
        const Rect i = inter(r, etendue);
        if (vide(i)) continue;
        boite = {std::min(boite.c0, i.c0), std::min(boite.r0, i.r0), std::max(boite.c1, i.c1),
                 std::max(boite.r1, i.r1)};
        couvert += aire(i);
        ++touches;
        seul = &r;
    }
    if (touches == 0) return;
    if (touches == 1) {
        zoneSiAutre(*seul);
        dessin();
        return;
    }
    if (couvert == aire(boite)) { // the owned rectangles are disjoint
        zone(boite);
        dessin();
        return;
    }
    for (const Rect& r : rects) {
        if (vide(inter(r, etendue))) continue;
        zone(r);
        dessin();
    }
}

// A part of a window to draw: its record's position and the cells its drawing stays in.
struct Partie {
    uint16_t position;
    Rect etendue;
};

// Whether a part whose drawing stays inside 'etendue' shows in one of the rectangles.
bool montre(const std::vector<Rect>& rects, const Rect& etendue) {
    for (const Rect& r : rects)
        if (!vide(inter(r, etendue))) return true;
    return false;
}

// What ECRAFFFENETRE draws of a window screen (usable in the caller's level), restricted to the
// rectangles the window owns: each part only where it shows. 'parties' is a working list.
void dessinerFenetre(int16_t ecran, int16_t actif, uint8_t fond, const std::vector<Rect>& rects,
                     const Rect& tout, std::vector<Partie>& parties) {
    if (!mmAdresses[ecran]) return;
    const Rect titre{affOrigine.gauche, affOrigine.titre, affOrigine.droite, affOrigine.titre};
    dessinerDans(rects, titre, [&] { ECRAFFTITRE(ecran, actif, fond); });
    // The records are walked by position with CHASUIVANT's step (CHAPAS), from the screen's
    // address and size read once, and the parts that show are listed before any is drawn: the
    // walk then runs without a call that could move the screen or touch the caches, each
    // record's place read from the one before. Drawing does not change the records.
    const uint16_t taille = mmtai(ecran);
    const uint8_t* base = static_cast<const uint8_t*>(mmAdresses[ecran]);
    if (!base) return;
    // The drawing of the windows above has pushed the screen out of the first-level cache.
    for (uint32_t o = 0; o < taille; o += 64) __builtin_prefetch(base + o);
    parties.clear();
    for (uint16_t p = 0; p < taille;) {
        const uint8_t* e = base + p;
        const size_t reste = size_t(taille - p);
        const ChaCellules c = CHACELLULES(e, reste);
        const Rect etendue = c.bornee() ? Rect{c.c0, c.r0, c.c1, c.r1} : tout;
        if (montre(rects, etendue)) parties.push_back({p, etendue});
        const uint16_t pas = CHAPAS(e, reste);
        if (pas == 0) break;
        p = uint16_t(p + pas);
    }
    // Drawing may open usage levels that move the screen: its address is read again for each
    // drawing, and the walk stops where the screen is no longer in working memory.
    for (const Partie& partie : parties) {
        bool perdu = false;
        dessinerDans(rects, partie.etendue, [&] {
            const uint8_t* b = static_cast<const uint8_t*>(mmAdresses[ecran]);
            perdu = !b;
            if (perdu) return;
            const uint8_t* a = b + partie.position;
            if (a[0] == kChaImage || a[0] == kChaZone)
                ECRAFFBM(ecran, int16_t(partie.position), fond);
            else
                CHAAFF(a, fond);
        });
        if (perdu || !mmAdresses[ecran]) break;
    }
}

// The lists of one redraw. They are kept from one redraw to the next, so that a redraw does not
// allocate them again; a redraw started while another one runs has lists of its own.
struct Listes {
    std::vector<Possede> possedes, ouverts, suite;
    std::vector<Rect> rects;
    std::vector<Partie> parties;
};
Listes gListes;
bool gListesPrises = false;

class ListesDuReaff {
  public:
    ListesDuReaff() : partagees_(!gListesPrises) { gListesPrises = true; }
    ~ListesDuReaff() {
        if (partagees_) gListesPrises = false;
    }
    ListesDuReaff(const ListesDuReaff&) = delete;
    ListesDuReaff& operator=(const ListesDuReaff&) = delete;
    Listes& operator*() { return partagees_ ? gListes : propres_; }

  private:
    bool partagees_;
    Listes propres_;
};

} // namespace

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

    // From the top down, each window drawn once over the rectangles of cells it owns.
    const Rect tout{x0, y0, x1, y1};
    ListesDuReaff listesDuReaff;
    Listes& listes = *listesDuReaff;
    std::vector<Possede>& possedes = listes.possedes;
    std::vector<Rect>& rects = listes.rects;
    rectanglesCarte(carte(), x0, y0, w, h, possedes, listes.ouverts, listes.suite);
    // Window i's rectangles end here: those after them are the windows above, drawn already.
    auto fin = possedes.end();
    for (int16_t i = pile.nombre - 1; i >= 0; i--) {
        auto debut = fin;
        while (debut != possedes.begin() && std::prev(debut)->fenetre == uint8_t(i)) --debut;
        rects.clear();
        for (auto r = debut; r != fin; ++r) rects.push_back(r->r);
        fin = debut;
        if (rects.empty()) continue;
        zone(rects.front());
        ECRLIREPILE(i, &pile.sommet);
        ECRORIGINE();
        mmdebut();
        const int16_t ecran = pile.sommet.ecran;
        const int16_t actif = i == pile.nombre - 1;
        if (ecran != 0 && !mmuti(ecran)) {
            ECRCODEERREURPOSER(13);
            mmfin();
            sommetCourant();
            mmlib(carteObjet);
            mmfin();
            return 0;
        }
        if (ecran > 0) {
            dessinerFenetre(ecran, actif, pile.sommet.fond, rects, tout, listes.parties);
        } else {
            for (const Rect& r : rects) {
                zone(r);
                ECRAFFFENETRE(ecran, actif, pile.sommet.fond);
            }
        }
        mmfin();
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

// Dragging a 40 x 15 form by its title row across a screen with 5 other windows, next to one
// memset of the framebuffer measured in the same run ("x_memset" = how many memsets one move
// costs): a whole drag of one cell (press, move, release: the outline, then the repaint of the new
// place and of the strip left), one move of the outline during a longer drag, and the window's
// own redraw, the floor of any repaint at its new place.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ecrans.h"
#include "bench_memset.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "platform/plat_clock.h"
#include "screens/screens.h"

namespace {

// A form of w x h cells at (x, y) thousandths with a title and a dozen objects.
std::string formulaire(int x, int y, int w, int h, int fond) {
    std::string s = "window col=" + std::to_string(x) + " row=" + std::to_string(y) +
                    " width=" + std::to_string(w) + " height=" + std::to_string(h) +
                    " background=" + std::to_string(fond) +
                    " current=-1 movable=1 title_flag=1 title=\"Fiche\"\n"
                    "frame col=1 row=0 width=" + std::to_string(w - 2) +
                    " height=" + std::to_string(h - 4) + " fill=0 style=2 variant=-1 fill_flag=0\n";
    for (int i = 0; i < 4; i++) {
        const std::string r = std::to_string(1 + 2 * i);
        s += "text col=3 row=" + r + " width=9 height=1 fg=0 style=0 label=\"Libelle\"\n";
        s += "field col=13 row=" + r + " width=" + std::to_string(w - 17) +
             " height=1 name=\"C" + std::to_string(i) +
             "\" fg=0 style=0 state=0 key=\"\" format=\"T\" flags=1 digits=0 decimals=0 "
             "content=\"Valeur\"\n";
    }
    s += "checkbox col=3 row=" + std::to_string(h - 3) +
         " width=12 height=1 name=\"CASE\" fg=0 style=0 state=0 key=\"\" checked=1 "
         "label=\"Option\"\n";
    s += "button col=" + std::to_string(w - 14) + " row=" + std::to_string(h - 3) +
         " width=12 height=3 name=\"OK\" colours=0 style=3 state=0 key=\"RC\" label=\"Valider\" "
         "action=\"\"\n";
    return s;
}

void ouvrir(const std::string& nom, const std::string& source) {
    benchEcrireEcran(nom, source);
    if (!ECROUVRIR(nom.c_str(), 0, 1)) std::exit(1);
}

void preparer() {
    static bool pret = false;
    if (pret) return;
    char modele[] = "/tmp/vek_bench_glisser_XXXXXX";
    benchEcransDemarrer(modele);
    // Five windows spread over the screen, then the form that is dragged over them.
    const int places[5][2] = {{150, 200}, {600, 150}, {250, 750}, {750, 700}, {480, 450}};
    for (int i = 0; i < 5; i++)
        ouvrir("A" + std::to_string(i), formulaire(places[i][0], places[i][1], 30, 10, 2 + i));
    ouvrir("GLISSE", formulaire(100, 480, 40, 14, 1));
    EVTATTENTE(false);
    SOURISINIT();
    pret = true;
}

// Queues press, one drag to the next cell and release at the middle of cells, as the mouse
// driver reports them, and reads the press as the dialog loop does.
void unPas(int colonne, int ligne, int versColonne) {
    const int h = affEtat.hauteurCellule;
    auto y = int16_t(ligne * h + h / 2);
    SOURISGESTIONNAIRE(kEvtGaucheAppui, kBoutonGauche, int16_t(colonne * 8 + 4), y);
    SOURISGESTIONNAIRE(kEvtBougee, kBoutonGauche, int16_t(versColonne * 8 + 4), y);
    SOURISGESTIONNAIRE(kEvtGaucheRelache, 0, int16_t(versColonne * 8 + 4), y);
    while (EVTLIRE() != kEvtAppui) {
    }
}

void BM_GlisserFenetre(benchmark::State& state) {
    preparer();
    const double memset = nsMemset();
    const EcrPile& pile = ECRPILE();
    int sens = 1, n = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Back and forth across the screen, one column per move.
        if (pile.sommet.droite >= affEtat.colonnes - 1) sens = -1;
        if (pile.sommet.gauche == 0) sens = 1;
        const int colonne = pile.sommet.gauche + 5;
        unPas(colonne, pile.sommet.titre, colonne + sens);
        // Moves a couple of frames' worth apart: the double-click window never joins them.
        plat::clockAdvance(20);
        if (ECRTIRER() != 1) state.SkipWithError("the window did not move");
        ++n;
    }
    auto t1 = std::chrono::steady_clock::now();
    const double pas = std::chrono::duration<double, std::nano>(t1 - t0).count() / (n ? n : 1);
    state.counters["memset_ns"] = memset;
    state.counters["move_ns"] = pas;
    state.counters["x_memset"] = pas / memset;
    state.counters["fenetres"] = pile.nombre - 1;
}
BENCHMARK(BM_GlisserFenetre)->Unit(benchmark::kMicrosecond);

// During the drag itself only the inverted outline follows the pointer: the cost of one move of it
// (the old outline removed, the new one drawn), over 50 queued moves of a 40 x 15 rectangle.
void BM_ContourParMouvement(benchmark::State& state) {
    preparer();
    const double memset = nsMemset();
    constexpr int kMouvements = 50;
    const int h = affEtat.hauteurCellule;
    int n = 0;
    double ns = 0;
    for (auto _ : state) {
        EcrEntree e{0, 10, 5, 6, 49, 19, 0};
        SOURISGESTIONNAIRE(kEvtGaucheAppui, kBoutonGauche, 10 * 8 + 4, int16_t(5 * h + 1));
        while (EVTLIRE() != kEvtAppui) {
        }
        for (int i = 1; i <= kMouvements; i++)
            SOURISGESTIONNAIRE(kEvtBougee, kBoutonGauche, int16_t((10 + i % 30) * 8 + 4),
                               int16_t((5 + i % 10) * h + 1));
        SOURISGESTIONNAIRE(kEvtGaucheRelache, 0, 0, 0);
        plat::clockAdvance(20);
        AFFZONEECRAN();
        auto t0 = std::chrono::steady_clock::now();
        ECRDEPLACER(&e.gauche, &e.titre, &e.droite, &e.bas, 0, 0, 255, 255);
        auto t1 = std::chrono::steady_clock::now();
        ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        n += kMouvements;
    }
    ECRZONESOMMET();
    state.counters["memset_ns"] = memset;
    state.counters["move_ns"] = ns / (n ? n : 1);
    state.counters["x_memset"] = ns / (n ? n : 1) / memset;
}
BENCHMARK(BM_ContourParMouvement)->Unit(benchmark::kMicrosecond);

// The floor of any move: the window drawn once at its place, by the same region redraw.
void BM_ReaffFenetre(benchmark::State& state) {
    preparer();
    const double memset = nsMemset();
    const EcrPile& pile = ECRPILE();
    const EcrEntree e = pile.sommet;
    int n = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ECRREAFF(e.gauche, e.titre, e.droite, e.bas));
        ++n;
    }
    auto t1 = std::chrono::steady_clock::now();
    const double reaff = std::chrono::duration<double, std::nano>(t1 - t0).count() / (n ? n : 1);
    state.counters["memset_ns"] = memset;
    state.counters["reaff_ns"] = reaff;
    state.counters["x_memset"] = reaff / memset;
}
BENCHMARK(BM_ReaffFenetre)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

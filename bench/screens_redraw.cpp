// Redraw speed: ECRREAFF of the whole screen with 10 and with 40 overlapping windows of about 20
// objects each, next to one memset of the framebuffer measured in the same run ("x_memset" = how many
// memsets one redraw costs); and opening plus closing a typical screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "bench_ecrans.h"
#include "bench_memset.h"
#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "platform/plat_video.h"
#include "screens/screens.h"

namespace {

void mot(std::string& s, size_t i, uint16_t v) {
    s[i] = char(v & 0xFF);
    s[i + 1] = char(v >> 8);
}

std::string enregistrement(char type, int c, int r, int w, int h, const std::string& champs) {
    std::string s(11, '\0');
    s[0] = type;
    mot(s, 3, uint16_t(c));
    mot(s, 5, uint16_t(r));
    mot(s, 7, uint16_t(w));
    mot(s, 9, uint16_t(h));
    s += champs + std::string(2, '\0');
    mot(s, 1, uint16_t(s.size()));
    mot(s, s.size() - 2, uint16_t(s.size()));
    return s;
}

std::string texte(const std::string& t) { return t + std::string(1, '\0'); }

// A form of 40 x 14 cells with a title and 20 objects, stored at (x, y) thousandths.
std::string formulaire(int x, int y) {
    std::string titre = "Fiche";
    titre.resize(41, '\0');
    std::string s = enregistrement('D', x, y, 40, 14, std::string("\0\xFF\xFF\x01\x01", 5) + titre);
    for (int i = 0; i < 4; i++) {
        s += enregistrement('T', 1, 1 + 3 * i, 9, 1,
                            std::string("\0\0", 2) + texte("Libelle " + std::to_string(i)));
        std::string contenu = "Valeur " + std::to_string(i);
        contenu.resize(19, '\0');
        s += enregistrement('S', 10, 3 * i, 18, 3,
                            texte("CHAMP" + std::to_string(i)) + std::string("\0\0\0", 3) +
                                texte("") + std::string("T\0\0\0", 4) + contenu);
    }
    for (int i = 0; i < 3; i++) {
        s += enregistrement('I', 30, 1 + i, 9, 1,
                            texte("CASE") + std::string("\0\0\0", 3) + texte("") +
                                std::string(1, char(i & 1)) + texte("Option"));
        s += enregistrement('C', 30, 5 + i, 9, 1,
                            texte("CHOIX") + std::string("\0\0\0", 3) + texte("") +
                                std::string(1, char(i == 0)) + texte("Choix"));
    }
    s += enregistrement('K', 29, 0, 11, 9, std::string("\0\x02\x00\x00", 4));
    s += enregistrement('P', 1, 12, 6, 1, std::string("\x03", 1));
    s += enregistrement('L', 30, 9, 9, 4,
                        texte("LISTE") + std::string("\0\x02\xFF\xFF\x00\x00\x00", 7) + texte(""));
    s += enregistrement('B', 10, 12, 8, 2,
                        texte("OK") + std::string("\0\x03\0", 3) + texte("RC") + texte("OK") +
                            texte(""));
    s += enregistrement('B', 20, 12, 8, 2,
                        texte("NON") + std::string("\x01\x03\0", 3) + texte("ESC") +
                            texte("Annuler") + texte(""));
    return s;
}

bool gPret = false;

void preparer() {
    if (gPret) return;
    char modele[] = "/tmp/vek_bench_screens_XXXXXX";
    benchEcransDemarrer(modele);
    std::string s = formulaire(500, 500);
    FILE* f = std::fopen("TYPE.PG", "wb");
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
    gPret = true;
}

// Leaves exactly n forms open over the desktop: a staircase of 10, then more staircases
// shifted a little over it, so that the windows below are mostly hidden.
void empiler(int n) {
    while (ECRPILE().nombre > 1) ECRFERMER();
    for (int i = 0; i < n; i++) {
        std::string nom = "F";
        nom += std::to_string(i); // (not "F" + ...: GCC 12 warns falsely of an overlapping copy)
        std::string s = formulaire(60 + 80 * (i % 10) + 13 * (i / 10), 40 + 60 * (i % 10) + 17 * (i / 10));
        FILE* f = std::fopen((nom + ".PG").c_str(), "wb");
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
        if (!ECROUVRIR(nom.c_str(), 0, 1)) std::exit(1);
    }
}


// Framebuffers' worth of pixels that the driver calls of one whole-screen redraw write.
double ecransEcrits() {
    AFFENREGISTRER(true);
    ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
    double pixels = 0;
    for (const AffAppel& a : AFFENREGISTREMENT()) {
        const auto& m = a.mots;
        if (a.lettre == 'r') pixels += 8.0 * m[3] * m[4];
        if (a.lettre == 'l') pixels += (std::abs(m[3] - m[1]) + 1.0) * (std::abs(m[4] - m[2]) + 1.0);
        if (a.lettre == 'a') pixels += 8.0 * affEtat.hauteurCellule * m[2];
        if (a.lettre == 'b') pixels += 8.0 * m[2];
    }
    AFFENREGISTRER(false);
    return pixels / (double(affEtat.largeur) * affEtat.hauteur);
}

void BM_ReaffEcranComplet(benchmark::State& state) {
    preparer();
    empiler(int(state.range(0)));
    const double ecrits = ecransEcrits();
    mesurerContreMemset(state, "reaff_ns", [](int64_t) {
        benchmark::DoNotOptimize(ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1));
    });
    state.counters["fenetres"] = ECRPILE().nombre - 1;
    state.counters["ecrans_ecrits"] = ecrits;
}
BENCHMARK(BM_ReaffEcranComplet)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The driver's own share of that redraw: its driver calls, taken from one redraw with their
// arguments, played straight into the driver entry with no kernel around them. Texts and bitmap
// rows are copied when taken, since a widget may pass a buffer of its own that a later call
// reuses. The picture they make is checked against the redraw's before timing.
class Rejeu {
  public:
    explicit Rejeu(AffEntree entree) : entree_(entree) {}

    void prendre(uint16_t lettre, const uint16_t* mots, uint16_t nombre) {
        Appel a{lettre, std::vector<uint16_t>(mots, mots + nombre), {}};
        auto s = [&](int i) { return int(int16_t(mots[i])); };
        size_t adresse = 0, octets = 0;
        if ((lettre & 0xFF) == 'a' && nombre >= 9) {
            adresse = 2;
            octets = size_t(std::max(0, s(6)));
        } else if ((lettre & 0xFF) == 'b' && nombre >= 9) {
            adresse = 0;
            octets = size_t(std::max(0, s(6)) + (s(8) ? 3 * std::max(0, s(7)) : 0));
        }
        if (octets > 0) {
            const auto* source = static_cast<const uint8_t*>(plat::videoWordsToAddress(mots + adresse));
            a.donnees.assign(source, source + octets);
            a.adresse = adresse;
        }
        appels_.push_back(std::move(a));
    }
    // The copies' addresses go into the words once every call is taken (the vector no longer grows).
    void fixer() {
        for (Appel& a : appels_)
            if (!a.donnees.empty()) plat::videoAddressToWords(a.donnees.data(), &a.mots[a.adresse]);
    }
    void jouer() const {
        for (const Appel& a : appels_) entree_(a.lettre, a.mots.data(), uint16_t(a.mots.size()));
    }
    size_t nombre() const { return appels_.size(); }
    AffEntree entree() const { return entree_; }

  private:
    struct Appel {
        uint16_t lettre;
        std::vector<uint16_t> mots;
        std::vector<uint8_t> donnees;
        size_t adresse = 0;
    };
    AffEntree entree_;
    std::vector<Appel> appels_;
};

Rejeu* gRejeu = nullptr;

void BM_ReaffPiloteSeul(benchmark::State& state) {
    preparer();
    empiler(int(state.range(0)));
    plat::VideoMemory& m = plat::videoMemory();
    const size_t taille = size_t(m.width) * m.height;
    Rejeu rejeu(affEtat.entree);
    gRejeu = &rejeu;
    affEtat.entree = [](uint16_t lettre, const uint16_t* mots, uint16_t nombre) {
        gRejeu->prendre(lettre, mots, nombre);
        gRejeu->entree()(lettre, mots, nombre);
    };
    ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1);
    affEtat.entree = rejeu.entree();
    rejeu.fixer();
    const std::vector<uint8_t> attendu(m.pixels, m.pixels + taille);
    std::memset(m.pixels, 0, taille);
    rejeu.jouer();
    if (std::memcmp(attendu.data(), m.pixels, taille) != 0) {
        state.SkipWithError("the replayed calls do not make the redraw's picture");
        return;
    }
    mesurerContreMemset(state, "pilote_ns", [&](int64_t) { rejeu.jouer(); });
    state.counters["appels"] = double(rejeu.nombre());
}
BENCHMARK(BM_ReaffPiloteSeul)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_MemsetFramebuffer(benchmark::State& state) {
    preparer();
    plat::VideoMemory& m = plat::videoMemory();
    int i = 0;
    for (auto _ : state) {
        std::memset(m.pixels, ++i & 15, size_t(m.width) * m.height);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetFramebuffer)->Unit(benchmark::kMicrosecond);

void BM_OuvrirFermer(benchmark::State& state) {
    preparer();
    for (auto _ : state) {
        if (!ECROUVRIR("TYPE", 0, 1)) state.SkipWithError("open failed");
        ECRFERMER();
    }
}
BENCHMARK(BM_OuvrirFermer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

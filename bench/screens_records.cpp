// Speed of the record layer: checking a screen at open, decoding every record (what drawing a
// window costs before the widgets) and the mouse search from the last record backwards.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "screens/objects.h"
#include "screens/records.h"

namespace {

// Stores the low byte first, the order in which BM_DecodeEveryRecord puts a length back together
// from e[p + 1] and e[p + 2].
void mot(std::vector<uint8_t>& o, uint16_t w) {
    o.push_back(uint8_t(w));
    o.push_back(uint8_t(w >> 8));
}

void texte(std::vector<uint8_t>& o, const std::string& s) {
    o.insert(o.end(), s.begin(), s.end());
    o.push_back(0);
}

// type, length, frame, body, trailer
void enregistrement(std::vector<uint8_t>& ecran, char type, int16_t c, int16_t l, int16_t w,
                    int16_t h, const std::vector<uint8_t>& corps) {
    // The 13 bytes around the body are the type (1), this length (2), four frame words (8) and the
    // length again (2). The length counts the whole record, so a record's start plus its length is
    // the next one's start, and the copy at the end lets a reader step back. The field CHAMP0 has
    // a body of 36 bytes and a length of 49.
    uint16_t longueur = uint16_t(13 + corps.size());
    ecran.push_back(uint8_t(type));
    mot(ecran, longueur);
    for (int16_t v : {c, l, w, h}) mot(ecran, uint16_t(v));
    ecran.insert(ecran.end(), corps.begin(), corps.end());
    mot(ecran, longueur);
}

// A form of 61 records: window, then 20 rows of a label, an entry field and a button.
std::vector<uint8_t> formulaire() {
    std::vector<uint8_t> e, c;
    c = {1, 0xFF, 0xFF, 1, 1};
    // The zeros also end the title: the copy below brings its 10 letters without a terminator.
    c.insert(c.end(), 61, 0);
    std::memcpy(c.data() + 5, "Formulaire", 10);
    enregistrement(e, 'D', 100, 100, 60, 22, c);
    for (int16_t i = 0; i < 20; ++i) {
        c = {0, 0};
        texte(c, "Libell\x82 " + std::to_string(i) + "\nLabel " + std::to_string(i));
        enregistrement(e, 'T', 1, i, 14, 1, c);
        c.clear();
        texte(c, "CHAMP" + std::to_string(i));
        c.insert(c.end(), {0, 0, 0});
        texte(c, "");
        c.insert(c.end(), {'N', 0, 5, 2});
        c.insert(c.end(), 21, 0);
        enregistrement(e, 'S', 16, i, 20, 1, c);
        c.clear();
        texte(c, "B" + std::to_string(i));
        c.insert(c.end(), {0, 0, 0});
        // Keys run from F1 to F10 and then repeat: row 9 gets F10, row 10 gets F1 again.
        texte(c, "F" + std::to_string(i % 10 + 1));
        texte(c, "Voir\nShow");
        texte(c, "");
        enregistrement(e, 'B', 40, i, 10, 1, c);
    }
    return e;
}

void BM_CheckAtOpen(benchmark::State& state) {
    std::vector<uint8_t> e = formulaire();
    // Checked once before timing, since a refused form would time only an early exit.
    if (!CHAVALIDER(e.data(), e.size())) state.SkipWithError("the form is refused");
    for (auto _ : state) benchmark::DoNotOptimize(CHAVALIDER(e.data(), e.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.size()));
}
BENCHMARK(BM_CheckAtOpen);

void BM_DecodeEveryRecord(benchmark::State& state) {
    std::vector<uint8_t> e = formulaire();
    for (auto _ : state) {
        // The step is the stored length, never below 13 here; a zero length would loop forever.
        for (size_t p = 0; p < e.size(); p += uint16_t(e[p + 1] | (e[p + 2] << 8))) CHALIRE(&e[p]);
        benchmark::DoNotOptimize(chaObjet.type);
    }
    // One window plus 20 rows of three records; change this 61 whenever formulaire() changes.
    state.SetItemsProcessed(int64_t(state.iterations()) * 61);
}
BENCHMARK(BM_DecodeEveryRecord);

void BM_MouseSearchBackwards(benchmark::State& state) {
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    // 60000 does not fit a signed 16-bit argument, so its bit pattern is passed, as -5536.
    MMINI(int16_t(uint16_t(60000)), 64, 0, 0, 0, 0, 0, "");
    mmdebut();
    std::vector<uint8_t> e = formulaire();
    int16_t ecran = mmcre(uint16_t(e.size()), 1);
    std::memcpy(mmAdresses[ecran], e.data(), e.size());
    // Fields start at column 16 and buttons at 40, so column 2 misses both.
    ChaCriteres c;
    c.interactifs = 1;
    c.etatMax = 1;
    c.colonne = 2; // left of every object: the whole screen is searched
    c.ligne = 3;
    // CHADERNIER is called on each turn, so finding the last record is part of the measured time.
    for (auto _ : state) benchmark::DoNotOptimize(CHACHERCHERARR(ecran, CHADERNIER(ecran), c));
    mmfin();
    MMFERMER();
}
BENCHMARK(BM_MouseSearchBackwards);

} // namespace

BENCHMARK_MAIN();

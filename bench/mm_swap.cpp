// MM speed: swap-out plus swap-in of objects under memory pressure (MB/s of object bytes moved),
// next to a plain memcpy plus pwrite/pread of the same bytes to a file in the same folder; and one
// round of mmdebut/mmuti/mmfin on an object already in working memory. Each repetition of the
// swap through the file also times that reference right after itself, for as many rounds
// ("x_reference": the MM's speed over the reference's, both taken in the same stretch of time, so
// that a machine whose load changes between benchmarks does not skew the ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "mm/mm.h"
#include "platform/plat_memory.h"

namespace {

constexpr int kObjets = 16;
constexpr uint16_t kTaille = 8000;

// Every benchmark runs in a fresh folder of the system's temporary folder (TMPDIR).
class Dossier {
  public:
    Dossier() {
        const char* base = std::getenv("TMPDIR");
        std::string modele =
            std::string(base != nullptr && *base ? base : "/tmp") + "/vekbench-XXXXXX";
        chemin_ = modele;
        if (mkdtemp(chemin_.data()) == nullptr || chdir(chemin_.c_str()) != 0) std::abort();
    }
    ~Dossier() {
        unlink("MM.TMP");
        unlink("reference.bin");
        if (chdir("/") == 0) rmdir(chemin_.c_str());
    }

  private:
    std::string chemin_;
};

// The same bytes without the MM: copied into a buffer and written, read back and copied out. As
// the MM's swap file does, each object has a place of whole 1 KiB pages in the file (8 pages
// from a page boundary) and goes out as those whole pages, its last one completed with zeros.
class Reference {
  public:
    static constexpr size_t kPlace = (kTaille + 1023) / 1024 * 1024;

    Reference() : objets_(kObjets, std::vector<uint8_t>(kTaille, 7)), tampon_(kPlace) {
        fd_ = open("reference.bin", O_RDWR | O_CREAT | O_TRUNC, 0600);
        for (int k = 0; k < kObjets && fd_ >= 0; ++k)
            if (pwrite(fd_, tampon_.data(), kPlace, place(k)) != ssize_t(kPlace)) std::abort();
    }
    ~Reference() {
        if (fd_ >= 0) close(fd_);
    }
    bool ouvert() const { return fd_ >= 0; }
    // One object written out, another read back in (the buffer's tail past the object's bytes
    // stays zero).
    void tour() {
        int sortant = (k_ + 6) % kObjets;
        std::memcpy(tampon_.data(), objets_[size_t(sortant)].data(), kTaille);
        if (pwrite(fd_, tampon_.data(), kPlace, place(sortant)) != ssize_t(kPlace)) std::abort();
        if (pread(fd_, tampon_.data(), kTaille, place(k_)) != kTaille) std::abort();
        std::memcpy(objets_[size_t(k_)].data(), tampon_.data(), kTaille);
        benchmark::DoNotOptimize(objets_[size_t(k_)].data());
        k_ = (k_ + 1) % kObjets;
    }

  private:
    static off_t place(int k) { return off_t(k) * off_t(kPlace); }

    int fd_ = -1;
    int k_ = 0;
    std::vector<std::vector<uint8_t>> objets_;
    std::vector<uint8_t> tampon_;
};

// What any MM must do with the bytes of a round, and nothing else: the outgoing object's whole
// pages written from working memory, the blocks behind it moved down over it (deleting a block
// keeps the heap compact), the incoming object read in at the end of the heap. The rounds are the
// MM's own, taken from the addresses it publishes: where the outgoing object was, and where the
// incoming one lands (the blocks moved are exactly those between). They are played on a copy of
// the heap that keeps its place within memory pages, through the reference's file.
class Plancher {
  public:
    // Once per round, around the MM's own: before (the objects' addresses), then after.
    void avant(const int16_t* objets) {
        if (!origine_) {
            // The copy starts on the page of the heap's first block.
            uintptr_t bas = UINTPTR_MAX;
            for (int n = 1; n < VEK_MM_OBJETS; ++n)
                if (mmAdresses[n]) bas = std::min(bas, reinterpret_cast<uintptr_t>(mmAdresses[n]));
            origine_ = (bas - 2) & ~uintptr_t(kPage - 1);
        }
        for (int k = 0; k < kObjets; ++k) adresses_[k] = mmAdresses[objets[k]];
    }
    void apres(const int16_t* objets, int entrant) {
        for (int k = 0; k < kObjets; ++k)
            if (adresses_[k] && !mmAdresses[objets[k]])
                tours_.push_back({k, entrant, adresse(adresses_[k]),
                                  adresse(mmAdresses[objets[entrant]])});
    }
    bool pret() const { return !tours_.empty() && origine_ != 0; }
    void ouvrir() {
        fd_ = open("reference.bin", O_RDWR | O_CREAT, 0600);
        tas_.assign(kTas + kPage, 0);
        base_ = reinterpret_cast<uint8_t*>(
            (reinterpret_cast<uintptr_t>(tas_.data()) + kPage - 1) & ~uintptr_t(kPage - 1));
    }
    void tour() {
        const Tour& t = tours_[i_];
        i_ = (i_ + 1) % tours_.size();
        uint8_t* sortant = base_ + t.sortant;
        if (pwrite(fd_, sortant, Reference::kPlace, place(t.k)) != ssize_t(Reference::kPlace))
            std::abort();
        // The blocks behind the outgoing object move down over it and its 2-byte header.
        std::memmove(sortant - 2, sortant + kTaille, t.entrant - t.sortant);
        if (pread(fd_, base_ + t.entrant, kTaille, place(t.e)) != kTaille) std::abort();
        benchmark::DoNotOptimize(base_[t.entrant]);
    }
    ~Plancher() {
        if (fd_ >= 0) close(fd_);
    }

  private:
    static constexpr size_t kPage = 4096, kTas = 65536;
    struct Tour {
        int k, e;                // the outgoing and the incoming object
        size_t sortant, entrant; // their addresses, as offsets into the copy
    };
    static off_t place(int k) { return off_t(k) * off_t(Reference::kPlace); }
    // An MM address as an offset into the copy.
    size_t adresse(const void* a) const {
        const size_t d = reinterpret_cast<uintptr_t>(a) - origine_;
        if (d < 2 || d + kTaille > kTas) std::abort();
        return d;
    }
    const void* adresses_[kObjets] = {};
    std::vector<Tour> tours_;
    uintptr_t origine_ = 0;
    std::vector<uint8_t> tas_;
    uint8_t* base_ = nullptr;
    size_t i_ = 0;
    int fd_ = -1;
};

// Sixteen 8000-byte objects used in turn, where working memory holds about six: each use swaps
// one object out and brings one in. 'kram' RAM pages: 0 puts every page in the swap file.
void echange(benchmark::State& state, int16_t kram) {
    Dossier dossier;
    plat::dosArenaReset(540 * 1024);
    mmrapport(1);
    if (MMINI(int16_t(60000), kram, 0, 4096, 0, 0, 0, "") != 1) {
        state.SkipWithError("MMINI failed");
        return;
    }
    int16_t objets[kObjets];
    for (int k = 0; k < kObjets; ++k) {
        mmdebut();
        objets[k] = mmcre(kTaille, 0);
        std::memset(mmAdresses[objets[k]], k, kTaille);
        mmfin();
    }
    int k = 0;
    using Horloge = std::chrono::steady_clock;
    const Horloge::time_point debut = Horloge::now();
    for (auto _ : state) {
        mmdebut();
        if (mmuti(objets[k]) != 1) {
            state.SkipWithError("mmuti failed");
            break;
        }
        static_cast<uint8_t*>(mmAdresses[objets[k]])[0] ^= 1;
        mmfin();
        k = (k + 1) % kObjets;
    }
    const std::chrono::duration<double> mm = Horloge::now() - debut;
    // Each round moves one object out and one in.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kTaille);
    // Rounds of the MM as they come, for the floor: eight times round the objects.
    Plancher plancher;
    for (int tour = 0; tour < 8 * kObjets && kram == 0; ++tour, k = (k + 1) % kObjets) {
        plancher.avant(objets);
        mmdebut();
        mmuti(objets[k]);
        mmfin();
        plancher.apres(objets, k);
    }
    MMFERMER();
    if (kram != 0 || state.iterations() == 0) return;
    Reference reference;
    if (!reference.ouvert()) return;
    const Horloge::time_point avant = Horloge::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) reference.tour();
    const std::chrono::duration<double> ref = Horloge::now() - avant;
    state.counters["reference_ns"] = ref.count() * 1e9 / double(state.iterations());
    state.counters["x_reference"] = ref.count() / mm.count();
    if (!plancher.pret()) return;
    plancher.ouvrir();
    const Horloge::time_point avantPlancher = Horloge::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) plancher.tour();
    const std::chrono::duration<double> bas = Horloge::now() - avantPlancher;
    // The best x_reference an MM could reach, doing only what the rounds must do with the bytes.
    state.counters["plancher_ns"] = bas.count() * 1e9 / double(state.iterations());
    state.counters["x_reference_plancher"] = ref.count() / bas.count();
}

void BM_MmEchangeFichier(benchmark::State& state) { echange(state, 0); }
void BM_MmEchangeRam(benchmark::State& state) { echange(state, -30); }

void BM_ReferenceMemcpyPwritePread(benchmark::State& state) {
    Dossier dossier;
    Reference reference;
    if (!reference.ouvert()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) reference.tour();
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kTaille);
}

// mmdebut, mmuti and mmfin on an object that stays in working memory.
void BM_MmUtiEnTravail(benchmark::State& state) {
    Dossier dossier;
    plat::dosArenaReset(540 * 1024);
    if (MMINI(int16_t(60000), -30, 0, 1000, 30, 100, 100, "") != 1) {
        state.SkipWithError("MMINI failed");
        return;
    }
    mmdebut();
    int16_t n = mmcre(1000, 0);
    mmfin();
    for (auto _ : state) {
        mmdebut();
        benchmark::DoNotOptimize(mmuti(n));
        mmfin();
    }
    MMFERMER();
}

} // namespace

BENCHMARK(BM_MmEchangeFichier);
BENCHMARK(BM_MmEchangeRam);
BENCHMARK(BM_ReferenceMemcpyPwritePread);
BENCHMARK(BM_MmUtiEnTravail);
BENCHMARK_MAIN();

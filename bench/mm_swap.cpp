// MM speed: swap-out plus swap-in of objects under memory pressure (MB/s of object bytes moved),
// next to a plain memcpy plus pwrite/pread of the same bytes to a file in the same folder; and one
// round of mmdebut/mmuti/mmfin on an object already in working memory. Each repetition of the
// swap through the file also times that reference right after itself, for as many rounds
// ("x_reference": the MM's speed over the reference's, both taken in the same stretch of time, so
// that a machine whose load changes between benchmarks does not skew the ratio).
#include <benchmark/benchmark.h>

#include <chrono>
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
    MMFERMER();
    if (kram != 0 || state.iterations() == 0) return;
    Reference reference;
    if (!reference.ouvert()) return;
    const Horloge::time_point avant = Horloge::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) reference.tour();
    const std::chrono::duration<double> ref = Horloge::now() - avant;
    state.counters["reference_ns"] = ref.count() * 1e9 / double(state.iterations());
    state.counters["x_reference"] = ref.count() / mm.count();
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

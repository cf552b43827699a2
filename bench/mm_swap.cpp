// MM speed: swap-out plus swap-in of objects under memory pressure (MB/s of object bytes moved),
// next to a plain memcpy plus pwrite/pread of the same bytes to a file in the same folder; and one
// round of mmdebut/mmuti/mmfin on an object already in working memory.
#include <benchmark/benchmark.h>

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
    // Each round moves one object out and one in.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kTaille);
    MMFERMER();
}

void BM_MmEchangeFichier(benchmark::State& state) { echange(state, 0); }
void BM_MmEchangeRam(benchmark::State& state) { echange(state, -30); }

// The same bytes without the MM: copied into a buffer and written, read back and copied out.
void BM_ReferenceMemcpyPwritePread(benchmark::State& state) {
    Dossier dossier;
    int fd = open("reference.bin", O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<std::vector<uint8_t>> objets(kObjets, std::vector<uint8_t>(kTaille, 7));
    std::vector<uint8_t> tampon(kTaille);
    for (int k = 0; k < kObjets; ++k)
        if (pwrite(fd, objets[size_t(k)].data(), kTaille, off_t(k) * kTaille) != kTaille)
            std::abort();
    int k = 0;
    for (auto _ : state) {
        int sortant = (k + 6) % kObjets;
        std::memcpy(tampon.data(), objets[size_t(sortant)].data(), kTaille);
        if (pwrite(fd, tampon.data(), kTaille, off_t(sortant) * kTaille) != kTaille) std::abort();
        if (pread(fd, tampon.data(), kTaille, off_t(k) * kTaille) != kTaille) std::abort();
        std::memcpy(objets[size_t(k)].data(), tampon.data(), kTaille);
        benchmark::DoNotOptimize(objets[size_t(k)].data());
        k = (k + 1) % kObjets;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kTaille);
    close(fd);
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

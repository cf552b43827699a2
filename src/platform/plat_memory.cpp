// The simulated DOS conventional-memory arena: one real 16-byte aligned area cut into blocks of
// paragraphs, first fit, each block preceded by a one-paragraph control block as on DOS, so that
// the largest free block and allocation failures come out as DOS reports them.
#include "platform/plat_memory.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VEK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VEK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VEK_POISON(p, n) ((void)(p), (void)(n))
#define VEK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace plat {
namespace {

// 640 KiB less the nominal size of the kernel and the application that would sit below it.
constexpr size_t kTailleDefaut = 640 * 1024 - 100 * 1024;
// Paragraph counts are 16-bit on DOS: the arena stays below one megabyte.
constexpr size_t kTailleMax = 0xFFFFu * 16u;
constexpr size_t kTailleMin = 4096;

unsigned char* arene = nullptr;
uint32_t areneParagraphes = 0;
// Blocks by first paragraph (of the data, after the control paragraph) -> data paragraphs.
std::map<uint32_t, uint32_t> blocs;

size_t tailleEnvironnement() {
    const char* v = std::getenv("VEK_MEMOIRE_DOS");
    // Only a plain decimal number is a size: strtoull would take "-5" for a huge one.
    if (v == nullptr || *v < '0' || *v > '9') return kTailleDefaut;
    char* fin = nullptr;
    unsigned long long n = std::strtoull(v, &fin, 10);
    if (*fin != 0) return kTailleDefaut;
    if (n < kTailleMin) return kTailleMin;
    if (n > kTailleMax) return kTailleMax;
    return static_cast<size_t>(n);
}

void preparer(size_t octets) {
    std::free(arene);
    blocs.clear();
    areneParagraphes = static_cast<uint32_t>(octets / 16);
    arene = static_cast<unsigned char*>(
        std::aligned_alloc(16, static_cast<size_t>(areneParagraphes) * 16 + 16));
    if (arene == nullptr) std::abort();
    VEK_POISON(arene, static_cast<size_t>(areneParagraphes) * 16);
}

void assurer() {
    if (arene == nullptr) preparer(tailleEnvironnement());
}

// The paragraph just after a block: where the gap that follows it begins (the next block's
// control paragraph included).
uint32_t finDe(std::map<uint32_t, uint32_t>::const_iterator it) { return it->first + it->second; }

// Free paragraphs (control paragraph included) from 'debut' to the next block's control paragraph.
uint32_t trouBrut(uint32_t debut, std::map<uint32_t, uint32_t>::const_iterator suivant) {
    uint32_t limite = suivant == blocs.end() ? areneParagraphes : suivant->first - 1;
    return limite > debut ? limite - debut : 0;
}

std::map<uint32_t, uint32_t>::iterator blocDe(void* adresse) {
    if (adresse == nullptr || arene == nullptr) return blocs.end();
    auto* p = static_cast<unsigned char*>(adresse);
    if (p < arene || p >= arene + static_cast<size_t>(areneParagraphes) * 16) return blocs.end();
    // The block whose segment is that of the address.
    return blocs.find(static_cast<uint32_t>((p - arene) / 16));
}

} // namespace

void* dosAllocate(uint32_t paragraphs) {
    assurer();
    uint32_t debut = 0;
    for (auto it = blocs.cbegin();; ++it) {
        if (trouBrut(debut, it) >= paragraphs + 1) {
            uint32_t donnees = debut + 1;
            blocs[donnees] = paragraphs;
            unsigned char* p = arene + static_cast<size_t>(donnees) * 16;
            VEK_UNPOISON(p, static_cast<size_t>(paragraphs) * 16);
            return p;
        }
        if (it == blocs.cend()) return nullptr;
        debut = finDe(it);
    }
}

bool dosFree(void* block) {
    auto it = blocDe(block);
    if (it == blocs.end()) return false;
    VEK_POISON(arene + static_cast<size_t>(it->first) * 16, static_cast<size_t>(it->second) * 16);
    blocs.erase(it);
    return true;
}

bool dosResize(void* block, uint32_t paragraphs) {
    auto it = blocDe(block);
    if (it == blocs.end()) return false;
    // The block may grow over the gap that follows it, up to the next block's control paragraph.
    if (paragraphs > trouBrut(it->first, std::next(it))) return false;
    unsigned char* p = arene + static_cast<size_t>(it->first) * 16;
    if (paragraphs > it->second)
        VEK_UNPOISON(p + static_cast<size_t>(it->second) * 16,
                     static_cast<size_t>(paragraphs - it->second) * 16);
    else
        VEK_POISON(p + static_cast<size_t>(paragraphs) * 16,
                   static_cast<size_t>(it->second - paragraphs) * 16);
    it->second = paragraphs;
    return true;
}

uint32_t dosLargestFreeParagraphs() {
    assurer();
    uint32_t plusGrand = 0;
    uint32_t debut = 0;
    for (auto it = blocs.cbegin();; ++it) {
        uint32_t trou = trouBrut(debut, it);
        if (trou > 0 && trou - 1 > plusGrand) plusGrand = trou - 1;
        if (it == blocs.cend()) break;
        debut = finDe(it);
    }
    return plusGrand;
}

void dosArenaReset(size_t bytes) {
    if (bytes > kTailleMax) bytes = kTailleMax;
    preparer(bytes);
}

} // namespace plat

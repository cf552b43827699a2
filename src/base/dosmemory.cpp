// DOS memory blocks in paragraphs, from the simulated conventional-memory arena.
#include "base/base.h"

#include "platform/plat_memory.h"

void* DOSALLOUER(uint32_t taille) {
    // The paragraph count is computed in 32 bits and handed to DOS as 16 bits.
    auto paragraphes = static_cast<uint16_t>((taille + 15u) / 16u);
    return plat::dosAllocate(paragraphes);
}

int16_t DOSLIBERER(void* adresse) { return adresse != nullptr && plat::dosFree(adresse) ? 1 : 0; }

uint32_t DOSPLUSGRANDBLOC() { return plat::dosLargestFreeParagraphs() * 16u; }

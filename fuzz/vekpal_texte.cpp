// Fuzz target: arbitrary bytes as a palette text and as a palette record. A text that vekpal
// accepts gives a record whose own text gives the same record again; a record of 32 bytes or more
// gives a text that gives back the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    const std::string entree(reinterpret_cast<const char*>(data), size);
    std::string octets, texte, encore, erreur;
    if (vekpal::versPal(entree, "fuzz", octets, erreur)) {
        if (!vekpal::versTexte(octets, "fuzz", texte, erreur) ||
            !vekpal::versPal(texte, "fuzz", encore, erreur) || encore != octets) {
            std::fprintf(stderr, "text round trip differs: %s\n%s\n", erreur.c_str(), texte.c_str());
            __builtin_trap();
        }
    } else if (erreur.rfind("fuzz", 0) != 0) {
        __builtin_trap(); // every message names its source
    }
    if (vekpal::versTexte(entree, "fuzz", texte, erreur)) {
        if (entree.size() < 32 || !vekpal::versPal(texte, "fuzz", encore, erreur) ||
            encore != entree) {
            std::fprintf(stderr, "record round trip differs: %s\n%s\n", erreur.c_str(),
                         texte.c_str());
            __builtin_trap();
        }
    }
    return 0;
}

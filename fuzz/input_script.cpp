// Fuzz target: the headless input script's parser and the key names it reads, and the key names
// the kernel gives to codes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/input.h"
#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texte(reinterpret_cast<const char*>(data), size);
    std::string erreur;
    plat::scriptCheck(texte, &erreur);
    uint16_t code = 0;
    if (size <= 8 && plat::scriptKeyCode(texte, &code)) {
        char nom[kClavNom];
        CLAVNOM(code, nom);
    }
    return 0;
}

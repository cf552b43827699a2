// Fuzz target: arbitrary command lines and data texts through the command entry. A command that
// waits for input with none to come (a dialog) ends the program by design, as do "FIN" and a
// refused kernel: the run goes on with a kernel to start again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fin_programme.h"
#include "kernel/kernel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VekEchange bloc;
    static VekTableInit table;
    static bool pret = VEKINITOVL(&bloc, &table) != nullptr;
    if (!pret) return 0;
    // The input is "command line NUL data text"; the data buffer has the room of a value.
    std::string entree(reinterpret_cast<const char*>(data), size);
    size_t nul = entree.find('\0');
    std::string ligne = entree.substr(0, nul);
    char donnees[81] = {};
    if (nul != std::string::npos) {
        std::string reste = entree.substr(nul + 1);
        std::memcpy(donnees, reste.data(), reste.size() < 80 ? reste.size() : 80);
    }
    NOYAU().refuse = false;
    try {
        CMDENTREE(ligne.c_str(), donnees);
    } catch (const FinProgramme&) {
        remettreNoyau();
    }
    return 0;
}

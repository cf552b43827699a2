// Fuzz target: arbitrary bytes as a settings file, read by the reader of "INI". Every text
// setting must stay terminated inside its room, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/vekcfg.h"
#include "platform/plat_speaker.h"

namespace {

template <size_t N> void borne(const char (&texte)[N]) {
    if (std::memchr(texte, '\0', N) == nullptr) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader opens the file through the kernel's own file calls, as "INI" does.
    std::FILE* f = std::fopen("FUZZ.CFG", "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CFGDEFAUT();
    CFGLIREFICHIER("FUZZ.CFG");
    const CfgReglages& r = CFGREGLAGES();
    borne(r.pilote);
    borne(r.repTmp);
    borne(r.palette);
    borne(r.fond);
    // Room left for the "\" that "INI" appends to REPTMP.
    if (std::strlen(r.repTmp) + 1 >= sizeof r.repTmp) std::abort();
    // The messages' beeps are recorded; keep the record from growing over the run.
    plat::speakerClearRecord();
    return 0;
}

#include "outil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace outil {

void optionsCommunes(int argc, char** argv, const char* programme, const char* aide) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--") == 0) return;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(aide, stdout);
            std::exit(kSucces);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (vek) %s\n", programme, VEK_VERSION);
            std::exit(kSucces);
        }
    }
}

int erreurUsage(const char* programme, const std::string& message, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", programme,
                 message.c_str(), usage, programme);
    return kUsage;
}

std::string autreGenre(std::string_view debut) {
    if (debut.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "a PNG image";
    if (debut.substr(0, 4) == "\x7f" "ELF") return "a program or library (ELF)";
    if (debut.empty()) return "";
    // Text: printable ASCII, UTF-8 sequences and line breaks only. Bitmap headers and palette
    // records hold small numbers (plane counts, colour indices) that text never has.
    for (unsigned char c : debut)
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return "";
    return "a text file";
}

} // namespace outil

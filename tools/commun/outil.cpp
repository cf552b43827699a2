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

bool lireTout(const std::string& nom, std::string& octets) {
    const bool entree = nom == "-";
    FILE* f = entree ? stdin : std::fopen(nom.c_str(), "rb");
    if (!f) return false;
    octets.clear();
    char tampon[65536];
    size_t n;
    while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) octets.append(tampon, n);
    const bool lu = !std::ferror(f);
    if (!entree) std::fclose(f);
    return lu;
}

bool ecrireTout(const std::string& nom, std::string_view octets) {
    const bool sortie = nom == "-";
    FILE* f = sortie ? stdout : std::fopen(nom.c_str(), "wb");
    if (!f) return false;
    bool ecrit = std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    ecrit = std::fflush(f) == 0 && ecrit && !std::ferror(f);
    if (!sortie) ecrit = std::fclose(f) == 0 && ecrit;
    return ecrit;
}

std::string autreGenre(std::string_view debut) {
    if (debut.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "a PNG image";
    if (debut.substr(0, 4) == "\x7f"
                              "ELF")
        return "a program or library (ELF)";
    if (debut.empty()) return "";
    // Text: printable ASCII, well-formed UTF-8 sequences (the last one may be cut by the end of
    // 'debut') and line breaks only. Bitmap headers and palette records hold small numbers (plane
    // counts, colour indices) or bytes such as FFh that text never has.
    for (size_t i = 0; i < debut.size();) {
        const unsigned char c = static_cast<unsigned char>(debut[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return "";
            i++;
            continue;
        }
        const int suite = c >= 0xC2 && c <= 0xDF   ? 1
                          : (c >> 4) == 0xE        ? 2
                          : c >= 0xF0 && c <= 0xF4 ? 3
                                                   : 0;
        if (suite == 0) return "";
        for (int k = 1; k <= suite && i + size_t(k) < debut.size(); k++)
            if ((static_cast<unsigned char>(debut[i + size_t(k)]) & 0xC0) != 0x80) return "";
        i += size_t(suite) + 1;
    }
    return "a text file";
}

} // namespace outil

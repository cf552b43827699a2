#include "outil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool lireTout(const std::string& nom, std::string& octets, std::string* pourquoi, size_t max) {
    if (pourquoi) pourquoi->clear();
    const bool entree = nom == "-";
    FILE* f = entree ? stdin : std::fopen(nom.c_str(), "rb");
    if (!f) return false;
    octets.clear();
    char tampon[65536];
    size_t n;
    bool tropGrand = false;
    while (!tropGrand && (n = std::fread(tampon, 1, sizeof tampon, f)) > 0) {
        tropGrand = n > max - octets.size();
        if (!tropGrand) octets.append(tampon, n);
    }
    const bool lu = !std::ferror(f) && !tropGrand;
    if (!entree) std::fclose(f);
    if (tropGrand) {
        octets.clear();
        if (pourquoi)
            *pourquoi = max == kLectureMax ? ": larger than 1 GiB"
                                           : ": larger than " + std::to_string(max) + " bytes";
    }
    return lu;
}

namespace {

// 'octets' into the open stream f, flushed; closed unless it is the standard output.
bool ecrireDans(FILE* f, std::string_view octets) {
    if (!f) return false;
    bool ecrit = std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    ecrit = std::fflush(f) == 0 && ecrit && !std::ferror(f);
    if (f != stdout) ecrit = std::fclose(f) == 0 && ecrit;
    return ecrit;
}

// Every byte of 'octets' into the descriptor, then onto the disk.
bool ecrireFd(int fd, std::string_view octets) {
    while (!octets.empty()) {
        const ssize_t n = write(fd, octets.data(), octets.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        octets.remove_prefix(size_t(n));
    }
    return fsync(fd) == 0;
}

} // namespace

bool ecrireTout(const std::string& nom, std::string_view octets) {
    if (nom == "-") return ecrireDans(stdout, octets);
    // The new file is written beside the old one and renamed over it once whole, so that a write
    // that fails (a full disk) leaves the old file as it was instead of cut short. A link is
    // followed to the file it names. What is not a plain file with one name (a device such as
    // /dev/null, a pipe, a dangling link, a file with other names) is written in place.
    const auto enPlace = [&] { return ecrireDans(std::fopen(nom.c_str(), "wb"), octets); };
    std::string cible = nom;
    struct stat avant {};
    const bool existe = lstat(nom.c_str(), &avant) == 0;
    if (existe && S_ISLNK(avant.st_mode)) {
        char* vrai = realpath(nom.c_str(), nullptr);
        if (vrai == nullptr || stat(vrai, &avant) != 0) {
            std::free(vrai);
            return enPlace();
        }
        cible = vrai;
        std::free(vrai);
    }
    // A file that may not be written (write-protected) is refused as before, not replaced.
    if (existe &&
        (!S_ISREG(avant.st_mode) || avant.st_nlink > 1 || access(cible.c_str(), W_OK) != 0))
        return enPlace();

    const size_t barre = cible.rfind('/');
    std::string temporaire =
        (barre == std::string::npos ? "" : cible.substr(0, barre + 1)) + ".vek-XXXXXX";
    const int fd = mkstemp(temporaire.data());
    // A folder that takes no new file may still let its files be written: in place, as before.
    if (fd < 0) return existe ? enPlace() : false;
    // The mode, owner and group of the file replaced; a new file gets the mode that creating it
    // would give. A replacement this user cannot give the old owner and group would take them
    // from the file (its owner locked out, another group let in): such a file is written in
    // place, as before.
    mode_t mode = 0;
    if (existe) {
        mode = avant.st_mode & 07777;
        if (fchown(fd, avant.st_uid, avant.st_gid) != 0) {
            close(fd);
            unlink(temporaire.c_str());
            return enPlace();
        }
    } else {
        const mode_t masque = umask(0);
        umask(masque);
        mode = 0666 & ~masque;
    }
    bool ecrit = fchmod(fd, mode) == 0 && ecrireFd(fd, octets);
    ecrit = close(fd) == 0 && ecrit;
    if (ecrit && std::rename(temporaire.c_str(), cible.c_str()) != 0) {
        // A file mounted over its name (a single file given to a container) cannot be replaced:
        // in place, as before.
        const bool monte = errno == EBUSY || errno == EXDEV;
        unlink(temporaire.c_str());
        return existe && monte && enPlace();
    }
    if (!ecrit) unlink(temporaire.c_str());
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

// Strings and memory: NUL-terminated code page 850 texts with the kernel's own upper-case and
// accent folding, the word scanner with its separator set, and the bounded copies.
#include "base/base.h"

#include <cstring>

namespace {

// Upper-case unaccented letter of each byte 80h to A7h; 9Bh to 9Fh stay themselves.
constexpr unsigned char kPliage[40] = {
    'C',  'U',  'E', 'A', 'A', 'A', 'A', 'C',  'E',  'E',  // 80h - 89h
    'E',  'I',  'I', 'I', 'A', 'A', 'E', 'E',  'E',  'O',  // 8Ah - 93h
    'O',  'O',  'U', 'U', 'Y', 'O', 'U', 0x9B, 0x9C, 0x9D, // 94h - 9Dh
    0x9E, 0x9F, 'A', 'I', 'O', 'U', 'N', 'N',  'A',  'O',  // 9Eh - A7h
};

// The longest text the folded comparisons accept; longer operands always compare different.
constexpr size_t kComparaisonMax = 100;

// The separator set of CHNMOT, kept with its complemented form "~" + set.
constexpr size_t kSeparateursMax = 49;
char separateurs[kSeparateursMax + 1] = "";
char separateursInverses[kSeparateursMax + 2] = "~";

size_t longueurBornee(const char* texte, size_t limite) {
    const void* nul = std::memchr(texte, 0, limite);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - texte) : limite;
}

} // namespace

void CHNCOPIER(char* destination, const char* source) {
    // Forward byte copy: correct when the destination lies before the source.
    while ((*destination++ = *source++) != 0) {}
}

void CHNCOPIERN(char* destination, const char* source, uint16_t n) {
    uint16_t i = 0;
    while (i < n) {
        char c = source[i];
        destination[i++] = c;
        if (c == 0) break;
    }
    destination[i] = 0;
}

// Lengths are 16-bit: a longer text counts as 65535 bytes rather than wrapping round.
constexpr size_t kLongueurMax = 0xFFFF;

uint16_t CHNLONGUEUR(const char* texte) {
    return static_cast<uint16_t>(strnlen(texte, kLongueurMax));
}

int16_t CHNCOMPARERN(const char* a, const char* b, uint16_t n) {
    size_t limite = static_cast<size_t>(CHNLONGUEUR(b)) + 1;
    if (n < limite) limite = n;
    for (size_t i = 0; i < limite; ++i) {
        int difference = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (difference != 0) return static_cast<int16_t>(difference);
    }
    return 0;
}

int16_t CHNCOMPARER(const char* a, const char* b) { return CHNCOMPARERN(a, b, 0xFFFF); }

void CHNAJOUTER(char* destination, const char* source) {
    CHNCOPIER(destination + std::strlen(destination), source);
}

char CHNMAJ(char c) {
    auto octet = static_cast<unsigned char>(c);
    if (octet >= 'a' && octet <= 'z') return static_cast<char>(octet - 'a' + 'A');
    if (octet >= 0x80 && octet <= 0xA7) return static_cast<char>(kPliage[octet - 0x80]);
    return c;
}

void CHNMAJUSCULES(char* texte) {
    for (; *texte != 0; ++texte) *texte = CHNMAJ(*texte);
}

int16_t CHNCOMPARERMAJN(const char* a, const char* b, uint16_t n) {
    if (longueurBornee(a, kComparaisonMax + 1) > kComparaisonMax ||
        longueurBornee(b, kComparaisonMax + 1) > kComparaisonMax)
        return 1;
    char copieA[kComparaisonMax + 1];
    char copieB[kComparaisonMax + 1];
    CHNCOPIERBORNE(copieA, a);
    CHNCOPIERBORNE(copieB, b);
    CHNMAJUSCULES(copieA);
    CHNMAJUSCULES(copieB);
    return CHNCOMPARERN(copieA, copieB, n);
}

int16_t CHNCOMPARERMAJ(const char* a, const char* b) { return CHNCOMPARERMAJN(a, b, 0xFFFF); }

void CHNLARGEUR(char* texte, uint16_t largeur) {
    uint16_t longueur = CHNLONGUEUR(texte);
    if (longueur > largeur) {
        texte[largeur] = 0;
        return;
    }
    std::memset(texte + longueur, ' ', largeur - longueur);
    texte[largeur] = 0;
}

uint16_t CHNLONGUTILE(const char* texte) {
    uint16_t longueur = CHNLONGUEUR(texte);
    while (longueur > 0 && texte[longueur - 1] == ' ') --longueur;
    return longueur;
}

int16_t CHNPOSITION(const char* texte, char c) {
    if (c == 0) return -1;
    // Only indices the 16-bit signed result can hold are found.
    const char* trouve = std::strchr(texte, c);
    if (trouve == nullptr) return -1;
    auto index = static_cast<size_t>(trouve - texte);
    return index <= INT16_MAX ? static_cast<int16_t>(index) : -1;
}

uint16_t CHNSAUTER(const char* texte, uint16_t debut, const char* ensemble) {
    bool inverse = ensemble[0] == '~';
    if (inverse) ++ensemble;
    // A start beyond the text stops at its NUL instead of reading past it (only the part before
    // the start is measured: the scan below finds the rest).
    size_t avant = longueurBornee(texte, debut);
    if (avant < debut) return static_cast<uint16_t>(avant);
    // The scan ends at the last 16-bit index of a longer text instead of going round.
    size_t i = debut;
    for (; i < kLongueurMax && texte[i] != 0; ++i) {
        bool membre = CHNPOSITION(ensemble, texte[i]) >= 0;
        if (membre == inverse) break;
    }
    return static_cast<uint16_t>(i);
}

void CHNSEPARATEURS(const char* ensemble) {
    // Longer sets are cut to the 49 characters the set holds.
    CHNCOPIERBORNE(separateurs, ensemble);
    separateursInverses[0] = '~';
    CHNCOPIERBORNE(separateursInverses + 1, sizeof separateursInverses - 1, separateurs);
}

uint16_t CHNMOT(const char* texte, uint16_t* position, uint16_t* fin) {
    uint16_t debut = CHNSAUTER(texte, *position, separateurs);
    *position = debut;
    *fin = CHNSAUTER(texte, debut, separateursInverses);
    *position = CHNSAUTER(texte, *fin, separateurs);
    return debut;
}

void MEMCOPIER(void* destination, const void* source, uint32_t nombre) {
    std::memmove(destination, source, nombre);
}

void MEMREMPLIR(void* zone, uint32_t nombre, uint8_t octet) { std::memset(zone, octet, nombre); }

size_t CHNCOPIERBORNE(char* destination, size_t room, const char* source) {
    if (room == 0) return 0;
    if (source == nullptr) source = ""; // a missing text copies as the empty one
    size_t n = longueurBornee(source, room - 1);
    std::memmove(destination, source, n);
    destination[n] = 0;
    return n;
}

size_t CHNAJOUTERBORNE(char* destination, size_t room, const char* source) {
    if (room == 0) return 0;
    size_t longueur = longueurBornee(destination, room);
    if (longueur >= room) {
        // Not terminated within its room: terminate it, nothing fits.
        destination[room - 1] = 0;
        return 0;
    }
    return CHNCOPIERBORNE(destination + longueur, room - longueur, source);
}

// The exported functions of an ELF shared object, read from its dynamic segment the way the
// dynamic loader finds them (program headers, dynamic table, symbol and string tables, hash table
// for the symbol count), with every offset checked against the file's size.
#include "platform/plat_module.h"

#include <cstring>
#include <elf.h>
#include <link.h>

// The ELF header of the kernel file itself (set by the linker): gives the machine to match.
extern "C" __attribute__((visibility("hidden"))) const ElfW(Ehdr) __ehdr_start;

namespace plat {
namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kDonneesNatives = ELFDATA2LSB;
#else
constexpr unsigned char kDonneesNatives = ELFDATA2MSB;
#endif
constexpr unsigned char kClasseNative = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
// No module of ours has more symbols; a larger count is a damaged table.
constexpr uint64_t kSymbolesMax = 1u << 20;

class Image {
  public:
    Image(const uint8_t* octets, size_t taille) : octets_(octets), taille_(taille) {}

    bool contient(uint64_t debut, uint64_t longueur) const {
        return debut <= taille_ && longueur <= taille_ - debut;
    }
    // A copy of the record at 'debut' (records may lie at any alignment in the file).
    template <typename T> bool lire(uint64_t debut, T* valeur) const {
        if (!contient(debut, sizeof(T))) return false;
        std::memcpy(valeur, octets_ + debut, sizeof(T));
        return true;
    }
    // The NUL-terminated name at 'debut', which must end before 'fin'.
    bool nomEgal(uint64_t debut, uint64_t fin, const char* nom) const {
        size_t n = std::strlen(nom);
        return debut < fin && fin <= taille_ && n < fin - debut &&
               std::memcmp(octets_ + debut, nom, n) == 0 && octets_[debut + n] == 0;
    }

  private:
    const uint8_t* octets_;
    size_t taille_;
};

struct Dynamique {
    uint64_t symboles = 0, chaines = 0, tailleChaines = 0, hachage = 0, hachageGnu = 0;
    uint64_t tailleSymbole = sizeof(ElfW(Sym));
    bool symbolesVus = false, chainesVues = false;
};

// Program header 'i' (its table was checked to lie inside the file).
bool enTete(const Image& image, const ElfW(Ehdr) & en, uint16_t i, ElfW(Phdr) * segment) {
    return image.lire(en.e_phoff + uint64_t(i) * sizeof *segment, segment);
}

// A virtual address of the loaded image to its offset in the file, through the loadable segment
// whose file bytes hold it.
bool versFichier(const Image& image, const ElfW(Ehdr) & en, uint64_t adresse, uint64_t* decalage) {
    for (uint16_t i = 0; i < en.e_phnum; ++i) {
        ElfW(Phdr) s;
        if (!enTete(image, en, i, &s)) return false;
        if (s.p_type != PT_LOAD || adresse < s.p_vaddr || adresse - s.p_vaddr >= s.p_filesz)
            continue;
        *decalage = s.p_offset + (adresse - s.p_vaddr);
        return true;
    }
    return false;
}

bool lireDynamique(const Image& image, const ElfW(Ehdr) & en, Dynamique* d) {
    ElfW(Phdr) segment{};
    bool trouve = false;
    for (uint16_t i = 0; i < en.e_phnum && !trouve; ++i) {
        if (!enTete(image, en, i, &segment)) return false;
        trouve = segment.p_type == PT_DYNAMIC;
    }
    if (!trouve || !image.contient(segment.p_offset, segment.p_filesz)) return false;
    for (uint64_t k = 0; k < segment.p_filesz / sizeof(ElfW(Dyn)); ++k) {
        ElfW(Dyn) e;
        image.lire(segment.p_offset + k * sizeof e, &e);
        uint64_t v = e.d_un.d_val;
        switch (e.d_tag) {
        case DT_NULL:
            k = segment.p_filesz;
            break;
        case DT_SYMTAB:
            d->symbolesVus = versFichier(image, en, v, &d->symboles);
            break;
        case DT_STRTAB:
            d->chainesVues = versFichier(image, en, v, &d->chaines);
            break;
        case DT_STRSZ:
            d->tailleChaines = v;
            break;
        case DT_SYMENT:
            d->tailleSymbole = v;
            break;
        case DT_HASH:
            if (!versFichier(image, en, v, &d->hachage)) return false;
            break;
        case DT_GNU_HASH:
            if (!versFichier(image, en, v, &d->hachageGnu)) return false;
            break;
        default:
            break;
        }
    }
    return d->symbolesVus && d->chainesVues && d->tailleSymbole == sizeof(ElfW(Sym)) &&
           image.contient(d->chaines, d->tailleChaines) && (d->hachage || d->hachageGnu);
}

// The number of dynamic symbols: the chain count of the SysV hash table, or one past the last
// symbol reached through the GNU hash table's buckets and chains.
bool compterSymboles(const Image& image, const Dynamique& d, uint64_t* nombre) {
    if (d.hachage) {
        uint32_t entete[2];
        if (!image.lire(d.hachage, &entete)) return false;
        *nombre = entete[1];
        return *nombre <= kSymbolesMax;
    }
    uint32_t entete[4]; // buckets, first hashed symbol, bloom words, bloom shift
    if (!image.lire(d.hachageGnu, &entete) || entete[0] == 0 || entete[0] > kSymbolesMax ||
        entete[2] > kSymbolesMax)
        return false;
    uint64_t seaux = d.hachageGnu + sizeof entete + uint64_t(entete[2]) * sizeof(ElfW(Addr));
    uint64_t chaines = seaux + uint64_t(entete[0]) * 4;
    uint32_t dernier = 0;
    for (uint32_t b = 0; b < entete[0]; ++b) {
        uint32_t s;
        if (!image.lire(seaux + uint64_t(b) * 4, &s)) return false;
        if (s > dernier) dernier = s;
    }
    if (dernier == 0) {
        *nombre = entete[1];
        return *nombre <= kSymbolesMax;
    }
    if (dernier < entete[1]) return false;
    for (uint64_t s = dernier;; ++s) {
        uint32_t valeur;
        if (s - entete[1] > kSymbolesMax || !image.lire(chaines + (s - entete[1]) * 4, &valeur))
            return false;
        if (valeur & 1) {
            *nombre = s + 1;
            return true;
        }
    }
}

// The symbol is a function defined in this object and visible to dlsym.
bool exporte(const ElfW(Sym) & s) {
    unsigned liaison = ELF64_ST_BIND(s.st_info);
    unsigned visibilite = ELF64_ST_VISIBILITY(s.st_other);
    return s.st_shndx != SHN_UNDEF && ELF64_ST_TYPE(s.st_info) == STT_FUNC &&
           (liaison == STB_GLOBAL || liaison == STB_WEAK) &&
           (visibilite == STV_DEFAULT || visibilite == STV_PROTECTED);
}

} // namespace

bool elfExportsAll(const uint8_t* octets, size_t taille, std::initializer_list<const char*> noms) {
    Image image(octets, taille);
    ElfW(Ehdr) en;
    if (!image.lire(0, &en) || std::memcmp(en.e_ident, ELFMAG, SELFMAG) != 0 ||
        en.e_ident[EI_CLASS] != kClasseNative || en.e_ident[EI_DATA] != kDonneesNatives ||
        en.e_type != ET_DYN || en.e_machine != __ehdr_start.e_machine ||
        en.e_phentsize != sizeof(ElfW(Phdr)) ||
        !image.contient(en.e_phoff, uint64_t(en.e_phnum) * sizeof(ElfW(Phdr))))
        return false;
    Dynamique d;
    uint64_t nombre = 0;
    if (!lireDynamique(image, en, &d) || !compterSymboles(image, d, &nombre) ||
        !image.contient(d.symboles, nombre * sizeof(ElfW(Sym))))
        return false;
    uint64_t finChaines = d.chaines + d.tailleChaines;
    for (const char* nom : noms) {
        bool trouve = false;
        for (uint64_t i = 1; i < nombre && !trouve; ++i) {
            ElfW(Sym) s;
            image.lire(d.symboles + i * sizeof s, &s);
            trouve = exporte(s) && image.nomEgal(d.chaines + s.st_name, finChaines, nom);
        }
        if (!trouve) return false;
    }
    return true;
}

} // namespace plat

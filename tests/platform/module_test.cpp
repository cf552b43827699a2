// Trusted modules: a module file is loaded only when nobody else could have planted or changed it
// and when it exports the entries asked for; a refused file never runs its code.
#include "platform/plat_module.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::ModuleRefusal;

constexpr uid_t kAutreUtilisateur = 65534; // nobody

class Module : public ::testing::Test {
  protected:
    void SetUp() override { unsetenv("VEK_ESSAI_CONSTRUIT"); }

    // A copy of the test module at 'chemin' (its folders made 0755) with the given mode.
    static void poser(const std::string& chemin, fs::perms droits = fs::perms(0644)) {
        fs::path p(chemin);
        if (p.has_parent_path()) {
            fs::create_directories(p.parent_path());
            fs::permissions(p.parent_path(), fs::perms(0755));
        }
        fs::copy_file(VEK_MODULE_ESSAI, p, fs::copy_options::overwrite_existing);
        fs::permissions(p, droits);
    }
    static ModuleRefusal ouvrir(const std::string& chemin,
                                std::initializer_list<const char*> entrees = {"vekEssaiEntree"}) {
        ModuleRefusal refus = ModuleRefusal::Loader;
        void* m = plat::moduleOpen(chemin, entrees, &refus);
        EXPECT_EQ(m != nullptr, refus == ModuleRefusal::None);
        if (m) {
            using Entree = int (*)();
            auto f = reinterpret_cast<Entree>(plat::moduleSymbol(m, "vekEssaiEntree"));
            EXPECT_TRUE(f && f() == 42);
            plat::moduleClose(m);
        }
        return refus;
    }
    static bool construit() { return std::getenv("VEK_ESSAI_CONSTRUIT") != nullptr; }
    static std::vector<uint8_t> octets() {
        std::ifstream in(VEK_MODULE_ESSAI, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    vektest::TempDir dir;
};

TEST_F(Module, ATrustedModuleLoadsAndRuns) {
    poser("m/essai.so");
    EXPECT_EQ(ouvrir("m/essai.so"), ModuleRefusal::None);
    EXPECT_TRUE(construit());
    // In the current folder, by a bare name (never through the loader's search paths).
    poser("essai.so");
    EXPECT_EQ(ouvrir("essai.so"), ModuleRefusal::None);
    // A folder that everybody may write to but whose sticky bit protects our entries (as /tmp).
    poser("t/essai.so");
    fs::permissions("t", fs::perms(01777));
    EXPECT_EQ(ouvrir("t/essai.so"), ModuleRefusal::None);
}

// Linkers write the GNU hash table, the older SysV one, or both: the symbol count comes from
// either. A module the loader itself refuses (an unresolved symbol) is told apart.
TEST_F(Module, EitherHashTableAndTheLoadersOwnRefusal) {
    fs::create_directory("m");
    fs::permissions("m", fs::perms(0755));
    fs::copy_file(VEK_MODULE_SYSV, "m/sysv.so");
    EXPECT_EQ(ouvrir("m/sysv.so"), ModuleRefusal::None);
    EXPECT_EQ(ouvrir("m/sysv.so", {"vekPilote"}), ModuleRefusal::NoEntry);
    fs::copy_file(VEK_MODULE_MANQUE, "m/manque.so");
    EXPECT_EQ(ouvrir("m/manque.so"), ModuleRefusal::Loader);
}

// Modules loaded at once (drivers, display modules) are each their own file, although the
// descriptor each was loaded through is free again once it is loaded and its number reused; the
// same file opened again is the same module, and a new file after that a new one.
TEST_F(Module, ModulesLoadedAtOnceStayApart) {
    constexpr int kModules = 24;
    std::vector<void*> modules;
    ModuleRefusal refus = ModuleRefusal::Loader;
    for (int k = 0; k < kModules; ++k) {
        std::string nom = "m" + std::to_string(k) + "/essai.so";
        poser(nom);
        modules.push_back(plat::moduleOpen(nom, {"vekEssaiEntree"}, &refus));
        ASSERT_NE(modules.back(), nullptr) << nom;
    }
    for (int k = 0; k < kModules; ++k)
        for (int j = 0; j < k; ++j) {
            EXPECT_NE(modules[k], modules[j]) << k << " " << j;
            EXPECT_NE(plat::moduleSymbol(modules[k], "vekEssaiDonnee"),
                      plat::moduleSymbol(modules[j], "vekEssaiDonnee"));
        }
    void* encore = plat::moduleOpen("m0/essai.so", {"vekEssaiEntree"}, &refus);
    EXPECT_EQ(encore, modules[0]);
    plat::moduleClose(encore);
    // A new file after that is a new module again.
    poser("neuf/essai.so");
    void* neuf = plat::moduleOpen("neuf/essai.so", {"vekEssaiEntree"}, &refus);
    ASSERT_NE(neuf, nullptr);
    for (void* m : modules) EXPECT_NE(neuf, m);
    plat::moduleClose(neuf);
    for (void* m : modules) plat::moduleClose(m);
}

// A module that stays loaded (one still open, or one the loader never unloads) is opened again
// and again, as a driver is at every start: every time it comes back, and nothing piles up.
TEST_F(Module, AModuleThatStaysLoadedOpensAgainForEver) {
    poser("m/essai.so");
    ModuleRefusal refus = ModuleRefusal::Loader;
    void* garde = plat::moduleOpen("m/essai.so", {"vekEssaiEntree"}, &refus);
    ASSERT_NE(garde, nullptr);
    for (int k = 0; k < 3000; ++k) {
        void* m = plat::moduleOpen("m/essai.so", {"vekEssaiEntree"}, &refus);
        ASSERT_EQ(m, garde) << k << " " << plat::moduleRefusalText(refus);
        plat::moduleClose(m);
    }
    plat::moduleClose(garde);
}

TEST_F(Module, AFileThatLacksTheEntriesNeverRunsItsCode) {
    poser("m/essai.so");
    // A variable of that name is no entry, and every entry asked for must be there.
    for (auto entrees : {std::initializer_list<const char*>{"vekPilote"},
                         std::initializer_list<const char*>{"vekEssaiDonnee"},
                         std::initializer_list<const char*>{"vekEssaiEntree", "vekPilote"},
                         std::initializer_list<const char*>{"marquer"}}) {
        ModuleRefusal refus = ModuleRefusal::None;
        EXPECT_EQ(plat::moduleOpen("m/essai.so", entrees, &refus), nullptr);
        EXPECT_EQ(refus, ModuleRefusal::NoEntry);
    }
    EXPECT_FALSE(construit());
}

TEST_F(Module, FilesOthersCouldHaveChangedAreRefused) {
    struct Cas {
        const char* nom;
        fs::perms fichier;
        fs::perms dossier;
        ModuleRefusal attendu;
    } const cas[] = {
        {"group-writable module (664)", fs::perms(0664), fs::perms(0755), ModuleRefusal::Writable},
        {"world-writable module", fs::perms(0646), fs::perms(0755), ModuleRefusal::Writable},
        {"group-writable folder", fs::perms(0644), fs::perms(0775), ModuleRefusal::Folder},
        {"world-writable folder", fs::perms(0644), fs::perms(0777), ModuleRefusal::Folder},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        poser("m/essai.so", c.fichier);
        fs::permissions("m", c.dossier);
        EXPECT_EQ(ouvrir("m/essai.so"), c.attendu);
        fs::remove_all("m");
    }
    // A parent further up counts as much as the module's own folder.
    poser("haut/bas/essai.so");
    fs::permissions("haut", fs::perms(0777));
    EXPECT_EQ(ouvrir("haut/bas/essai.so"), ModuleRefusal::Folder);
    EXPECT_FALSE(construit());
}

TEST_F(Module, ALinkCountsWithTheFoldersOfBothEnds) {
    poser("sur/essai.so");
    poser("ouvert/essai.so");
    fs::permissions("ouvert", fs::perms(0777));
    fs::create_directory("lien");
    // A link in a safe folder to a module in an open one, and the reverse.
    fs::create_symlink(dir.path() + "/ouvert/essai.so", "lien/vers_ouvert.so");
    fs::create_symlink(dir.path() + "/sur/essai.so", "ouvert/vers_sur.so");
    fs::create_symlink(dir.path() + "/sur/essai.so", "lien/vers_sur.so");
    EXPECT_EQ(ouvrir("lien/vers_ouvert.so"), ModuleRefusal::Folder);
    EXPECT_EQ(ouvrir("ouvert/vers_sur.so"), ModuleRefusal::Folder);
    EXPECT_FALSE(construit());
    EXPECT_EQ(ouvrir("lien/vers_sur.so"), ModuleRefusal::None);
}

TEST_F(Module, OtherUsersFilesAndFoldersAreRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    poser("m/essai.so");
    ASSERT_EQ(chown("m/essai.so", kAutreUtilisateur, kAutreUtilisateur), 0);
    EXPECT_EQ(ouvrir("m/essai.so"), ModuleRefusal::Owner);
    ASSERT_EQ(chown("m/essai.so", 0, 0), 0);
    // A folder of another user, even one only its owner may write to.
    ASSERT_EQ(chown("m", kAutreUtilisateur, kAutreUtilisateur), 0);
    EXPECT_EQ(ouvrir("m/essai.so"), ModuleRefusal::Folder);
    EXPECT_FALSE(construit());
}

TEST_F(Module, WhatIsNoModuleIsRefusedWithoutHanging) {
    std::vector<uint8_t> vrai = octets();
    fs::create_directory("m");
    fs::create_directory("m/dossier.so");
    ASSERT_EQ(mkfifo("m/fifo.so", 0644), 0);
    struct Cas {
        const char* nom;
        std::string contenu;
    } const cas[] = {
        {"vide.so", ""},
        {"texte.so", "pas un module"},
        {"tete.so", std::string(vrai.begin(), vrai.begin() + 64)},
        {"moitie.so", std::string(vrai.begin(), vrai.begin() + vrai.size() / 2)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        dir.write(std::string("m/") + c.nom, c.contenu);
        EXPECT_EQ(ouvrir(std::string("m/") + c.nom), ModuleRefusal::NotModule);
    }
    EXPECT_EQ(ouvrir("m/dossier.so"), ModuleRefusal::NotRegular);
    EXPECT_EQ(ouvrir("m/fifo.so"), ModuleRefusal::NotRegular);
    EXPECT_EQ(ouvrir("m/absent.so"), ModuleRefusal::Missing);
    EXPECT_FALSE(construit());
}

// The symbol reader on damaged images: every offset of the headers pushed out of the file.
TEST(ElfSymboles, DamagedTablesAreRefusedNotFollowed) {
    std::ifstream in(VEK_MODULE_ESSAI, std::ios::binary);
    std::vector<uint8_t> vrai{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(plat::elfExportsAll(vrai.data(), vrai.size(), {"vekEssaiEntree"}));
    EXPECT_FALSE(plat::elfExportsAll(vrai.data(), vrai.size(), {"vekEssaiEntre"}));
    EXPECT_FALSE(plat::elfExportsAll(vrai.data(), vrai.size(), {"vekEssaiEntreeX"}));
    struct Cas {
        const char* nom;
        size_t decalage; // byte of the ELF header changed
        uint8_t valeur;
    } const cas[] = {
        {"class", 4, 1},
        {"byte order", 5, 2},
        {"type", 16, 2},
        {"machine", 18, 0xFF},
        {"program header offset", 0x20 + 6, 0x7F},
        {"program header size", 0x36, 0x20},
        {"program header count", 0x38 + 1, 0xFF},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<uint8_t> abime = vrai;
        abime[c.decalage] = c.valeur;
        EXPECT_FALSE(plat::elfExportsAll(abime.data(), abime.size(), {"vekEssaiEntree"}));
    }
    // Every cut of the file: never read past its end (the sanitizer build checks the reads).
    for (size_t taille = 0; taille < vrai.size(); taille += 97)
        plat::elfExportsAll(vrai.data(), taille, {"vekEssaiEntree"});
}

// The test module's own tables, found as the loader finds them, so that the cases below can
// damage one field at a time.
class ElfEssai {
  public:
    explicit ElfEssai(const char* chemin) {
        std::ifstream in(chemin, std::ios::binary);
        octets.assign(std::istreambuf_iterator<char>(in), {});
        std::memcpy(&en_, octets.data(), sizeof en_);
        for (uint16_t i = 0; i < en_.e_phnum; ++i) {
            Elf64_Phdr ph;
            std::memcpy(&ph, octets.data() + en_.e_phoff + i * sizeof ph, sizeof ph);
            if (ph.p_type == PT_DYNAMIC) dynamique = en_.e_phoff + i * sizeof ph;
            if (ph.p_type == PT_LOAD && charges_.empty()) premier = en_.e_phoff + i * sizeof ph;
            if (ph.p_type == PT_LOAD) charges_.push_back(ph);
        }
    }
    template <typename T> T& a(size_t decalage) { return *reinterpret_cast<T*>(&octets[decalage]); }
    Elf64_Phdr& segmentDynamique() { return a<Elf64_Phdr>(dynamique); }
    // The first loaded segment (address 0 of the module, where its tables are).
    Elf64_Phdr& premierSegment() { return a<Elf64_Phdr>(premier); }
    // The dynamic table's entry of that tag (it must be there).
    Elf64_Dyn& entree(int64_t tag) {
        for (size_t k = segmentDynamique().p_offset;; k += sizeof(Elf64_Dyn)) {
            Elf64_Dyn& d = a<Elf64_Dyn>(k);
            if (d.d_tag == tag) return d;
            if (d.d_tag == DT_NULL) ADD_FAILURE() << "no dynamic entry " << tag;
            if (d.d_tag == DT_NULL) return d;
        }
    }
    size_t fichier(uint64_t adresse) const {
        for (const Elf64_Phdr& ph : charges_)
            if (adresse >= ph.p_vaddr && adresse < ph.p_vaddr + ph.p_filesz)
                return size_t(ph.p_offset + adresse - ph.p_vaddr);
        ADD_FAILURE() << "address outside the file " << adresse;
        return 0;
    }
    // The first words of the hash table that the module has (GNU or SysV).
    uint32_t* hachage(int64_t tag) { return &a<uint32_t>(fichier(entree(tag).d_un.d_val)); }
    Elf64_Sym& symbole(const char* nom) {
        const size_t symboles = fichier(entree(DT_SYMTAB).d_un.d_val);
        const size_t chaines = fichier(entree(DT_STRTAB).d_un.d_val);
        for (size_t i = 1;; ++i) {
            Elf64_Sym& s = a<Elf64_Sym>(symboles + i * sizeof(Elf64_Sym));
            if (std::strcmp(reinterpret_cast<const char*>(&octets[chaines + s.st_name]), nom) == 0)
                return s;
        }
    }
    bool exporte() const {
        return plat::elfExportsAll(octets.data(), octets.size(), {"vekEssaiEntree"});
    }

    std::vector<uint8_t> octets;
    size_t dynamique = 0;
    size_t premier = 0;

  private:
    Elf64_Ehdr en_;
    std::vector<Elf64_Phdr> charges_;
};

// Each table of the dynamic segment damaged in one way: the entries are not found (and nothing is
// read outside the file); a symbol that the loader would not give to dlsym is no entry.
TEST(ElfSymboles, EveryTableOfTheDynamicSegmentIsChecked) {
    using Changer = void (*)(ElfEssai&);
    struct Cas {
        const char* nom;
        bool sysv; // the module with the SysV hash table
        Changer changer;
        bool exporte;
    } const cas[] = {
        {"untouched", false, [](ElfEssai&) {}, true},
        {"untouched, SysV hash", true, [](ElfEssai&) {}, true},
        {"no dynamic segment", false, [](ElfEssai& e) { e.segmentDynamique().p_type = PT_NULL; },
         false},
        {"dynamic segment past the end", false,
         [](ElfEssai& e) { e.segmentDynamique().p_filesz = e.octets.size(); }, false},
        {"symbol table outside the loaded segments", false,
         [](ElfEssai& e) { e.entree(DT_SYMTAB).d_un.d_val = 0x7FFFFFFF00; }, false},
        {"string table outside the loaded segments", false,
         [](ElfEssai& e) { e.entree(DT_STRTAB).d_un.d_val = 0x7FFFFFFF00; }, false},
        {"string table longer than the file", false,
         [](ElfEssai& e) { e.entree(DT_STRSZ).d_un.d_val = e.octets.size(); }, false},
        {"string table ending inside the name", false,
         [](ElfEssai& e) {
             e.entree(DT_STRSZ).d_un.d_val = e.symbole("vekEssaiEntree").st_name + 5;
         },
         false},
        {"another symbol size", false, [](ElfEssai& e) { e.entree(DT_SYMENT).d_un.d_val = 16; },
         false},
        {"no hash table", false, [](ElfEssai& e) { e.entree(DT_GNU_HASH).d_tag = DT_DEBUG; },
         false},
        {"GNU hash table outside the loaded segments", false,
         [](ElfEssai& e) { e.entree(DT_GNU_HASH).d_un.d_val = 0x7FFFFFFF00; }, false},
        {"SysV hash table outside the loaded segments", true,
         [](ElfEssai& e) { e.entree(DT_HASH).d_un.d_val = 0x7FFFFFFF00; }, false},
        {"SysV hash table counting too many symbols", true,
         [](ElfEssai& e) { e.hachage(DT_HASH)[1] = 1u << 21; }, false},
        {"SysV hash table counting past the file", true,
         [](ElfEssai& e) { e.hachage(DT_HASH)[1] = 1u << 19; }, false},
        {"SysV hash table counting too few symbols", true,
         [](ElfEssai& e) { e.hachage(DT_HASH)[1] = 2; }, false},
        {"GNU hash table without buckets", false,
         [](ElfEssai& e) { e.hachage(DT_GNU_HASH)[0] = 0; }, false},
        {"GNU hash table with too many buckets", false,
         [](ElfEssai& e) { e.hachage(DT_GNU_HASH)[0] = 1u << 21; }, false},
        {"GNU hash table with too many bloom words", false,
         [](ElfEssai& e) { e.hachage(DT_GNU_HASH)[2] = 1u << 21; }, false},
        {"GNU hash table's buckets past the file", false,
         [](ElfEssai& e) { e.hachage(DT_GNU_HASH)[0] = 1u << 19; }, false},
        {"GNU hash table with empty buckets", false,
         [](ElfEssai& e) {
             uint32_t* h = e.hachage(DT_GNU_HASH);
             for (uint32_t b = 0; b < h[0]; ++b) h[4 + h[2] * 2 + b] = 0;
         },
         false},
        {"GNU hash buckets before the first hashed symbol", false,
         [](ElfEssai& e) {
             uint32_t* h = e.hachage(DT_GNU_HASH);
             for (uint32_t b = 0; b < h[0]; ++b) h[4 + h[2] * 2 + b] = h[1] - 1;
         },
         false},
        {"GNU hash chain that never ends", false,
         [](ElfEssai& e) {
             uint32_t* h = e.hachage(DT_GNU_HASH);
             uint32_t* chaine = h + 4 + h[2] * 2 + h[0];
             for (uint32_t* c = chaine;
                  reinterpret_cast<uint8_t*>(c + 1) <= e.octets.data() + e.octets.size(); ++c)
                 *c &= ~1u;
         },
         false},
        // A loaded segment that claims more file bytes than the file has: the tables it maps
        // past the end are not read.
        {"GNU hash table past the end of the file", false,
         [](ElfEssai& e) {
             e.premierSegment().p_filesz = 0x7FFFFFFF;
             e.entree(DT_GNU_HASH).d_un.d_val = e.octets.size() + 64;
         },
         false},
        {"SysV hash table past the end of the file", true,
         [](ElfEssai& e) {
             e.premierSegment().p_filesz = 0x7FFFFFFF;
             e.entree(DT_HASH).d_un.d_val = e.octets.size() + 64;
         },
         false},
        {"entry undefined here", false,
         [](ElfEssai& e) { e.symbole("vekEssaiEntree").st_shndx = SHN_UNDEF; }, false},
        {"entry is data", false,
         [](ElfEssai& e) {
             Elf64_Sym& s = e.symbole("vekEssaiEntree");
             s.st_info = ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT);
         },
         false},
        {"entry is local", false,
         [](ElfEssai& e) {
             Elf64_Sym& s = e.symbole("vekEssaiEntree");
             s.st_info = ELF64_ST_INFO(STB_LOCAL, STT_FUNC);
         },
         false},
        {"entry is hidden", false,
         [](ElfEssai& e) { e.symbole("vekEssaiEntree").st_other = STV_HIDDEN; }, false},
        {"entry is internal", false,
         [](ElfEssai& e) { e.symbole("vekEssaiEntree").st_other = STV_INTERNAL; }, false},
        {"entry's name past the string table", false,
         [](ElfEssai& e) { e.symbole("vekEssaiEntree").st_name = 0x7FFFFFF0; }, false},
        {"entry is weak", false,
         [](ElfEssai& e) {
             Elf64_Sym& s = e.symbole("vekEssaiEntree");
             s.st_info = ELF64_ST_INFO(STB_WEAK, STT_FUNC);
         },
         true},
        {"entry is protected", false,
         [](ElfEssai& e) { e.symbole("vekEssaiEntree").st_other = STV_PROTECTED; }, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ElfEssai e(c.sysv ? VEK_MODULE_SYSV : VEK_MODULE_ESSAI);
        c.changer(e);
        EXPECT_EQ(e.exporte(), c.exporte);
    }
}

// A file too large to be any module is refused without being read.
TEST_F(Module, AHugeFileIsRefusedUnread) {
    poser("m/essai.so");
    ASSERT_EQ(truncate("m/essai.so", (off_t(256) << 20) + 1), 0); // sparse: nothing written
    EXPECT_EQ(ouvrir("m/essai.so"), ModuleRefusal::NotModule);
    EXPECT_FALSE(construit());
}

// The refusals are told apart in the messages that name them.
TEST(ModuleRefus, EachRefusalHasItsOwnText) {
    std::set<std::string> textes;
    for (ModuleRefusal r :
         {ModuleRefusal::None, ModuleRefusal::Missing, ModuleRefusal::NotRegular,
          ModuleRefusal::Owner, ModuleRefusal::Writable, ModuleRefusal::Folder,
          ModuleRefusal::NotModule, ModuleRefusal::NoEntry, ModuleRefusal::Loader})
        textes.insert(plat::moduleRefusalText(r));
    EXPECT_EQ(textes.size(), 9u);
    EXPECT_EQ(textes.count("?"), 0u);
    EXPECT_STREQ(plat::moduleRefusalText(static_cast<ModuleRefusal>(99)), "?");
}

} // namespace

// Trusted modules: a module file is loaded only when nobody else could have planted or changed it
// and when it exports the entries asked for; a refused file never runs its code.
#include "platform/plat_module.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

} // namespace

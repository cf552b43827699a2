// DOS names at their edges: each name that cannot exist gives the DOS error a program expects,
// drive letters of either case, the longest name, names with the characters DOS allows, and
// accented letters matched without regard to case (but only with their own capitals).
#include "platform/plat_files.h"
#include "platform/plat_names.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class NomsDos : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char l = 'A'; l <= 'Z'; ++l) unsetenv((std::string("VEK_LECTEUR_") + l).c_str());
        setenv("VEK_DONNEES", (dir.path() + "/donnees").c_str(), 1);
        fs::create_directories(dir.path() + "/donnees");
    }
    void TearDown() override { unsetenv("VEK_LECTEUR_D"); }
    // The DOS error of a name that cannot be mapped (0 when it maps).
    static int erreur(const char* nom) {
        std::string chemin;
        int e = 0;
        return plat::mapName(nom, &chemin, &e) ? 0 : e;
    }
    vektest::TempDir dir;
};

TEST_F(NomsDos, NamesThatCannotExistGiveTheirError) {
    const std::string long255 = std::string(251, 'A') + ".TXT", long256 = "A" + long255;
    struct Cas {
        const char* nom;
        int erreur;
    } cas[] = {
        {nullptr, plat::kDosFileNotFound},
        {"", plat::kDosFileNotFound},
        {"C:", plat::kDosFileNotFound},        // a drive alone
        {"C:\\", plat::kDosFileNotFound},      // its root
        {"\\\\/", plat::kDosFileNotFound},     // separators only
        {"1:\\F.TXT", plat::kDosPathNotFound}, // not a drive letter
        {"@:F.TXT", plat::kDosPathNotFound},
        {"B:\\F.TXT", plat::kDosPathNotFound}, // a drive that is not set
        {"AB:C", plat::kDosPathNotFound},      // a colon past the drive
        {"F.TXT:", plat::kDosPathNotFound},
        {"A*.TXT", plat::kDosPathNotFound}, // wildcards and the characters DOS refuses
        {"A?.TXT", plat::kDosPathNotFound},
        {"A<B", plat::kDosPathNotFound},
        {"A>B", plat::kDosPathNotFound},
        {"A|B", plat::kDosPathNotFound},
        {"A\"B", plat::kDosPathNotFound},
        {"A\x01"
         "B",
         plat::kDosPathNotFound}, // control characters
        {"A\x1F"
         "B",
         plat::kDosPathNotFound},
        {"A\tB", plat::kDosPathNotFound},
        {long256.c_str(), plat::kDosPathNotFound},
        {"\\..\\F.TXT", plat::kDosPathNotFound}, // above the root
        {long255.c_str(), 0},
        {"A B.TXT", 0}, // what DOS allows
        {"#$%&'()-@^_`{}~!.+;", 0},
        {"[=].,", 0},
        {"c:f.txt", 0},
        {"\\.", plat::kDosFileNotFound}, // the root again
    };
    for (const Cas& k : cas) EXPECT_EQ(erreur(k.nom), k.erreur) << (k.nom ? k.nom : "(null)");
    EXPECT_EQ(plat::mapDosName("A B.TXT"), "./A B.TXT");
    EXPECT_EQ(plat::mapDosName(long255.c_str()), "./" + long255);
}

TEST_F(NomsDos, DrivesOfEitherCase) {
    EXPECT_EQ(plat::driveOf("a:X"), 0);
    EXPECT_EQ(plat::driveOf("Z:"), 25);
    EXPECT_EQ(plat::driveOf("d:\\x"), 3);
    for (const char* nom : {"X", "", "1:X", "\\A:", static_cast<const char*>(nullptr)})
        EXPECT_EQ(plat::driveOf(nom), 2) << (nom ? nom : "(null)");
    fs::create_directories(dir.path() + "/d");
    setenv("VEK_LECTEUR_D", (dir.path() + "/d/").c_str(), 1); // a trailing separator
    EXPECT_EQ(plat::mapDosName("d:\\F.TXT"), dir.path() + "/d/F.TXT");
    EXPECT_EQ(plat::mapDosName("D:F.TXT"), dir.path() + "/d/F.TXT");
}

TEST_F(NomsDos, MissingFilesAndMissingFolders) {
    fs::create_directories(dir.path() + "/sous");
    EXPECT_EQ(plat::missingError("./sous/ABSENT.TXT"), plat::kDosFileNotFound);
    EXPECT_EQ(plat::missingError("./absent/ABSENT.TXT"), plat::kDosPathNotFound);
    EXPECT_EQ(plat::missingError("ABSENT.TXT"), plat::kDosFileNotFound); // the current folder
    int e = 0;
    EXPECT_EQ(plat::fileOpen("SOUS\\ABSENT.TXT", plat::OpenMode::Read, &e), -1);
    EXPECT_EQ(e, plat::kDosFileNotFound);
    EXPECT_EQ(plat::fileOpen("ABSENT\\ABSENT.TXT", plat::OpenMode::Read, &e), -1);
    EXPECT_EQ(e, plat::kDosPathNotFound);
}

TEST_F(NomsDos, AccentedLettersMatchOnlyTheirOwnCapitals) {
    // On disk in UTF-8: "æø.txt", "×.txt" (the multiplication sign), "ß.txt".
    dir.write("\xC3\xA6\xC3\xB8.txt", "1");
    dir.write("\xC3\x97.txt", "2");
    dir.write("\xC3\x9F.txt", "3");
    // Æ (92h) and Ø (9Dh) find æ and ø.
    EXPECT_EQ(plat::mapDosName("\x92\x9D.TXT"), "./\xC3\xA6\xC3\xB8.txt");
    // ÷ (F6h) is not the small form of ×: a name of its own, kept as written.
    EXPECT_EQ(plat::mapDosName("\xF6.TXT"), "./\xC3\xB7.TXT");
    // ß (E1h) has no capital in code page 850: it matches itself only.
    EXPECT_EQ(plat::mapDosName("\xE1.TXT"), "./\xC3\x9F.txt");
    EXPECT_EQ(plat::mapDosName("SS.TXT"), "./SS.TXT");
}

} // namespace

// Files: the file error codes, 1-based positions, whole-file loads, the search order and names
// that cannot exist.
#include "base/base.h"

#include "support/faults.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class Files : public ::testing::Test {
  protected:
    void SetUp() override { FICCODEERREURPOSER(0); }
    vektest::TempDir dir;
};

TEST_F(Files, OpenMissingAndCreate) {
    EXPECT_EQ(FICOUVRIR("ABSENT.TXT", 0, 1, 0), -1);
    EXPECT_EQ(FICCODEERREUR(), 9);
    FICCODEERREURPOSER(0);
    EXPECT_EQ(FICOUVRIR("ABSENT.TXT", 1, 0, 0), -1);
    EXPECT_EQ(FICCODEERREUR(), 9);

    int16_t h = FICOUVRIR("NOUVEAU.TXT", 1, 1, 0);
    ASSERT_GE(h, 5);
    EXPECT_EQ(FICECRIRE(h, 1, 3, "abc"), 0);
    EXPECT_EQ(FICFERMER(h), 1);
    EXPECT_EQ(dir.read("NOUVEAU.TXT"), "abc");

    // Create always empties an existing file; without it the contents stay.
    h = FICOUVRIR("NOUVEAU.TXT", 1, 1, 0);
    EXPECT_EQ(FICTAILLE(h), 3);
    FICFERMER(h);
    h = FICOUVRIR("NOUVEAU.TXT", 1, 0, 1);
    EXPECT_EQ(FICTAILLE(h), 0);
    FICFERMER(h);
}

TEST_F(Files, OpenRulesAndTheirCodes) {
    std::filesystem::create_directory(dir.path() + "/SOUS");
    struct Cas {
        const char* nom;
        int16_t mode, creerSiAbsent, creerToujours;
        bool ouvert;
        int16_t code;  // left in the file error code (0: untouched)
        bool present;  // the file exists afterwards
    } cas[] = {
        {"SOUS\\F", 0, 0, 0, false, 9, false},
        {"SOUS\\F", 0, 1, 0, false, 9, false},  // reading never creates
        {"SOUS\\F", 0, 1, 1, false, 9, false},  // nor does create always without writing
        {"SOUS\\F", 1, 0, 0, false, 9, false},
        {"SOUS\\F", 1, 1, 0, true, 0, true},
        {"SOUS\\G", 1, 0, 1, true, 0, true},
        {"ABSENT\\F", 0, 0, 0, false, 11, false}, // the folder is missing: not "no file"
        {"ABSENT\\F", 1, 1, 0, false, 11, false},
        {"ABSENT\\F", 1, 0, 1, false, 10, false},
        {"SOUS", 0, 0, 0, false, 11, true},         // a folder is no file
        {"SOUS", 1, 0, 1, false, 10, true},
    };
    for (const auto& c : cas) {
        FICCODEERREURPOSER(0);
        int16_t h = FICOUVRIR(c.nom, c.mode, c.creerSiAbsent, c.creerToujours);
        EXPECT_EQ(h != -1, c.ouvert) << c.nom << " " << c.mode << c.creerSiAbsent << c.creerToujours;
        EXPECT_EQ(FICCODEERREUR(), c.code) << c.nom << " " << c.mode << c.creerSiAbsent
                                           << c.creerToujours;
        if (h != -1) {
            // A created file is open for reading and writing.
            EXPECT_EQ(FICECRIRE(h, 1, 2, "ok"), 0);
            FICFERMER(h);
        }
        std::string chemin = dir.path() + "/" + c.nom;
        for (auto& ch : chemin)
            if (ch == '\\') ch = '/';
        EXPECT_EQ(std::filesystem::exists(chemin), c.present) << c.nom;
        if (c.present && c.ouvert) std::filesystem::remove(chemin);
    }
}

TEST_F(Files, PositionsAreOneBased) {
    dir.write("F.BIN", "0123456789");
    int16_t h = FICOUVRIR("F.BIN", 1, 0, 0);
    ASSERT_NE(h, -1);
    char b[4] = "xxx";
    EXPECT_EQ(FICLIRE(h, 1, 1, b), 0);
    EXPECT_EQ(b[0], '0');
    EXPECT_EQ(FICLIRE(h, 10, 3, b), 0); // past the end: not an error, the rest kept
    EXPECT_EQ(std::string(b, 3), "9xx");
    int32_t taille = FICTAILLE(h);
    EXPECT_EQ(taille, 10);
    EXPECT_EQ(FICECRIRE(h, taille + 1, 2, "AB"), 0);
    EXPECT_EQ(FICECRIRE(h, 3, 1, "#"), 0);
    FICFERMER(h);
    EXPECT_EQ(dir.read("F.BIN"), "01#3456789AB");
}

TEST_F(Files, ReadOnlyHandleRefusesWrites) {
    dir.write("R.TXT", "abc");
    int16_t h = FICOUVRIR("R.TXT", 0, 0, 0);
    ASSERT_NE(h, -1);
    EXPECT_EQ(FICECRIRE(h, 1, 1, "z"), 7);
    EXPECT_EQ(FICCODEERREUR(), 7);
    FICFERMER(h);
    EXPECT_EQ(dir.read("R.TXT"), "abc");
}

TEST_F(Files, NoFileHandle) {
    char b[2];
    EXPECT_EQ(FICFERMER(-1), 0);
    EXPECT_EQ(FICCODEERREUR(), 9);
    FICCODEERREURPOSER(0);
    EXPECT_EQ(FICTAILLE(-1), -1);
    EXPECT_EQ(FICCODEERREUR(), 9);
    EXPECT_EQ(FICECRIRE(-1, 1, 1, "a"), 9);
    EXPECT_EQ(FICLIRE(-1, 1, 1, b), 9);
    // A handle DOS does not know: refused, without a code for close and size.
    FICCODEERREURPOSER(0);
    EXPECT_EQ(FICFERMER(77), 0);
    EXPECT_EQ(FICTAILLE(77), -1);
    EXPECT_EQ(FICCODEERREUR(), 0);
    EXPECT_EQ(FICLIRE(77, 1, 1, b), 8);
    EXPECT_EQ(FICECRIRE(77, 1, 1, "a"), 7);
    // The standard handles are never closed by the file routines.
    EXPECT_EQ(FICFERMER(2), 0);
}

TEST_F(Files, SuccessDoesNotResetTheCode) {
    EXPECT_EQ(FICOUVRIR("ABSENT", 0, 0, 0), -1);
    dir.write("X", "x");
    int16_t h = FICOUVRIR("X", 0, 0, 0);
    FICFERMER(h);
    EXPECT_EQ(FICCODEERREUR(), 9);
}

TEST_F(Files, DeleteAndSizeByName) {
    dir.write("A.TXT", "12345");
    EXPECT_EQ(FICTAILLENOM("A.TXT"), 5);
    EXPECT_EQ(FICTAILLENOM("a.txt"), 5); // names are matched without regard to case
    EXPECT_EQ(FICSUPPRIMER("A.TXT"), 0);
    EXPECT_EQ(FICTAILLENOM("A.TXT"), -1);
    EXPECT_EQ(FICSUPPRIMER("A.TXT"), 11);
    EXPECT_EQ(FICCODEERREUR(), 11);
    std::filesystem::create_directory(dir.path() + "/DOSSIER");
    EXPECT_EQ(FICSUPPRIMER("DOSSIER"), 11);
    EXPECT_EQ(FICTAILLENOM("DOSSIER"), -1); // a folder is not a file
}

TEST_F(Files, NamesThatCannotExist) {
    std::string tresLong(5000, 'A');
    const char* noms[] = {"",   "A*B", "A?",   "X\x01Y", "Q:\\NUL.TXT", tresLong.c_str(),
                          "C:", "\\",  "A:B:C"};
    for (const char* nom : noms) {
        FICCODEERREURPOSER(0);
        EXPECT_EQ(FICOUVRIR(nom, 0, 0, 0), -1) << nom;
        EXPECT_NE(FICCODEERREUR(), 0);
        FICCODEERREURPOSER(0);
        EXPECT_EQ(FICOUVRIR(nom, 1, 1, 0), -1) << nom;
        EXPECT_TRUE(FICCODEERREUR() == 10 || FICCODEERREUR() == 11) << nom;
        EXPECT_EQ(FICOUVRIR(nom, 1, 0, 1), -1);
        EXPECT_EQ(FICCODEERREUR(), 10);
        EXPECT_EQ(FICTAILLENOM(nom), -1);
        EXPECT_EQ(FICSUPPRIMER(nom), 11);
        char b[4];
        EXPECT_EQ(FICCHARGER(nom, b, sizeof b), 0);
    }
}

TEST_F(Files, Load) {
    dir.write("C.TXT", "abcdefgh");
    dir.write("VIDE.TXT", "");
    char b[16] = {};
    EXPECT_EQ(FICCHARGER("C.TXT", b, 16), 8);
    EXPECT_STREQ(b, "abcdefgh");
    char p[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(FICCHARGER("C.TXT", p, 3), 3);
    EXPECT_EQ(std::string(p, 4), "abc-");
    EXPECT_EQ(FICCHARGER("VIDE.TXT", b, 16), 0);
    EXPECT_EQ(FICCHARGER("ABSENT", b, 16), 0);
    // The file is closed in every case: many loads leave no handle behind.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(FICCHARGER("C.TXT", b, 2), 2);
}

TEST_F(Files, LoadFailsOnAReadError) {
    dir.write("C.TXT", "abcdefgh");
    vektest::CriticalErrors erreurs; // answers fail
    // Open, size, seek, read: the fourth operation fails.
    erreurs.inject(4, plat::FaultKind::IoError);
    char b[16];
    EXPECT_EQ(FICCHARGER("C.TXT", b, 16), 0);
    EXPECT_EQ(FICCODEERREUR(), 8);
    EXPECT_EQ(plat::faultOperationCount(), 5); // closed all the same
}

TEST_F(Files, RefusedPositioningFailsTheRead) {
    dir.write("C.TXT", "abcdefgh");
    vektest::CriticalErrors erreurs; // answers fail
    // Open, size, seek, read: the third operation (the positioning) fails. Reading on from
    // wherever the file happened to be would report bytes that were never loaded.
    erreurs.inject(3, plat::FaultKind::IoError);
    char b[16] = {};
    EXPECT_EQ(FICCHARGER("C.TXT", b, 16), 0);
    EXPECT_EQ(FICCODEERREUR(), 8);

    int16_t h = FICOUVRIR("C.TXT", 0, 0, 0);
    ASSERT_NE(h, -1);
    FICCODEERREURPOSER(0);
    erreurs.inject(1, plat::FaultKind::IoError);
    char c[4] = "xxx";
    EXPECT_EQ(FICLIRE(h, 2, 3, c), 8);
    EXPECT_EQ(FICCODEERREUR(), 8);
    EXPECT_EQ(std::string(c), "xxx");
    EXPECT_EQ(FICLIRE(h, 2, 3, c), 0);
    EXPECT_EQ(std::string(c), "bcd");
    FICFERMER(h);
}

TEST_F(Files, PositionsBeforeTheFirstByteReadNothing) {
    dir.write("C.TXT", "abcdefgh");
    int16_t h = FICOUVRIR("C.TXT", 0, 0, 0);
    ASSERT_NE(h, -1);
    for (int32_t position : {0, -1, -1000, INT32_MIN}) {
        char c[4] = "xxx";
        EXPECT_EQ(FICLIRE(h, position, 3, c), 0) << position;
        EXPECT_EQ(std::string(c), "xxx") << position;
        EXPECT_EQ(FICECRIRE(h, position, 1, "z"), 7) << position;
    }
    FICFERMER(h);
    EXPECT_EQ(dir.read("C.TXT"), "abcdefgh");
}

class Search : public Files {
  protected:
    void SetUp() override {
        Files::SetUp();
        donnees = dir.path() + "/donnees";
        racine = dir.path() + "/racine";
        std::filesystem::create_directories(donnees);
        std::filesystem::create_directories(racine + "/VEK3");
        std::filesystem::create_directories(dir.path() + "/VEK3");
        setenv("VEK_DONNEES", donnees.c_str(), 1);
        unsetenv("VEK_LECTEUR_C");
    }
    void TearDown() override { unsetenv("VEK_LECTEUR_C"); }
    std::string chercher(const char* nom, FicSonde sonde = FicSonde::Ouvrir) {
        char trouve[81] = "?";
        if (!FICRECHERCHER(nom, sonde, trouve, sizeof trouve)) return "-";
        return trouve;
    }
    std::string donnees, racine;
};

TEST_F(Search, OrderBareThenFoldersThenDataFolder) {
    dir.write("donnees/F.PG", "d");
    EXPECT_EQ(chercher("F.PG"), "C:\\VEK3\\F.PG");
    EXPECT_EQ(chercher("f.pg", FicSonde::TailleNom), "C:\\VEK3\\f.pg");
    // A probe by size gives the size of the file it found.
    dir.write("VEK3/T.PG", "12345");
    char trouve[81];
    int32_t taille = -1;
    ASSERT_EQ(FICRECHERCHER("T.PG", FicSonde::TailleNom, trouve, sizeof trouve, &taille), 1);
    EXPECT_EQ(taille, 5);
    dir.write("VEK3/F.PG", "v");
    EXPECT_EQ(chercher("F.PG"), "VEK3\\F.PG");
    dir.write("F.PG", "b");
    EXPECT_EQ(chercher("F.PG"), "F.PG");
    EXPECT_EQ(chercher("AUCUN.PG"), "-");
}

TEST_F(Search, RootFolderComesBeforeTheDataFolder) {
    // With C: set to a folder, "\VEK3\" is that folder's VEK3 and "C:\VEK3\" too.
    setenv("VEK_LECTEUR_C", racine.c_str(), 1);
    dir.write("racine/VEK3/G.PG", "r");
    dir.write("donnees/G.PG", "d");
    EXPECT_EQ(chercher("G.PG"), "\\VEK3\\G.PG");
}

TEST_F(Search, CandidateTooLongForTheAnswerIsSkipped) {
    std::string nom(75, 'N');
    dir.write("donnees/" + nom, "d");
    // "C:\VEK3\" + 75 characters does not fit in 81 bytes.
    EXPECT_EQ(chercher(nom.c_str()), "-");
    char grand[128];
    ASSERT_EQ(FICRECHERCHER(nom.c_str(), FicSonde::Ouvrir, grand, sizeof grand), 1);
    EXPECT_EQ(std::string(grand), "C:\\VEK3\\" + nom);
}

} // namespace

// What the tools share: a file plainly of another type is named, a record whose bytes could be
// text is not taken for text unless they are well-formed UTF-8; an output file is replaced whole
// or left as it was.
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "outil.h"
#include "testsupport.h"

namespace {

TEST(Outil, FilesOfAnotherTypeAreNamed) {
    using namespace std::string_literals;
    struct Cas {
        std::string debut;
        const char* genre;
    } cas[] = {
        {"\x89PNG\r\n\x1a\n\0\0"s, "a PNG image"},
        {"\x7f"
         "ELF\2\1\1"s,
         "a program or library (ELF)"},
        {"relief 1\r\nfonds\tgris\n", "a text file"},
        {"titre \xC3\xA9\xE2\x95\x94 \xF0\x9F\x98\x80", "a text file"},
        {"coupé \xC3", "a text file"}, // a sequence cut by the end of the window
        {"coupé \xE2\x95", "a text file"},
        {"", ""},
        {"\x01\x07\x07\x03", ""}, // colour indices
        {"\xFF\xFE\xFD\xFC", ""}, // bytes that UTF-8 never has
        {"caf\xE9 au lait", ""},  // Latin-1, a lone lead byte
        {"\xC0\xAF", ""},         // an overlong form
        {"\x80 continuation", ""},
        {"\xF5\x80\x80\x80", ""}, // beyond U+10FFFF
        {"a\0b"s, ""},
    };
    for (const Cas& k : cas) EXPECT_EQ(outil::autreGenre(k.debut), k.genre) << k.debut;
}

// An input is read whole up to the bound, and refused beyond it, an endless one too.
TEST(Outil, AnInputLargerThanTheBoundIsRefused) {
    vektest::TempDir dir;
    dir.write("dix.txt", "0123456789");
    dir.write("onze.txt", "0123456789A");
    std::string octets, pourquoi = "avant";
    EXPECT_TRUE(outil::lireTout("dix.txt", octets, &pourquoi, 10));
    EXPECT_EQ(octets, "0123456789");
    EXPECT_EQ(pourquoi, "");
    EXPECT_FALSE(outil::lireTout("onze.txt", octets, &pourquoi, 10));
    EXPECT_EQ(octets, "");
    EXPECT_EQ(pourquoi, ": larger than 10 bytes");
    EXPECT_FALSE(outil::lireTout("/dev/zero", octets, &pourquoi, 100000));
    EXPECT_EQ(pourquoi, ": larger than 100000 bytes");
    EXPECT_FALSE(outil::lireTout("absent.txt", octets, &pourquoi));
    EXPECT_EQ(pourquoi, "");
}

// The names in the current folder, sorted.
std::vector<std::string> noms() {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator("."))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

mode_t modeDe(const char* nom) {
    struct stat s {};
    return stat(nom, &s) == 0 ? s.st_mode & 07777 : 0;
}

// A write that fails half way (here the file size limit, as a full disk would) leaves the old
// output as it was and no stray file beside it.
TEST(Outil, AnOutputThatCannotBeWrittenWholeKeepsTheOldFile) {
    vektest::TempDir dir;
    dir.write("ECRAN.PG", "ancien contenu");
    struct rlimit avant {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = avant;
    limite.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool ecrit = outil::ecrireTout("ECRAN.PG", std::string(1000, 'x'));
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(ecrit);
    EXPECT_EQ(dir.read("ECRAN.PG"), "ancien contenu");
    EXPECT_EQ(noms(), std::vector<std::string>{"ECRAN.PG"});
    // A folder that cannot take the file: nothing is written.
    EXPECT_FALSE(outil::ecrireTout("absent/ECRAN.PG", "x"));
}

// A written output replaces the old file with its mode kept, follows a link to the file it names,
// and writes into what is not a plain file (a device) without putting a file in its place.
TEST(Outil, AnOutputReplacesTheFileItNames) {
    vektest::TempDir dir;
    const mode_t masque = umask(022);
    ASSERT_TRUE(outil::ecrireTout("NOUVEAU.PG", "neuf"));
    EXPECT_EQ(dir.read("NOUVEAU.PG"), "neuf");
    EXPECT_EQ(modeDe("NOUVEAU.PG"), 0644u);

    dir.write("PRIVE.PAL", "un contenu plus long que le nouveau");
    ASSERT_EQ(chmod("PRIVE.PAL", 0600), 0);
    ASSERT_TRUE(outil::ecrireTout("PRIVE.PAL", "court"));
    EXPECT_EQ(dir.read("PRIVE.PAL"), "court");
    EXPECT_EQ(modeDe("PRIVE.PAL"), 0600u);

    dir.write("vrai.txt", "avant");
    ASSERT_EQ(symlink("vrai.txt", "lien.txt"), 0);
    ASSERT_TRUE(outil::ecrireTout("lien.txt", "apres"));
    EXPECT_EQ(dir.read("vrai.txt"), "apres");
    struct stat s {};
    ASSERT_EQ(lstat("lien.txt", &s), 0);
    EXPECT_TRUE(S_ISLNK(s.st_mode));
    umask(masque);

    ASSERT_EQ(symlink("/dev/null", "nul"), 0);
    EXPECT_TRUE(outil::ecrireTout("nul", "rien"));
    ASSERT_EQ(stat("/dev/null", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));
    EXPECT_EQ(noms(),
              (std::vector<std::string>{"NOUVEAU.PG", "PRIVE.PAL", "lien.txt", "nul", "vrai.txt"}));
}

// A file with another name (a hard link) is written in place, so that both names keep showing
// one file, with what was written.
TEST(Outil, AnOutputWithAnotherNameIsWrittenInPlace) {
    vektest::TempDir dir;
    dir.write("ECRAN.PG", "ancien contenu");
    ASSERT_EQ(link("ECRAN.PG", "AUTRE.PG"), 0);
    ASSERT_TRUE(outil::ecrireTout("ECRAN.PG", "neuf"));
    EXPECT_EQ(dir.read("ECRAN.PG"), "neuf");
    EXPECT_EQ(dir.read("AUTRE.PG"), "neuf");
    EXPECT_EQ(noms(), (std::vector<std::string>{"AUTRE.PG", "ECRAN.PG"}));
}

// Another user (nobody) writes an output. A file whose owner or group that user cannot give a new
// file keeps them, and its mode, instead of becoming that user's, readable by that user's group
// and no longer writable by its owner; a file it may not write is refused, not replaced; a folder
// that takes no new file still has its files written. Needs root, to give files away and to
// become another user.
TEST(Outil, AnOutputWrittenByAnotherUserKeepsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's files";
    constexpr uid_t kPersonne = 65534;
    vektest::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    struct Cas {
        const char* quoi;
        mode_t dossier; // the folder's mode (root's folder)
        uid_t proprietaire;
        gid_t groupe;
        mode_t mode;
        bool ecrit;
    } const cas[] = {
        {"another user's file", 0777, 0, 0, 0666, true},
        {"its own file, in a group it is not in", 0777, kPersonne, 0, 0666, true},
        {"its own file, write-protected", 0777, kPersonne, kPersonne, 0444, false},
        {"a folder that takes no new file", 0755, 0, 0, 0666, true},
    };
    int n = 0;
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        const std::string dossier = "d" + std::to_string(n++), nom = dossier + "/ECRAN.PG";
        ASSERT_EQ(mkdir(dossier.c_str(), k.dossier), 0);
        ASSERT_EQ(chmod(dossier.c_str(), k.dossier), 0);
        dir.write(nom, "ancien contenu");
        ASSERT_EQ(chown(nom.c_str(), k.proprietaire, k.groupe), 0);
        ASSERT_EQ(chmod(nom.c_str(), k.mode), 0);
        const pid_t fils = fork();
        ASSERT_GE(fils, 0);
        if (fils == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kPersonne) != 0 || setuid(kPersonne) != 0)
                _exit(2);
            _exit(outil::ecrireTout(nom, "neuf") ? 0 : 1);
        }
        int statut = 0;
        ASSERT_EQ(waitpid(fils, &statut, 0), fils);
        ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) != 2);
        EXPECT_EQ(WEXITSTATUS(statut), k.ecrit ? 0 : 1);
        EXPECT_EQ(dir.read(nom), k.ecrit ? "neuf" : "ancien contenu");
        struct stat s {};
        ASSERT_EQ(stat(nom.c_str(), &s), 0);
        EXPECT_EQ(s.st_uid, k.proprietaire);
        EXPECT_EQ(s.st_gid, k.groupe);
        EXPECT_EQ(s.st_mode & 07777, k.mode);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A file mounted over its name (a single file given to a container) cannot be replaced by a
// rename: it is written in place, as before. Needs root and mount namespaces.
TEST(Outil, AnOutputMountedOverItsNameIsWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file";
    vektest::TempDir dir;
    dir.write("vrai.pg", "ancien contenu");
    dir.write("ECRAN.PG", "cache par le montage");
    const std::string vrai = dir.path() + "/vrai.pg", monte = dir.path() + "/ECRAN.PG";
    const pid_t fils = fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
        // A mount namespace of its own, so that the mount leaves with the child.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(vrai.c_str(), monte.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(2);
        _exit(outil::ecrireTout(monte, "neuf") ? 0 : 1);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(fils, &statut, 0), fils);
    ASSERT_TRUE(WIFEXITED(statut));
    if (WEXITSTATUS(statut) == 2) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    EXPECT_EQ(dir.read("vrai.pg"), "neuf");
    EXPECT_EQ(dir.read("ECRAN.PG"), "cache par le montage");
    EXPECT_EQ(noms(), (std::vector<std::string>{"ECRAN.PG", "vrai.pg"}));
}

} // namespace

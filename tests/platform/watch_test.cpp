// The file watch of the live preview: a save in place, a save by rename and a new file of that
// name are changes; other files of the folder and reads are not.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/plat_watch.h"
#include "support/testsupport.h"

namespace {

TEST(Veille, SavesOfTheWatchedFileAreSeenOnce) {
    vektest::TempDir dir;
    dir.write("ecran.txt", "window\n");
    const std::string chemin = dir.path() + "/ecran.txt";
    const int veille = plat::watchOpen(chemin.c_str());
    ASSERT_GE(veille, 0);
    EXPECT_FALSE(plat::watchChanged(veille));

    dir.write("autre.txt", "x"); // another file of the folder
    EXPECT_EQ(dir.read("ecran.txt"), "window\n");
    EXPECT_FALSE(plat::watchChanged(veille));

    dir.write("ecran.txt", "window col=1\n"); // saved in place
    EXPECT_TRUE(plat::watchChanged(veille));
    EXPECT_FALSE(plat::watchChanged(veille)) << "a change is reported once";

    dir.write("ecran.txt.tmp", "window col=2\n"); // saved by writing a copy and renaming it
    ASSERT_EQ(std::rename((dir.path() + "/ecran.txt.tmp").c_str(), chemin.c_str()), 0);
    EXPECT_TRUE(plat::watchChanged(veille));

    std::remove(chemin.c_str());
    dir.write("ecran.txt", "window col=3\n"); // deleted, then written anew
    EXPECT_TRUE(plat::watchChanged(veille));
    plat::watchClose(veille);
    EXPECT_FALSE(plat::watchChanged(veille));
}

TEST(Veille, AFileInAMissingFolderCannotBeWatched) {
    EXPECT_LT(plat::watchOpen("/nonexistent-folder-of-vek/ecran.txt"), 0);
    EXPECT_LT(plat::watchOpen(""), 0);
    EXPECT_LT(plat::watchOpen("dossier/"), 0); // a folder's name, no file's
    // Handles that were never given are no watch.
    EXPECT_FALSE(plat::watchChanged(-1));
    EXPECT_FALSE(plat::watchChanged(0));
    plat::watchClose(-1);
}

// A name without a folder is watched in the current folder.
TEST(Veille, ABareNameIsWatchedInTheCurrentFolder) {
    vektest::TempDir dir; // the current folder for the test
    dir.write("ecran.txt", "window\n");
    const int veille = plat::watchOpen("ecran.txt");
    ASSERT_GE(veille, 0);
    dir.write("ecran.txt", "window col=1\n");
    EXPECT_TRUE(plat::watchChanged(veille));
    EXPECT_FALSE(plat::watchChanged(veille));
    plat::watchClose(veille);
}

} // namespace

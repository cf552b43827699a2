// The swap file is private to its owner and is removed where it was made, whatever the current
// directory has become in between.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

TEST(MmFichierLieu, PrivateAndRemovedWhereItWasMade) {
    vektest::TempDir dossier;
    plat::dosArenaReset(540 * 1024);
    mmrapport(0);
    // Little working memory and file pages only, so that objects go to the file.
    ASSERT_EQ(MMINI(4000, 0, 0, 64, 0, 0, 0, ""), 1);
    struct stat s {};
    ASSERT_EQ(stat("MM.TMP", &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0600u) << "other users could read swapped-out data";

    // The application changes its current directory; another file of the same name lies there.
    fs::create_directory("ailleurs");
    fs::current_path("ailleurs");
    dossier.write("ailleurs/MM.TMP", "not the kernel's");
    MMFERMER();
    fs::current_path(dossier.path());
    EXPECT_FALSE(fs::exists("MM.TMP")) << "the swap file was left behind";
    EXPECT_EQ(dossier.read("ailleurs/MM.TMP"), "not the kernel's");
}

} // namespace

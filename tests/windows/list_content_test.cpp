// A list content object number stored in a screen file never reaches another MM object.
#include "fixture.h"

#include <cstring>
#include <filesystem>

namespace ecrtest {
namespace {

TEST_F(EcrTest, StoredListContentNumberIsIgnoredAtLoad) {
    // An object of the application's, filled with a pattern.
    ASSERT_EQ(mmdebut(), 1);
    int16_t autre = mmcre(100, 0);
    ASSERT_GT(autre, 0);
    std::memset(mmAdresses[autre], 0x5A, 100);
    mmcons(autre, 1);
    mmmodif(autre);
    mmfin();

    std::string source = "window col=0 row=0 width=30 height=8 background=0 current=-1 movable=1"
                         " title_flag=0\n"
                         "list col=1 row=1 width=10 height=4 name=\"LISTE\" fg=0 background=7"
                         " content_object=" +
                         std::to_string(autre) + " selection=255 style=0 state=0 key=\"\"\n";
    int16_t ecran = ouvrir(source);
    ASSERT_GT(ecran, 0);
    ASSERT_EQ(ECRFERMER(), 1);

    EXPECT_EQ(mmtai(autre), 100) << "the application's object was freed with the screen";
    ASSERT_EQ(mmdebut(), 1);
    ASSERT_EQ(mmuti(autre), 1);
    const auto* octets = static_cast<const uint8_t*>(mmAdresses[autre]);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(octets[i], 0x5A) << i;
    mmfin();
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// A screen that cannot become a window is a failure with its own code, never a 0 that reads as
// success.
TEST_F(EcrTest, ScreenWithoutWindowRecordIsRefusedWithCode1) {
    fichierPg("SANSFEN.PG", "text col=1 row=1 width=5 height=1 fg=0 style=0 label=\"Seul\"\n");
    EXPECT_EQ(ECROUVRIR("SANSFEN", 0, 1), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);
    EXPECT_EQ(ECROUVRIR("", 9999 % 200, 1), 0) << "an object that is no screen";
    EXPECT_EQ(ECRCODEERREUR(), 1);
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// A completed name that does not fit the kernel's 80 characters is not cut into the name of
// another file.
TEST_F(EcrTest, NameTooLongToCompleteIsNotCutIntoAnotherFile) {
    std::filesystem::create_directories("D");
    const std::string nom(78, 'N');
    const std::string fenetre = "window col=0 row=0 width=10 height=3 background=0 current=-1"
                                " movable=1 title_flag=0\n";
    fichierPg("D/" + nom, fenetre); // what "D\" + name + ".PG" cut to 80 characters names
    ECRREPERTOIRE("D");
    EXPECT_EQ(ECROUVRIR(nom.c_str(), 0, 0), 0);
    EXPECT_EQ(ECRCODEERREUR(), 1);
    ECRREPERTOIRE("");
}

} // namespace
} // namespace ecrtest

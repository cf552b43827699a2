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

namespace ecrtest {
namespace {

std::string fenetreAvecListe(int largeur, int hauteur) {
    return "window col=0 row=0 width=30 height=8 background=0 current=-1 movable=1 title_flag=0\n"
           "list col=1 row=1 width=" +
           std::to_string(largeur) + " height=" + std::to_string(hauteur) +
           " name=\"L\" fg=0 background=7 content_object=-1 selection=255 style=0 state=0 "
           "key=\"\"\n";
}

class ListeLimites : public EcrTest {
  protected:
    // Opens a window with one list and keeps the screen usable in a level of the test's own.
    void ouvrirListe(int largeur, int hauteur) {
        ecran = ouvrir(fenetreAvecListe(largeur, hauteur), false);
        ASSERT_GT(ecran, 0);
        mmdebut();
        ASSERT_EQ(mmuti(ecran), 1);
        ChaCriteres c;
        c.type = kChaListe;
        liste = CHACHERCHER(ecran, 0, c);
        ASSERT_GE(liste, 0);
    }
    void TearDown() override {
        if (ecran > 0) mmfin();
        EcrTest::TearDown();
    }
    std::string ligne(int16_t r, size_t room = 64) {
        char lu[64] = "?";
        CHALIRELIGNE(ecran, liste, r, lu, room);
        return lu;
    }
    int16_t contenu() {
        CHALIRE(CHAADRESSE(ecran, liste));
        return chaObjet.contenu;
    }
    int16_t ecran = 0, liste = -1;
};

// A list of one row scrolls to an empty row either way.
TEST_F(ListeLimites, AOneRowListScrollsToAnEmptyRow) {
    ouvrirListe(10, 1);
    for (int16_t sens : {int16_t(-1), int16_t(1)}) {
        CHAECRLIGNE(ecran, liste, 0, "Lyon");
        ASSERT_EQ(ligne(0), "Lyon");
        CHADEFILER(ecran, liste, sens);
        EXPECT_EQ(ligne(0), "") << sens;
    }
}

// Rows beyond the list, a read into a small room and a read with no room at all.
TEST_F(ListeLimites, RowsOutsideTheListAndSmallRooms) {
    ouvrirListe(10, 3);
    CHAECRLIGNE(ecran, liste, 0, "Lyon");
    CHAECRLIGNE(ecran, liste, 3, "Hors");
    CHAECRLIGNE(ecran, liste, -1, "Hors");
    EXPECT_EQ(ligne(3), "");
    EXPECT_EQ(ligne(-1), "");
    EXPECT_EQ(ligne(0, 3), "Ly");
    EXPECT_EQ(ligne(0, 0), "?"); // nothing written
    CHAECRLIGNE(ecran, liste, 1, "Un texte bien plus long que la liste");
    EXPECT_EQ(ligne(1), "Un texte b"); // cut to the width
    EXPECT_EQ(ligne(2), "");
}

// Rows that together pass what one MM object can hold are never created: writes do nothing and
// reads give empty rows.
TEST_F(ListeLimites, RowsLargerThanAnObjectAreNotKept) {
    ouvrirListe(1000, 100); // 100 200 bytes of rows
    CHAECRLIGNE(ecran, liste, 0, "Lyon");
    EXPECT_EQ(ligne(0), "");
    EXPECT_EQ(contenu(), -1);
    EXPECT_FALSE(mmBloque());
}

// A content object smaller than the list's rows (a damaged content word) is never read or
// written past its end: the list reads and shows as empty.
TEST_F(ListeLimites, AContentObjectSmallerThanTheRowsIsNotUsed) {
    ouvrirListe(10, 4);
    CHAECRLIGNE(ecran, liste, 0, "Lyon");
    const int16_t petit = mmcre(12, 0);
    ASSERT_GT(petit, 0);
    std::memset(mmAdresses[petit], 'x', 12);
    CHALIRE(CHAADRESSE(ecran, liste));
    ASSERT_EQ(CHAECRIREMOT(ecran, liste, chaObjet.offContenu, uint16_t(petit)), 1);
    EXPECT_EQ(ligne(0), "");
    CHAECRLIGNE(ecran, liste, 3, "Nice");
    CHACOULIGNE(ecran, liste, 3, 4);
    CHADEFILER(ecran, liste, 1);
    for (int i = 0; i < 12; i++) EXPECT_EQ(static_cast<char*>(mmAdresses[petit])[i], 'x') << i;
    AFFENREGISTRER(true);
    CHAAFFLIGNE(ecran, liste, -1);
    for (const AffAppel& a : appels('a')) EXPECT_EQ(a.texte.find('x'), std::string::npos);
}

} // namespace
} // namespace ecrtest

namespace ecrtest {
namespace {

// No room for a list's content object: its rows cannot be written and read as empty; nothing is
// lost elsewhere and the MM stays usable.
TEST_F(EcrTest, NoRoomForAListsRowsLeavesItEmpty) {
    arreter();
    demarrer("EGA", 9000, 0, 4);
    const int16_t ecran = ouvrir(fenetreAvecListe(250, 30), false); // 7560 bytes of rows
    ASSERT_GT(ecran, 0);
    mmdebut();
    ASSERT_EQ(mmuti(ecran), 1);
    ChaCriteres c;
    c.type = kChaListe;
    const int16_t liste = CHACHERCHER(ecran, 0, c);
    CHAECRLIGNE(ecran, liste, 0, "Lyon");
    char lu[16] = "?";
    CHALIRELIGNE(ecran, liste, 0, lu);
    EXPECT_STREQ(lu, "");
    CHALIRE(CHAADRESSE(ecran, liste));
    EXPECT_EQ(chaObjet.contenu, -1);
    EXPECT_FALSE(mmBloque());
    mmfin();
}

} // namespace
} // namespace ecrtest

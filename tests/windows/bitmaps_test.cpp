// Bitmaps: default directory and name completion, reading .PMP files, the directory of names in
// use, pictures and zones with and without their bitmap, and damaged bitmap files.
#include "fixture.h"

#include "mm/mm_interne.h"

#include <cstring>
#include <filesystem>

namespace ecrtest {
namespace {

TEST_F(EcrTest, DefaultDirectoryGetsItsSeparator) {
    struct Cas {
        const char* texte;
        const char* attendu;
    } cas[] = {
        {"C:\\ECRANS", "C:\\ECRANS\\"},
        {"A:", "A:"},
        {"", ""},
        {"REP\\", "REP\\"},
    };
    for (const Cas& k : cas) {
        ECRREPERTOIRE(k.texte);
        EXPECT_STREQ(ECRREPERTOIREDEFAUT(), k.attendu) << k.texte;
    }
    ECRREPERTOIRE(std::string(100, 'A').c_str());
    EXPECT_EQ(std::string(ECRREPERTOIREDEFAUT()), std::string(63, 'A') + "\\");
}

TEST_F(EcrTest, FileNamesAreCompletedInPlace) {
    ECRREPERTOIRE("D:\\REP");
    struct Cas {
        const char* nom;
        int16_t drapeau;
        const char* attendu;
    } cas[] = {
        {"ECRAN", 1, "D:\\REP\\ECRAN.PG"},
        {"ECRAN", 0, "ECRAN.PG"},
        {"A\\B", 1, "A\\B.PG"},     // a "\" keeps the default directory out
        {"C:X", 1, "C:X.PG"},       // so does a ":"
        {"X.Y", 1, "D:\\REP\\X.Y"}, // a "." keeps the extension out
    };
    for (const Cas& k : cas) {
        char nom[kEcrNomFichier];
        CHNCOPIERBORNE(nom, k.nom);
        ECRNOMFICHIER(nom, ".PG", k.drapeau);
        EXPECT_STREQ(nom, k.attendu) << k.nom;
    }
    // A combination longer than the room is cut, never written past it.
    char court[12];
    CHNCOPIERBORNE(court, "ECRAN");
    ECRNOMFICHIER(court, ".PG", 1);
    EXPECT_STREQ(court, "D:\\REP\\ECRA");
}

TEST_F(EcrTest, BitmapFilesAreReadUpTo39999Bytes) {
    // 8 + 4 * 10 * n bytes: find sizes around the limit with an extra trailing byte count.
    auto fichier = [&](const char* nom, size_t taille) {
        std::string o(taille, '\0');
        o[2] = 1;
        o[4] = 1;
        o[6] = 1;
        dir_.write(nom, o);
    };
    fichier("GRAND.PMP", 39999);
    fichier("TROP.PMP", 40000);
    fichier("VIDE.PMP", 0);
    mmdebut();
    int16_t objet = ECRLIREPMP("GRAND");
    ASSERT_GT(objet, 0);
    EXPECT_EQ(mmtai(objet), 39999);
    EXPECT_EQ(ECRLIREPMP("TROP"), 0);
    EXPECT_EQ(ECRLIREPMP("VIDE"), 0);
    EXPECT_EQ(ECRLIREPMP("ABSENT"), 0);
    // The search goes on in VEK3\ below the current directory.
    std::filesystem::create_directory("VEK3");
    fichierPmp("VEK3/LOIN.PMP", 2, 4, 1);
    EXPECT_GT(ECRLIREPMP("LOIN"), 0);
    mmfin();
}

TEST_F(EcrTest, DirectoryRemovalMovesTheLastEntryIntoTheGap) {
    ECRCHARGERBM("A");
    ECRCHARGERBM("B");
    ECRCHARGERBM("C");
    ECRCHARGERBM("B");
    mmdebut();
    ASSERT_TRUE(mmuti(ECRREPBMOBJET()));
    EXPECT_EQ(ECRNOMBREBM(), 3);
    EXPECT_EQ(mmtai(ECRREPBMOBJET()), 39);
    EXPECT_EQ(int16_t(ECRENTREEBM(1)->usage), 2);
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->objet), -1);
    ASSERT_EQ(ECRSUPREPBM(0), 1);
    EXPECT_STREQ(ECRENTREEBM(0)->nom, "C");
    EXPECT_EQ(ECRCHERCHEBM("A", nullptr), -1);
    EXPECT_EQ(ECRCHERCHEBM("B", nullptr), 1);
    EXPECT_EQ(ECRCHERCHEBM("C", nullptr), 0);
    mmfin();
    ECRDECHARGERBM("B");
    ECRDECHARGERBM("B");
    ECRDECHARGERBM("C");
    EXPECT_EQ(ECRNOMBREBM(), 0);
    mmdebut();
    mmuti(ECRREPBMOBJET());
    EXPECT_EQ(mmtai(ECRREPBMOBJET()), 1);
    mmfin();
    EXPECT_EQ(ECRDECHARGERBM(""), 1);
}

TEST_F(EcrTest, FatalDirectoryErrorsStopTheProgram) {
    EXPECT_EXIT(ECRDECHARGERBM("NUL"), ::testing::ExitedWithCode(100), "");
    EXPECT_EXIT(
        {
            for (int i = 0; i <= kEcrBitmapsMax; i++)
                ECRCHARGERBM(("B" + std::to_string(i)).c_str());
        },
        ::testing::ExitedWithCode(100), "");
    EXPECT_EXIT(
        {
            mmdebut();
            mmuti(ECRREPBMOBJET());
            ECRSUPREPBM(0);
        },
        ::testing::ExitedWithCode(100), "");
}

constexpr const char* kDeuxLogos =
    "window col=0 row=0 width=30 height=10 background=0 current=-1 movable=0 title_flag=0\n"
    "picture col=1 row=1 width=10 height=4 bitmap=\"LOGO\" fg=0 style=0 label=\"Logo\"\n"
    "picture col=12 row=1 width=10 height=4 bitmap=\"LOGO\" fg=0 style=0 label=\"Logo\"\n";

TEST_F(EcrTest, SharedBitmapIsReadOnceAndFreedWithItsLastUser) {
    fichierPmp("LOGO.PMP", 4, 24, 4);
    int16_t premier = ouvrir(kDeuxLogos, false);
    int16_t second = ouvrir(kDeuxLogos, false);
    ASSERT_GT(premier, 0);
    ASSERT_GT(second, 0);
    mmdebut();
    mmuti(ECRREPBMOBJET());
    ASSERT_EQ(ECRNOMBREBM(), 1);
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->usage), 4);
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->objet), -1); // not read before it is shown
    mmfin();

    AFFENREGISTRER(true);
    ECRAFFFENETRE(second, 1, 0);
    EXPECT_EQ(appels('b').size(), 2u * 24); // both pictures, every row
    mmdebut();
    mmuti(ECRREPBMOBJET());
    const int16_t objet = ECRENTREEBM(0)->objet;
    EXPECT_GT(objet, 0);
    mmfin();
    dir_.write("LOGO.PMP", ""); // a second read would now fail
    ECRAFFFENETRE(premier, 1, 0);
    mmdebut();
    mmuti(ECRREPBMOBJET());
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->objet), objet);
    mmfin();

    ECRLIBERER(premier);
    EXPECT_EQ(ECRNOMBREBM(), 1);
    ECRLIBERER(second);
    EXPECT_EQ(ECRNOMBREBM(), 0);
    EXPECT_EQ(mmtai(objet), 0); // freed
}

TEST_F(EcrTest, PictureWithoutBitmapShowsItsLabelInAFrame) {
    int16_t ecran = ouvrir(
        "window col=0 row=0 width=40 height=12 background=0 current=-1 movable=0 title_flag=0\n"
        "picture col=2 row=1 width=10 height=4 bitmap=\"ABSENT\" fg=0 style=0 label=\"ACCUEIL\"\n"
        "picture col=2 row=6 width=4 height=2 bitmap=\"\" fg=0 style=0 label=\"TROP LONG\"\n",
        false);
    ASSERT_GT(ecran, 0);
    AFFENREGISTRER(true);
    ECRAFFFENETRE(ecran, 1, 0);
    std::vector<AffAppel> textes = appels('a');
    ASSERT_EQ(textes.size(), 2u);
    const int16_t g = affOrigine.gauche, h = affOrigine.premiere;
    EXPECT_EQ(textes[0].texte, "ACCUEIL");
    EXPECT_EQ(textes[0].mots[0], h + 1 + 2); // middle row
    EXPECT_EQ(textes[0].mots[1], g + 2 + 1); // (10 - 7) / 2 columns in
    EXPECT_EQ(textes[1].texte, "TROP");      // cut to the width, from the picture's column
    EXPECT_EQ(textes[1].mots[1], g + 2);
    // Each label is followed by its raised frame: lines in the light colour on the frame's edge.
    const int x0 = 8 * (g + 2);
    bool cadre = false;
    for (const AffAppel& l : appels('l'))
        if (l.mots[0] == 15 && l.mots[1] == x0 && l.mots[3] == x0) cadre = true;
    EXPECT_TRUE(cadre);
}

TEST_F(EcrTest, WithBitmapsOffAZoneShowsOnlyItsFrameAndNoFileIsRead) {
    fichierPmp("PHOTO.PMP", 2, 10, 1);
    int16_t ecran = ouvrir(
        "window col=0 row=0 width=40 height=12 background=0 current=-1 movable=0 title_flag=0\n"
        "zone col=3 row=2 width=6 height=3 name=\"Z\" state=0 key=\"\" action=\"\" "
        "bitmap=\"PHOTO\" frame=1\n",
        false);
    ASSERT_GT(ecran, 0);
    ECRBITMAPS(0);
    AFFENREGISTRER(true);
    ECRAFFFENETRE(ecran, 1, 0);
    EXPECT_TRUE(appels('b').empty());
    EXPECT_FALSE(appels('l').empty());
    mmdebut();
    mmuti(ECRREPBMOBJET());
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->objet), -1);
    mmfin();
    ECRBITMAPS(1);
    AFFENREGISTRER(true);
    ECRAFFFENETRE(ecran, 1, 0);
    EXPECT_EQ(appels('b').size(), 10u);
}

// Headers whose sizes do not match the file: only the rows the file holds are drawn, and drawing
// never reads outside the bitmap's object (the sanitizer build checks the reads).
TEST_F(EcrTest, DamagedBitmapHeadersAreCutToTheFile) {
    struct Cas {
        uint16_t octets, hauteur, plans;
        size_t donnees;
        size_t lignes;
    } cas[] = {
        {2, 100, 1, 2 * 10, 10}, // says 100 rows, holds 10
        {2, 10, 4, 2 * 10, 2},   // four planes of 2 bytes: 8 bytes a row
        {0, 50, 1, 40, 0},       // no bytes per row
        {200, 3, 1, 100, 1},     // a row larger than the file: at most what the box shows of it
        {2, 0, 1, 20, 0},
    };
    for (const Cas& k : cas) {
        std::string o(8, '\0');
        o[2] = char(k.octets & 0xFF);
        o[3] = char(k.octets >> 8);
        o[4] = char(k.hauteur & 0xFF);
        o[5] = char(k.hauteur >> 8);
        o[6] = char(k.plans);
        o += std::string(k.donnees, '\x55');
        const std::string nom = "D" + std::to_string(compteur_ + 1);
        dir_.write(nom + ".PMP", o);
        int16_t ecran = ouvrir(
            "window col=0 row=0 width=60 height=20 background=0 current=-1 movable=0 title_flag=0\n"
            "picture col=1 row=1 width=50 height=18 bitmap=\"" +
                nom + "\" fg=0 style=0 label=\"\"\n",
            false);
        ASSERT_GT(ecran, 0);
        AFFENREGISTRER(true);
        ECRAFFFENETRE(ecran, 1, 0);
        EXPECT_LE(appels('b').size(), k.lignes) << k.octets << " x " << k.hauteur;
        mmdebut();
        mmuti(ECRREPBMOBJET());
        const int16_t objet = ECRENTREEBM(0)->objet;
        mmfin();
        if (objet > 0) {
            mmdebut();
            mmuti(objet);
            const uint8_t* debut = static_cast<const uint8_t*>(mmAdresses[objet]);
            const uint8_t* fin = debut + mmtai(objet);
            for (const AffAppel& b : appels('b')) {
                EXPECT_GE(static_cast<const uint8_t*>(b.adresse), debut);
                const int etendue = b.mots[4] ? 3 * b.mots[3] + b.mots[2] : b.mots[2];
                EXPECT_LE(static_cast<const uint8_t*>(b.adresse) + etendue, fin);
            }
            mmfin();
        }
        ECRLIBERER(ecran);
    }
}

// A file of another length than its header gives is still a bitmap, read whole and drawn instead
// of the label: rows missing at its end (the top rows, a byte of a row) or bytes after its rows.
TEST_F(EcrTest, BitmapFilesShorterOrLongerThanTheirHeaderAreDrawn) {
    const struct {
        const char* quoi;
        int ecart; // bytes of pixels beside the 2 x 10 the header gives
    } cas[] = {{"two rows missing", -4}, {"one byte missing", -1}, {"bytes after the rows", 7}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.quoi);
        std::string o(8, '\0');
        o[2] = 2;
        o[4] = 10;
        o[6] = 1;
        o += std::string(size_t(20 + k.ecart), '\x55');
        const std::string nom = "L" + std::to_string(compteur_ + 1);
        dir_.write(nom + ".PMP", o);
        const int16_t ecran = ouvrir(
            "window col=0 row=0 width=40 height=12 background=0 current=-1 movable=0 title_flag=0\n"
            "picture col=2 row=1 width=10 height=4 bitmap=\"" +
                nom + "\" fg=0 style=0 label=\"ACCUEIL\"\n",
            false);
        ASSERT_GT(ecran, 0);
        AFFENREGISTRER(true);
        ECRAFFFENETRE(ecran, 1, 0);
        EXPECT_FALSE(appels('b').empty());
        EXPECT_TRUE(appels('a').empty());
        mmdebut();
        mmuti(ECRREPBMOBJET());
        const int16_t objet = ECRENTREEBM(0)->objet;
        mmfin();
        ASSERT_GT(objet, 0);
        EXPECT_EQ(mmtai(objet), o.size());
        ECRLIBERER(ecran);
    }
}

// A blocked MM cannot give the directory back: registering says so, releasing fails quietly,
// drawing draws nothing, and nothing is registered or released.
TEST_F(EcrTest, ADirectoryThatCannotBeMadeUsableRegistersAndDrawsNothing) {
    fichierPmp("LOGO.PMP", 2, 8, 1);
    const int16_t ecran = ouvrir(kDeuxLogos, false);
    ASSERT_GT(ecran, 0);
    MSGJOURNAL(1, "VEK.ERR");
    MMETAT().bloque = true;
    EXPECT_EQ(ECRCHARGERBM("AUTRE"), 0);
    EXPECT_EQ(ECRDECHARGERBM("LOGO"), 0);
    AFFENREGISTRER(true);
    ECRAFFBM(ecran, CHASUIVANT(ecran, 0), 0);
    EXPECT_TRUE(appels('b').empty());
    MMETAT().bloque = false;
    MSGJOURNAL(0, "");
    const std::string journal = dir_.read("VEK.ERR");
    const std::string message = "Impossible de recuperer le repertoire des bitmaps!\r\n";
    EXPECT_EQ(journal, message);
    EXPECT_EQ(ECRNOMBREBM(), 1);
    mmdebut();
    ASSERT_TRUE(mmuti(ECRREPBMOBJET()));
    EXPECT_EQ(int16_t(ECRENTREEBM(0)->usage), 2);
    EXPECT_EQ(ECRCHERCHEBM("AUTRE", nullptr), -1);
    mmfin();
}

// Drawing a picture whose bitmap name was never registered is an internal fault that stops the
// program.
TEST_F(EcrTest, DrawingABitmapThatWasNotRegisteredStopsTheProgram) {
    const int16_t ecran = ouvrir(kDeuxLogos, false);
    ASSERT_GT(ecran, 0);
    ECRLIBERER(ecran); // both uses released: the name leaves the directory
    ASSERT_EQ(ECRNOMBREBM(), 0);
    EXPECT_EXIT(ECRAFFBM(ecran, CHASUIVANT(ecran, 0), 0), ::testing::ExitedWithCode(100),
                "ECRAFFBM: le bitmap LOGO n'est pas charge");
    ECRCHARGERBMECRAN(ecran); // registered again for the end of the test
}

} // namespace
} // namespace ecrtest

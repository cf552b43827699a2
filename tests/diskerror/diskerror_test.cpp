// The disk error box: what it says and what P means for each kind of failure, the keys it takes,
// the screen and clip it leaves, its repaint, and the real routes that reach it: a write-protected
// floppy, the user quitting, and the swap file held by a second running copy.
#include "fixture.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "aides.h"
#include "diskerror/diskerror.h"
#include "input/input.h"
#include "platform/headless/input_script.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_speaker.h"

namespace ecrtest {
namespace {

// The texts of the box, in code page 850.
const std::string kInvite[] = {
    "Vous devez taper une des trois lettres suivantes: R, Q ou P",
    "R :  R\x82" "essayer l'op\x82ration (choix recommand\x82)",
    "Q :  Quitter le logiciel",
    "P :  Passer outre (r\x82sultat non garanti)",
};
const std::vector<std::string> kConseils[] = {
    {},
    {"En cas d'\x82" "chec r\x82p\x82t\x82, 3 possibilit\x82s:",
     " 1) la disquette n'est pas formatt\x82" "e. Formattez-la.",
     " 2) la disquette est endommag\x82" "e. Reformattez-la.",
     " 3) Votre lecteur est encrass\x82 ou d\x82" "fectueux.",
     "    Utilisez un kit de nettoyage pour lecteur."},
    {"Peut-\x88tre ce logiciel est-il d\x82j\x85 en cours d'ex\x82" "cution",
     "sur votre ordinateur? Certains logiciels ne peuvent pas",
     "\x88tre lanc\x82s plusieurs fois au sein d'une m\x88me session", "Windows par exemple."},
    {"La disquette est prot\x82g\x82" "e en \x82" "criture.", "Enlevez la protection et r\x82" "essayez."},
    {"Il n'y a pas de disquette dans le lecteur.", "Mettez une disquette et r\x82" "essayez."},
};

// The texts the box drew, in order, as the recording writes them.
std::vector<std::string> textes() {
    std::vector<std::string> r;
    for (const AffAppel& a : AFFENREGISTREMENT())
        if (a.lettre == 'a') r.push_back(AFFAPPELTEXTE(a));
    return r;
}

// A text at a cell, black on grey, style 0: "a(row,column,"text",length,112,0,0)".
std::string texte(int ligne, int colonne, const std::string& t) {
    return "a(" + std::to_string(ligne) + "," + std::to_string(colonne) + ",\"" + t + "\"," +
           std::to_string(t.size()) + ",112,0,0)";
}

std::vector<std::string> boiteAttendue(const std::string& message, int conseil) {
    std::vector<std::string> r = {texte(7, 10, message)};
    int ligne = 9;
    for (const std::string& c : kConseils[conseil]) r.push_back(texte(ligne++, 10, c));
    const int lignesInvite[] = {15, 17, 19, 21}, colonnesInvite[] = {10, 15, 15, 15};
    for (int i = 0; i < 4; i++) r.push_back(texte(lignesInvite[i], colonnesInvite[i], kInvite[i]));
    return r;
}

const std::string kEcriture = "Probl\x8Ame lors d'une ecriture sur ";
const std::string kLecture = "Probl\x8Ame lors d'une lecture sur ";

class DiskErrorTest : public EcrTest {
  protected:
    void SetUp() override {
        demarrer("VGA");
        plat::keyClear();
        plat::speakerClearRecord();
        ERRDISQUEPOSERDRAPEAU(false);
    }
    void TearDown() override {
        ERRDISQUERETIRER();
        plat::faultClear();
        plat::scriptReset();
        plat::keyClear();
        ERRDISQUEPOSERDRAPEAU(false);
        EcrTest::TearDown();
    }
    static void touches(const char* lettres) {
        for (const char* c = lettres; *c; c++) plat::keyPush(uint16_t(uint8_t(*c)));
    }
    static size_t bips() { return plat::speakerRecorded().size(); }
};

TEST_F(DiskErrorTest, BoxTellsTheFailureAndPIgnoresOnlyDoubtfulFloppyReads) {
    struct Cas {
        uint8_t ah, al;
        uint16_t di;
        std::string message;
        int conseil;
        uint8_t passer; // the answer to P: 0 ignore, 3 fail
    } cas[] = {
        {0x3F, 0, 0x00, kEcriture + "la disquette  (code N\xF8 0)", 3, 3},
        {0x3E, 0, 0x02, kLecture + "la disquette  (code N\xF8 2)", 4, 3},
        {0x3E, 1, 0x04, kLecture + "la disquette  (code N\xF8 4)", 1, 0},
        {0x3F, 1, 0x04, kEcriture + "la disquette  (code N\xF8 4)", 1, 3},
        {0x3E, 0, 0x06, kLecture + "la disquette  (code N\xF8 6)", 1, 0},
        {0x3E, 0, 0x0A07, kLecture + "la disquette  (code N\xF8 7)", 1, 3}, // low byte only
        {0x3E, 2, 0x04, kLecture + "le disque dur  (code N\xF8 4)", 2, 3},
        {0x3F, 2, 0x0E, kEcriture + "le disque dur  (code N\xF8 14)", 2, 3},
        {0x3E, 0x83, 0x02, kLecture + "le disque dur  (code N\xF8 2)", 2, 3}, // bit 7 of AL
        {0xBE, 0, 0x04, "Probl\x8Ame sur un p\x82riph\x82rique de l'ordinateur", 0, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.message);
        AFFENREGISTRER(true);
        touches("p");
        EXPECT_EQ(ERRDISQUE(c.ah, c.al, c.di), c.passer);
        EXPECT_EQ(textes(), boiteAttendue(c.message, c.conseil));
        // Filled grey first, erased to grey at the end.
        const std::vector<std::string> vu = AFFENREGISTREMENTTEXTES();
        ASSERT_FALSE(vu.empty());
        EXPECT_EQ(vu.front(), "r(7,80,5,304,71)");
        EXPECT_EQ(vu.back(), "r(7,80,5,304,71)");
    }
}

TEST_F(DiskErrorTest, OtherKeysOnlyBeepAndLowerCaseLettersAreAccepted) {
    struct Cas {
        const char* touches;
        uint8_t reponse;
    } cas[] = {{"r", 1}, {"R", 1}, {"x1 \x1BP", 3}, {"aq", 2}, {"zzR", 1}};
    for (const Cas& c : cas) {
        plat::speakerClearRecord();
        touches(c.touches);
        EXPECT_EQ(ERRDISQUE(0x3F, 0, 0), c.reponse) << c.touches;
        // One beep when the box appears, one after each key that is not an answer.
        EXPECT_EQ(bips(), std::strlen(c.touches)) << c.touches;
        for (const plat::Beep& b : plat::speakerRecorded()) EXPECT_EQ(b.divisor, 5000);
        uint16_t reste = 0;
        EXPECT_FALSE(plat::keyPeek(&reste)); // every key was taken
        SOURISINIT(); // Q removed it
    }
}

TEST_F(DiskErrorTest, BoxLeavesStackAndClipAloneAndItsRepaintBringsTheScreenBack) {
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    ouvrir("window col=300 row=300 width=40 height=12 background=2 current=-1 movable=1 "
           "title_flag=1 title=\"Clients\"\n");
    ouvrir("window col=700 row=600 width=30 height=10 background=4 current=-1 movable=1 "
           "title_flag=1 title=\"Commandes\"\n");
    const plat::VideoMemory& v = plat::videoMemory();
    const std::vector<uint8_t> ecran(v.pixels, v.pixels + size_t(v.width) * v.height);
    const EcrPile avant = ECRPILE();
    const AffZone zone = affZone;
    const std::vector<void*> objets(mmAdresses, mmAdresses + VEK_MM_OBJETS);

    touches("R");
    ASSERT_EQ(ERRDISQUE(0x3F, 0, 0), 1);
    // No MM object was created, freed, moved or swapped out.
    EXPECT_EQ(std::vector<void*>(mmAdresses, mmAdresses + VEK_MM_OBJETS), objets);
    EXPECT_TRUE(ERRDISQUEREPEINDRE());
    EXPECT_EQ(std::memcmp(&affZone, &zone, sizeof zone), 0); // the clip is the window's again
    EXPECT_EQ(std::memcmp(&ECRPILE(), &avant, sizeof avant), 0);
    EXPECT_NE(std::vector<uint8_t>(v.pixels, v.pixels + ecran.size()), ecran); // the grey box

    AFFENREGISTRER(true);
    ERRDISQUEREAFF();
    EXPECT_EQ(std::vector<uint8_t>(v.pixels, v.pixels + ecran.size()), ecran);
    // The fills of the windows' backgrounds and the desktop lie inside columns 5-75, rows 5-23.
    for (const AffAppel& r : appels('r'))
        EXPECT_TRUE(boitetest::dansLaBoite(r)) << AFFAPPELTEXTE(r);
    EXPECT_EQ(std::memcmp(&affZone, &zone, sizeof zone), 0);
    EXPECT_EQ(CURSEURSIMBRICATION(), -1);
}

// A disk that keeps failing while no driver is loaded (after a fatal stop unloaded it, for one)
// once made the box draw through the fallback entry, whose message went to the failing log, which
// called the box again, until the stack ran out. Without a driver the call simply fails.
TEST_F(DiskErrorTest, WithoutADriverTheCallFailsWithoutABox) {
    ERRDISQUEPOSER(ERRDISQUE);
    AFFFIN();
    MSGJOURNAL(1, "VEK.ERR");
    touches("r");
    EXPECT_EQ(ERRDISQUE(0x3F, 2, 0x0A), 3);
    uint16_t reste = 0;
    EXPECT_TRUE(plat::keyPeek(&reste)); // no key was taken
    plat::faultInject(1, plat::FaultKind::IoError, true);
    MSGATTENTE("ARRET: le message d'un arret fatal");
    plat::faultClear();
    MSGJOURNAL(0, "");
    EXPECT_EQ(dir_.read("VEK.ERR"), "");
}

TEST_F(DiskErrorTest, QuitPutsTheDriverInTextModeAndRemovesTheMouse) {
    SOURISINIT();
    AFFENREGISTRER(true);
    touches("q");
    EXPECT_EQ(ERRDISQUE(0x3E, 2, 0x02), 2);
    const std::vector<std::string> vu = AFFENREGISTREMENTTEXTES();
    ASSERT_FALSE(vu.empty());
    EXPECT_EQ(vu.back(), "f()");
    EXPECT_FALSE(SOURISINSTALLEE());
}

TEST_F(DiskErrorTest, QuitDuringAFileWriteEndsTheProgramWithItsExitCode) {
    EXPECT_EXIT(
        {
            ERRDISQUEPOSER(ERRDISQUE);
            touches("Q");
            int16_t f = FICOUVRIR("NOTES.TXT", 1, 1, 1);
            plat::faultInject(2, plat::FaultKind::ReadOnly, true); // the write, after its seek
            FICECRIRE(f, 1, 5, "notes");
            std::exit(0);
        },
        ::testing::ExitedWithCode(plat::kExitCriticalQuit), "disk error, the user chose to quit");
}

TEST_F(DiskErrorTest, RetryAfterAWriteProtectedFloppyIsFreedCompletesTheWrite) {
    ASSERT_EQ(PALCHARGER("VGA"), 0);
    ouvrir("window col=500 row=500 width=50 height=16 background=2 current=-1 movable=1 "
           "title_flag=1 title=\"Sauvegarde\"\n");
    std::filesystem::create_directories("a");
    setenv("VEK_LECTEUR_A", (dir_.path() + "/a").c_str(), 1);
    ERRDISQUEPOSER(ERRDISQUE);
    const std::string image = std::string(VEK_TEST_SORTIE) + "/erreur-disque.png";
    std::filesystem::remove(image);
    // The user looks at the box, frees the floppy's protection (the fault strikes once) and
    // answers R.
    plat::scriptLoadText("ecran \"" + image + "\"\ntouche _r\n");

    const int16_t f = FICOUVRIR("A:\\NOTES.TXT", 1, 1, 1);
    ASSERT_GE(f, 0);
    AFFENREGISTRER(true);
    plat::faultInject(2, plat::FaultKind::ReadOnly, false); // the write, after its seek
    EXPECT_EQ(FICECRIRE(f, 1, 12, "rendez-vous\n"), 0); // written
    EXPECT_EQ(FICFERMER(f), 1);
    unsetenv("VEK_LECTEUR_A");
    EXPECT_EQ(dir_.read("a/NOTES.TXT"), "rendez-vous\n");
    EXPECT_EQ(textes(), boiteAttendue(kEcriture + "la disquette  (code N\xF8 0)", 3));
    EXPECT_TRUE(std::filesystem::exists(image));
    EXPECT_TRUE(ERRDISQUEREPEINDRE());
}

// The box as the screen shows it, from the screenshot its input script takes while the box waits
// for the letter: on every driver its texts are drawn in a colour of their own over its background.
TEST_F(DiskErrorTest, BoxReadsOnEveryDriver) {
    for (const char* pilote : {"CGA", "HER", "EGA", "EG2", "VGA", "VG2"}) {
        SCOPED_TRACE(pilote);
        redemarrer(pilote);
        ASSERT_EQ(PALCHARGER(""), 0);
        ouvrir("window col=300 row=300 width=40 height=12 background=2 current=-1 movable=1 "
               "title_flag=1 title=\"Clients\"\n");
        const std::string image =
            std::string(VEK_TEST_SORTIE) + "/erreur-disque-" + pilote + ".png";
        std::filesystem::remove(image);
        plat::scriptLoadText("ecran \"" + image + "\"\ntouche _r\n");
        ASSERT_EQ(ERRDISQUE(0x3E, 0, 0x02), 1);
        plat::scriptReset();

        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&png, image.c_str()));
        png.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
        ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
        const int h = affEtat.hauteurCellule;
        auto couleur = [&](int x, int y) {
            const uint8_t* p = &rgb[(size_t(y) * png.width + x) * 3];
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        // The message line: ink and paper, and the paper is the box's own background.
        std::set<int> couleurs;
        for (int y = 7 * h; y < 8 * h; y++)
            for (int x = 10 * 8; x < 40 * 8; x++) couleurs.insert(couleur(x, y));
        EXPECT_EQ(couleurs.size(), 2u);
        EXPECT_TRUE(couleurs.count(couleur(70 * 8, 12 * h + h / 2)));
    }
}

TEST_F(DiskErrorTest, SwapFileHeldByASecondRunningCopyShowsTheHardDiskAdvice) {
    arreter();
    // The other copy: its MM holds MM.TMP in the same folder.
    boitetest::AutreCopie autre;
    ASSERT_TRUE(autre.lancer([] {
        plat::dosArenaReset(540 * 1024);
        return MMINI(60000, 64, 0, 64, 0, 0, 0, "") != 0;
    }));

    plat::dosArenaReset(540 * 1024);
    ASSERT_EQ(AFFINIT("VGA"), 1);
    ERRDISQUEPOSER(ERRDISQUE);
    AFFENREGISTRER(true);
    touches("P");
    EXPECT_EQ(MMINI(60000, 64, 0, 64, 0, 0, 0, ""), 0); // passed over: the swap file is refused
    EXPECT_EQ(textes(), boiteAttendue(kEcriture + "le disque dur  (code N\xF8 14)", 2));
    AFFENREGISTRER(false);
    MMFERMER();
    AFFFIN();

    EXPECT_TRUE(WIFEXITED(autre.finir()));
    // The other copy's file is still there and intact.
    EXPECT_TRUE(std::filesystem::exists("MM.TMP"));
}

} // namespace
} // namespace ecrtest

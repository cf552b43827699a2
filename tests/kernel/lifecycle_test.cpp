// "INI" and "FIN" through the command entry, with real settings files in a fresh folder: the two
// passes, the line format, the defaults that reach the MM, the refused state and the take-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/base.h"
#include "display/display.h"
#include "kernel/kernel.h"
#include "kernel/vekcfg.h"
#include "mm/mm.h"
#include "mm/mm_interne.h"
#include "platform/plat_memory.h"
#include "screens/screens.h"
#include "testsupport.h"

namespace {

constexpr size_t kArene = 540 * 1024;

// Drives the real kernel through the entry that VEKINITOVL returns, then looks at the state of the
// MM, the display, the window stack and the log. Each test starts on a fresh memory arena, because
// the number of RAM pages depends on what is free.
class Demarrage : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::dosArenaReset(kArene);
        entree = VEKINITOVL(&bloc, &table);
        ASSERT_NE(entree, nullptr);
        NOYAU() = NoyauEtat{};
        // The two settings that outlive an "INI", as at load.
        mmopt(1);
        CFGREGLAGES().bitmaps = 1;
    }
    void TearDown() override {
        // Sent only to a started kernel: on one that never started, "FIN" would first run an
        // "INI", and on a refused one it would end the program. The direct calls below then close
        // what a test opened itself.
        if (NOYAU().initialise) entree("FIN", nullptr);
        MMFERMER();
        AFFFIN();
        MSGJOURNAL(0, "");
        NOYAU() = NoyauEtat{};
    }

    uint16_t envoyer(const char* ligne) { return entree(ligne, nullptr); }
    void cfg(const std::string& texte, const std::string& nom = "VEK.CFG") const {
        dossier.write(nom, texte);
    }
    std::string journal() const { return dossier.read("VEK.ERR"); }

    vektest::TempDir dossier;
    VekEchange bloc{};
    VekTableInit table{};
    VekCmdEntree entree = nullptr;
};

// One VEK.CFG (or none), what the settings and the log then hold.
struct CasReglages {
    const char* quoi;
    // Written byte for byte as VEK.CFG, so each case chooses its own line ends.
    std::string fichier; // empty: no settings file at all
    const char* pilote;  // PILOTE as read
    const char* palette; // PALETTE after "INI" ("" : the driver's name)
    uint16_t memTravail;
    // Pages of the swap file, checked as all pages less the RAM pages.
    uint16_t kFichier;
    const char* journal; // a text that the log must hold; "" : nothing is shown
};

TEST_F(Demarrage, SettingsLinesAreReadAsTheFormatSays) {
    // The name and number take 12 characters and the 88 x fill the first piece to 100, so
    // MEMTRAVAIL begins the second. The x after 123 do not change the number read.
    const std::string longue = "KFICHIER=123" + std::string(88, 'x') + "MEMTRAVAIL=40000" +
                               std::string(34, ' '); // 150 characters: a piece of 100, then 50
    // 60000 and 1000 are the values in force when no line sets them. PILOTE also sets PALETTE, so
    // a PALETTE line counts only after it: CLAIR then EGA leaves EGA, the other order leaves
    // CLAIR. The first ':' or '=' ends the name, and a 1Ah byte ends a line like CR and LF.
    const CasReglages cas[] = {
        {"no file", "", "", "", 60000, 1000, ""},
        {"lower case", "pilote = vga\r\n", "vga", "vga", 60000, 1000, ""},
        {"PILOTE after PALETTE", "PALETTE=CLAIR\r\nPILOTE=EGA\r\n", "EGA", "EGA", 60000, 1000, ""},
        {"PALETTE after PILOTE", "PILOTE=EGA\r\nPALETTE=CLAIR\r\n", "EGA", "CLAIR", 60000, 1000,
         ""},
        {"leading blanks", "  MEMTRAVAIL=40000\r\n", "", "", 60000, 1000,
         "VEKINIT: nom variable inconnu dans VEK.CFG:   MEMTRAVAIL\r\n"},
        {"no separator", "MEMTRAVAIL\r\nKFICHIER=200\r\n", "", "", 60000, 200,
         "VEKINIT: erreur dans VEK.CFG: MEMTRAVAIL\r\n"},
        {"comments", ";MEMTRAVAIL=1\r\n*MEMTRAVAIL=1\r\n", "", "", 60000, 1000, ""},
        {"blanks around the separator, accents folded", "m\x82mtravail \t: \t 40000\n", "", "",
         40000, 1000, ""},
        {"the first of ':' and '=' separates", "KFICHIER=200:300\n", "", "", 60000, 200, ""},
        {"last one wins", "KFICHIER=200\nKFICHIER=300\n", "", "", 60000, 300, ""},
        {"line ends in any run", "KFICHIER=200\r\r\n\n\x1a\x1aMEMTRAVAIL=40000\x1a", "", "", 40000,
         200, ""},
        {"a long name is cut to 20", "ABCDEFGHIJKLMNOPQRSTUVWXYZ=1\n", "", "", 60000, 1000,
         "inconnu dans VEK.CFG: ABCDEFGHIJKLMNOPQRST\r\n"},
        {"a line of 150 is two lines", longue, "", "", 40000, 123, ""},
        {"the rest of the file is read after a faulty line", "XYZ=1\nKFICHIER=250\n", "", "", 60000,
         250, "nom variable inconnu dans VEK.CFG: XYZ\r\n"},
        {"no line end at the end of the file", "KFICHIER=250", "", "", 60000, 250, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::filesystem::remove("VEK.CFG");
        // The log must hold only this case's messages, since some cases require it to be empty.
        std::filesystem::remove("VEK.ERR");
        if (!c.fichier.empty()) cfg(c.fichier);
        ASSERT_EQ(envoyer("INI"), 0);
        const CfgReglages& r = CFGREGLAGES();
        EXPECT_STREQ(r.pilote, c.pilote);
        // Without PILOTE or PALETTE the palette takes the name of the driver that was loaded.
        EXPECT_STREQ(r.palette, c.palette[0] ? c.palette : affEtat.nom);
        EXPECT_EQ(MMETAT().capacite, c.memTravail);
        // The count of RAM pages varies with free memory, so only the difference can be compared
        // with a fixed number.
        EXPECT_EQ(MMETAT().pagesTotal - MMETAT().pagesRam, c.kFichier);
        if (c.journal[0] == '\0')
            EXPECT_EQ(journal(), "");
        else
            EXPECT_NE(journal().find(c.journal), std::string::npos) << journal();
        // Needed in each turn: an "INI" on a started kernel reads no file.
        envoyer("FIN");
    }
}

TEST_F(Demarrage, WithoutAnyFileTheDefaultsReachTheMm) {
    ASSERT_EQ(envoyer("INI"), 0);
    const MmEtat& mm = MMETAT();
    EXPECT_TRUE(mmInitialise());
    EXPECT_EQ(mm.capacite, 60000);
    EXPECT_EQ(mm.pagesTotal - mm.pagesRam, 1000);
    // The classes lie end to end, each start being the sum of the sizes before it: 30, then 30 +
    // 100 = 130, then 130 + 100 = 230.
    EXPECT_EQ(mm.debutClasse[0], 0);
    EXPECT_EQ(mm.debutClasse[1], 30);
    EXPECT_EQ(mm.debutClasse[2], 130);
    EXPECT_EQ(mm.debutClasse[3], 230);
    // All free memory but 30 Kbytes went to RAM pages: whole pages, whose block takes its own
    // 16-byte header from what is left (so the rest may be 16 bytes short of 30 Kbytes, as
    // happens for some sizes of the driver file before it).
    ASSERT_GT(mm.pagesRam, 0);
    // Together the two limits accept 30704 to 31743 bytes.
    EXPECT_GE(DOSPLUSGRANDBLOC(), 30u * 1024 - 16);
    EXPECT_LT(DOSPLUSGRANDBLOC(), 31u * 1024);
    EXPECT_EQ(affEtat.charge, 1);
    EXPECT_GT(ECRPILE().objet, 0) << "the window stack with its desktop";
    EXPECT_EQ(bloc.langue, 1);
    EXPECT_TRUE(NOYAU().initialise);
    EXPECT_FALSE(NOYAU().refuse);
}

TEST_F(Demarrage, SwapFileDirectory) {
    std::filesystem::create_directory("tmp");
    // Gives drive D: a folder on the host, here the test folder itself, so "D:\TMP" and "TMP\"
    // lead to the same place.
    setenv("VEK_LECTEUR_D", dossier.path().c_str(), 1);
    const struct {
        // A backslash is added only where one is needed: none after "D:" or after a final
        // backslash, one after "D:\TMP". An empty value leaves the bare file name.
        const char* ligne;
        const char* nom;
    } cas[] = {
        {"REPTMP=D:", "D:MM.TMP"},
        {"REPTMP=D:\\TMP", "D:\\TMP\\MM.TMP"},
        {"REPTMP=TMP\\", "TMP\\MM.TMP"},
        {"REPTMP=", "MM.TMP"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        cfg(std::string(c.ligne) + "\r\n");
        ASSERT_EQ(envoyer("INI"), 0);
        EXPECT_STREQ(MMETAT().nomFichier, c.nom);
        envoyer("FIN");
    }
    // The environment belongs to the whole process, so the drive is removed before other tests
    // run.
    unsetenv("VEK_LECTEUR_D");
    EXPECT_FALSE(std::filesystem::exists("tmp/MM.TMP")) << "FIN deletes the swap file";
}

TEST_F(Demarrage, TheNamedFileIsReadAfterTheUsualOne) {
    cfg("MEMTRAVAIL=40000\r\nKFICHIER=200\r\n");
    cfg("MEMTRAVAIL=50000\r\n", "CLIENT.CFG");
    // The argument is folded to upper case, so this finds CLIENT.CFG.
    ASSERT_EQ(envoyer("INI client.cfg"), 0);
    EXPECT_EQ(MMETAT().capacite, 50000) << "the second pass wins";
    // Each pass changes only the settings its file names, so 200 from the first pass survives the
    // second.
    EXPECT_EQ(MMETAT().pagesTotal - MMETAT().pagesRam, 200) << "what it does not name stays";
}

TEST_F(Demarrage, TheFirstPassFollowsTheSearchOrder) {
    // With no VEK.CFG in the current folder, the first pass goes on to the VEK3 folder below it.
    std::filesystem::create_directory("VEK3");
    cfg("KFICHIER=200\r\n", "VEK3/VEK.CFG");
    cfg("MEMTRAVAIL=50000\r\n", "CLIENT.CFG");
    ASSERT_EQ(envoyer("INI CLIENT.CFG"), 0);
    EXPECT_EQ(MMETAT().capacite, 50000);
    EXPECT_EQ(MMETAT().pagesTotal - MMETAT().pagesRam, 200) << "VEK3\\VEK.CFG was read first";
}

TEST_F(Demarrage, ASecondIniReadsNothing) {
    cfg("KFICHIER=200\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    // Kept to show that the window stack is not built again.
    const int16_t pile = ECRPILE().objet;
    // XYZ is there as a trap: had this file been read, the unknown name would be in the log.
    cfg("KFICHIER=300\r\nXYZ=1\r\n");
    EXPECT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(MMETAT().pagesTotal - MMETAT().pagesRam, 200);
    EXPECT_EQ(ECRPILE().objet, pile);
    EXPECT_EQ(journal(), "") << "the second file was not read";
}

TEST_F(Demarrage, IniAfterFinStartsAgain) {
    cfg("PILOTE=EGA\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    // Checked before "FIN", so the change to VGA below proves a reload and not a driver found by
    // default.
    EXPECT_STREQ(affEtat.nom, "EGA");
    ASSERT_EQ(envoyer("FIN"), 0);
    cfg("PILOTE=VGA\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_STREQ(affEtat.nom, "VGA") << "the settings were read again and the driver reloaded";
    EXPECT_EQ(affEtat.charge, 1);
    EXPECT_TRUE(mmInitialise());
}

TEST_F(Demarrage, FinTakesEverythingDown) {
    ASSERT_EQ(envoyer("INI"), 0);
    // Makes sure the swap file exists while the kernel runs; otherwise its absence after "FIN"
    // would prove nothing.
    ASSERT_TRUE(std::filesystem::exists("MM.TMP"));
    ASSERT_EQ(envoyer("FIN"), 0);
    EXPECT_FALSE(mmInitialise());
    EXPECT_FALSE(std::filesystem::exists("MM.TMP"));
    EXPECT_EQ(affEtat.charge, 0);
    EXPECT_EQ(ECRPILE().objet, 0);
    EXPECT_FALSE(NOYAU().initialise);
    // A message sent now must leave no trace in VEK.ERR, because "FIN" switched the log off.
    MSGECRIRE("after FIN");
    EXPECT_EQ(journal(), "") << "the log is off";
}

TEST_F(Demarrage, FinOnAKernelNeverStartedStartsItFirst) {
    cfg("KFICHIER=200\r\n");
    // The entry runs "INI" before any other first command, "FIN" included, so the kernel goes up
    // and down in one call and the result is that of "FIN".
    EXPECT_EQ(envoyer("FIN"), 0);
    EXPECT_FALSE(NOYAU().initialise);
    EXPECT_FALSE(mmInitialise());
}

TEST_F(Demarrage, AnyFirstCommandStartsTheKernel) {
    cfg("KFICHIER=200\r\n");
    // The result is not checked, as no screen X was written; what counts is that the kernel
    // started, with the settings file read.
    envoyer("OUV X");
    EXPECT_TRUE(NOYAU().initialise);
    EXPECT_EQ(MMETAT().pagesTotal - MMETAT().pagesRam, 200);
}

TEST_F(Demarrage, AnApplicationsOwnMmIsKept) {
    // An MM opened before "INI", with a working memory of 30000. "INI" must use it as it is: a
    // capacity of 60000 would mean it had been started again.
    ASSERT_EQ(MMINI(30000, 64, 0, 64, 0, 0, 0, ""), 1);
    EXPECT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(MMETAT().capacite, 30000);
    EXPECT_FALSE(NOYAU().refuse);
    EXPECT_EQ(journal().find("echec de MMINI"), std::string::npos);
}

TEST_F(Demarrage, AFailingMmLeavesNothingHalfStarted) {
    // Working memory too small for the usage stack: the MM starts, then blocks.
    cfg("MEMTRAVAIL=1000\r\nKRAM=0\r\nKFICHIER=10\r\nPRIORITE0=0\r\nPRIORITE1=0\r\nPRIORITE2="
        "0\r\n");
    // 13 is the result of a refused start. What was already started is undone before it is
    // returned, both the MM and the driver.
    EXPECT_EQ(envoyer("INI"), 13);
    EXPECT_TRUE(NOYAU().refuse);
    EXPECT_FALSE(mmInitialise()) << "closed again";
    EXPECT_EQ(affEtat.charge, 0) << "the driver was unloaded";
    EXPECT_NE(journal().find("VEKINIT: echec de MMINI. Verifier VEK.CFG\r\n"), std::string::npos)
        << journal();
    // A new "INI" with sound settings starts the MM afresh.
    cfg("KFICHIER=200\r\n");
    // The only command a refused kernel accepts; another one here would end the program.
    EXPECT_EQ(envoyer("ini"), 0);
    EXPECT_FALSE(NOYAU().refuse);
    EXPECT_FALSE(mmBloque());
    // The failed start's 1000 does not linger: a file that does not name MEMTRAVAIL brings back
    // 60000.
    EXPECT_EQ(MMETAT().capacite, 60000);
}

TEST_F(Demarrage, MmSettingsItRefuses) {
    // Three ways to be refused: no working memory, no page of any kind, and a first class of 100
    // when RAM and file give only 10 pages each.
    const char* cas[] = {"MEMTRAVAIL=0", "KRAM=0\r\nKXMS=0\r\nKFICHIER=0",
                         "KRAM=10\r\nKFICHIER=10\r\nPRIORITE0=100"};
    for (const char* c : cas) {
        SCOPED_TRACE(c);
        cfg(std::string(c) + "\r\n");
        // Each turn begins on the kernel refused by the turn before, which is why no "FIN" stands
        // in this loop: it would end the program.
        EXPECT_EQ(envoyer("INI"), 13);
        EXPECT_FALSE(mmInitialise());
        EXPECT_EQ(affEtat.charge, 0);
    }
}

TEST_F(Demarrage, TextsLongerThanTheirRoomAreNeverCut) {
    const std::string long10 = "VGAVGAVGAV";
    // Each value is one character too long: 10 where PILOTE holds 9, 81 for PALETTE, and 31 where
    // FOND holds 30. The line is then ignored and logged, and the start still succeeds.
    cfg("PILOTE=" + long10 + "\r\nPALETTE=" + std::string(81, 'P') +
        "\r\nFOND=" + std::string(31, 'F') + "\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    // Refers to the kernel's own settings, so it shows the new values after the second "INI"
    // below.
    const CfgReglages& r = CFGREGLAGES();
    EXPECT_STREQ(r.pilote, "") << "the driver is detected instead";
    EXPECT_STREQ(r.palette, affEtat.nom);
    EXPECT_STREQ(r.fond, "");
    const std::string j = journal();
    EXPECT_NE(j.find("VEKINIT: erreur dans VEK.CFG: PILOTE=" + long10 + "\r\n"), std::string::npos)
        << j;
    EXPECT_NE(j.find("erreur dans VEK.CFG: PALETTE=PPP"), std::string::npos);
    EXPECT_NE(j.find("erreur dans VEK.CFG: FOND=FFF"), std::string::npos);
    envoyer("FIN");

    // The longest values that fit are taken whole.
    cfg("PILOTE=VGAVGAVGA\r\nFOND=" + std::string(30, 'F') + "\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_STREQ(r.pilote, "VGAVGAVGA");
    // The setting keeps all nine characters, yet the driver loaded is VGA.
    EXPECT_STREQ(affEtat.nom, "VGA");
    EXPECT_EQ(std::string(r.fond), std::string(30, 'F'));
    envoyer("FIN");

    // A swap file directory that makes MM.TMP's name longer than 80: the MM refuses it.
    cfg("REPTMP=" + std::string(74, 'R') + "\r\n");
    // 74 + 1 for the backslash + 6 for MM.TMP = 81, one more than the name may have.
    EXPECT_EQ(envoyer("INI"), 13);
    EXPECT_NE(journal().find("echec de MMINI"), std::string::npos);
    cfg("REPTMP=" + std::string(73, 'R') + "\r\n"); // 73 + "\" + "MM.TMP" = 80
    // The folder must exist before "INI", which creates the swap file in it.
    std::filesystem::create_directory(std::string(73, 'R'));
    EXPECT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(std::string(MMETAT().nomFichier), std::string(73, 'R') + "\\MM.TMP");
}

TEST_F(Demarrage, BitmapsAndOptimiseKeepTheirValues) {
    cfg("BITMAPS=256\r\nOPTIMISE=0\r\n"); // low byte of 256: 0
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(ECRBITMAPSACTIF(), 0);
    EXPECT_FALSE(MMETAT().optimise);
    envoyer("FIN");
    // Unlike the other settings, these two do not go back to a default at each "INI". That is why
    // SetUp sets both to 1: a 0 left here would reach the next test.
    std::filesystem::remove("VEK.CFG");
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(ECRBITMAPSACTIF(), 0) << "no file names BITMAPS: the value stays";
    EXPECT_FALSE(MMETAT().optimise);
}

TEST_F(Demarrage, TheBackgroundScreenIsOpenedAndProtected) {
    // A window record alone: 20 x 5 cells in the middle, no title.
    const std::string fond("D\x12\x00\xF4\x01\xF4\x01\x14\x00\x05\x00\x00\xFF\xFF\x00\x00\x12\x00",
                           18);
    // The file carries the extension PG, while the setting names the screen without it and in
    // lower case.
    dossier.write("FOND.PG", fond);
    cfg("FOND=fond\r\n");
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(ECRPILE().nombre, 2) << "the desktop and the background";
    // The base equals the number of windows open, so both are protected and "FER" has nothing it
    // may close.
    EXPECT_EQ(ECRPILE().base, 2);
    EXPECT_EQ(envoyer("FER"), 10) << "the background cannot be closed";
    envoyer("FIN");

    // A missing background does not refuse the start.
    cfg("FOND=ABSENT\r\n");
    EXPECT_EQ(envoyer("INI"), 0);
    // Only the desktop is left.
    EXPECT_EQ(ECRPILE().nombre, 1);
}

TEST_F(Demarrage, IniStartsTheCommandLayerAfresh) {
    // Every value planted here differs from its starting value, so the checks after "INI" show
    // which ones it resets.
    DLGETAT().objetAppuye = 5;
    DLGETAT().pointeurMontre = false;
    DLGETAT().entreeSaute = false;
    SAISIEETAT().enCours = true;
    SAISIEETAT().champ = 12;
    CMDTEXTESAUVE() = 7;
    ASSERT_EQ(envoyer("INI"), 0);
    EXPECT_EQ(DLGETAT().objetAppuye, -1);
    EXPECT_TRUE(DLGETAT().pointeurMontre);
    EXPECT_FALSE(DLGETAT().entreeSaute) << "the Enter mode of \"RCS\" is kept";
    EXPECT_FALSE(SAISIEETAT().enCours);
    EXPECT_EQ(SAISIEETAT().champ, -1);
    EXPECT_EQ(CMDTEXTESAUVE(), 0);
    // Put back by hand, because "INI" leaves this mode alone and it would carry over into later
    // tests.
    DLGETAT().entreeSaute = true;
}

TEST_F(Demarrage, TheLanguageStartsAtOne) {
    bloc.langue = 3;
    chaIndiceLangue = 2;
    ASSERT_EQ(envoyer("INI"), 0);
    // The same language counted in two ways: from 1 in the exchange block, from 0 in
    // chaIndiceLangue.
    EXPECT_EQ(bloc.langue, 1);
    EXPECT_EQ(chaIndiceLangue, 0);
}

TEST_F(Demarrage, AnUnknownDriverIsRefusedAndTheNextCommandEndsTheProgram) {
    cfg("PILOTE=ABC\r\n");
    // The whole sequence runs in a child process, so the refused state does not reach this one.
    // Codes 1 and 2 mark a wrong turn; only 100 comes from the kernel ending the program.
    EXPECT_EXIT(
        {
            if (envoyer("INI") != 13 || !NOYAU().refuse || NOYAU().initialise) std::_Exit(1);
            envoyer("FIN");
            std::_Exit(2); // not reached
        },
        ::testing::ExitedWithCode(100), "VEK: Impossible de continuer. Fin du programme.");
    // The child wrote its log into the shared test folder, so it can be read here after the child
    // has ended.
    const std::string j = journal();
    EXPECT_NE(j.find("AFFINIT: nom de pilote inconnu:  ABC\r\n"), std::string::npos) << j;
    EXPECT_NE(j.find("VEK: Impossible de continuer. Fin du programme.\r\n"), std::string::npos)
        << j;
}

TEST_F(Demarrage, ARefusedKernelAcceptsANewIni) {
    cfg("PILOTE=ABC\r\n");
    ASSERT_EQ(envoyer("INI"), 13);
    cfg("PILOTE=EGA\r\n");
    // Mixed case is folded before the refusal is checked, so this counts as "INI". Its success
    // clears the refusal and loads the driver now named.
    EXPECT_EQ(envoyer("Ini"), 0);
    EXPECT_FALSE(NOYAU().refuse);
    EXPECT_STREQ(affEtat.nom, "EGA");
}

} // namespace

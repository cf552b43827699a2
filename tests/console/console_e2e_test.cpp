// The developer console as a developer uses it: an application's window in a dialog, Alt+0, a
// command typed into MSG and the console's buttons pressed, all from an input script through the
// command entry. What the console showed is checked through the recorded driver calls, and the
// screenshots are written next to the test program for looking at them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/base.h"
#include "display/display.h"
#include "kernel/kernel.h"
#include "kernel/vekcfg.h"
#include "pgtext.h"
#include "platform/headless/input_script.h"
#include "platform/plat_speaker.h"
#include "screens/screens.h"
#include "testsupport.h"

namespace {

// The application's screens: a form with a field and a button, and a second window.
const char kEcran1[] =
    "window col=500 row=150 width=40 height=8 background=0 current=-1 movable=1 title_flag=1 "
    "title=\"Fiche\"\n"
    "field col=10 row=1 width=22 height=3 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "button col=14 row=5 width=12 height=2 name=\"OK\" colours=0 style=0 state=0 key=\"F5\" "
    "label=\"OK\" action=\"VAL OK\"\n";
const char kEcran2[] =
    "window col=500 row=400 width=30 height=5 background=1 current=-1 movable=1 title_flag=1 "
    "title=\"Second\"\n"
    "field col=2 row=1 width=20 height=3 name=\"VILLE\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"Lyon\"\n";

// The console on VGA (80 x 30 cells) sits at the bottom: 14 content rows from row 16. The middle
// of its TERMINER button (columns 61-78, rows 11-13 of the window) in pixels.
constexpr int kTerminerX = 70 * 8 + 4;
constexpr int kTerminerY = (16 + 12) * 16 + 8;
// One click of the input script on TERMINER.
const std::string kClicTerminer =
    "clic " + std::to_string(kTerminerX) + " " + std::to_string(kTerminerY) + "\n";

class ConsoleDev : public ::testing::Test {
  protected:
    void SetUp() override {
        ecrire("ECRAN1.PG", kEcran1);
        ecrire("ECRAN2.PG", kEcran2);
        dossier.write("VEK.CFG", "PILOTE=VGA\r\n");
        entree = VEKINITOVL(&bloc, &table);
        ASSERT_NE(entree, nullptr);
        NOYAU() = NoyauEtat{};
        CFGREGLAGES().bitmaps = 1;
    }
    void TearDown() override {
        plat::scriptReset();
        AFFENREGISTRER(false);
        if (NOYAU().initialise) entree("FIN", nullptr);
        NOYAU() = NoyauEtat{};
    }
    void ecrire(const std::string& nom, const std::string& source) const {
        vekpg::CompileResult r = vekpg::compile(source);
        for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, nom);
        dossier.write(nom, std::string(r.bytes.begin(), r.bytes.end()));
    }
    // The application: started, its form open with a value in NOM.
    void demarrer() {
        ASSERT_EQ(entree("INI", nullptr), 0);
        ASSERT_EQ(entree("OUV ECRAN1", nullptr), 0);
        char nom[] = "Dupont";
        ASSERT_EQ(entree("REM NOM", nom), 0);
        AFFENREGISTRER(true);
    }
    // The application's "DIA" with the user's actions of the script; its exit command.
    std::string dialogue(const std::string& script) {
        plat::scriptLoadText(script, "console");
        entree("DIA", nullptr);
        return bloc.commande_sortie;
    }
    // Whether a text operation of the driver drew exactly this text.
    static bool dessine(const std::string& texte) {
        for (const AffAppel& a : AFFENREGISTREMENT())
            if (a.lettre == 'a' && a.texte == texte) return true;
        return false;
    }
    static bool contient(const std::string& texte) {
        for (const AffAppel& a : AFFENREGISTREMENT())
            if (a.lettre == 'a' && a.texte.find(texte) != std::string::npos) return true;
        return false;
    }
    static std::string sortie(const char* nom) { return std::string(VEK_TEST_SORTIE) + "/" + nom; }
    static std::string champ(const std::string& texte, size_t largeur) {
        return texte + std::string(largeur - texte.size(), ' ');
    }

    vektest::TempDir dossier;
    VekEchange bloc{};
    VekTableInit table{};
    VekCmdEntree entree = nullptr;
};

TEST_F(ConsoleDev, AltZeroOpensTheConsoleAndEscapeGoesBackToTheDialog) {
    demarrer();
    const std::string image = sortie("console.png");
    const std::string s = dialogue("touche !0\necran \"" + image + "\"\ntouche ESC\ntouche ESC\n");
    EXPECT_EQ(s, "VAL ECHAP") << "the application's dialog went on after the console";
    EXPECT_TRUE(contient("Console du d\x82veloppeur"));
    EXPECT_STREQ(bloc.champ_courant, "NOM") << "with its previous current field";
    EXPECT_EQ(ECRPILE().nombre, 2) << "the console window is closed";
    EXPECT_TRUE(std::filesystem::exists(image));
}

TEST_F(ConsoleDev, ExecuteOpensAScreenUnderTheConsoleAndShowsTheResult) {
    demarrer();
    const std::string image = sortie("console_executer.png");
    // Enter carries out MSG; F3 then hands MSG back: it still holds the command line.
    const std::string s =
        dialogue("touche !0\ntexte OUV ECRAN2\ntouche RC\necran \"" + image + "\"\ntouche F3\n");
    EXPECT_EQ(s, "OUV ECRAN2");
    EXPECT_EQ(ECRPILE().nombre, 3) << "ECRAN2 open over ECRAN1, the console closed again";
    EXPECT_TRUE(dessine("      0")) << "ERRVEK shows 0";

    AFFENREGISTREMENTVIDER();
    EXPECT_EQ(dialogue("touche !0\ntexte OUV ABSENT\ntouche RC\ntouche ESC\ntouche ESC\n"),
              "VAL ECHAP");
    EXPECT_TRUE(dessine("      1")) << "a missing screen: ERRVEK shows 1";
}

TEST_F(ConsoleDev, AConsoleThatCannotComeBackLeavesTheApplicationsWindowsAlone) {
    demarrer();
    // The desktop, ECRAN1 and 47 more windows: room for one more, which the console takes.
    for (int i = 0; i < 47; ++i) ASSERT_EQ(entree("OUV ECRAN2", nullptr), 0);
    ASSERT_EQ(ECRPILE().nombre, 49);
    // The command takes the console's place; the console cannot open again and is left, with an
    // empty exit command: the application's dialog goes on on the window the command opened.
    EXPECT_EQ(dialogue("touche !0\ntexte OUV ECRAN1\ntouche RC\ntouche ESC\n"), "VAL ECHAP");
    EXPECT_EQ(ECRPILE().nombre, 50) << "nothing of the application's was closed";
    EXPECT_STREQ(bloc.champ_courant, "NOM") << "the block as the command left it";
}

TEST_F(ConsoleDev, TabGoesRoundTheFieldsAndTheCheckBoxOnly) {
    demarrer();
    // MSG, PARAM, AFFBM and back to MSG: the buttons are pressed with their keys, so the rest of
    // the command is typed into MSG again.
    EXPECT_EQ(dialogue("touche !0\ntexte OUV ECRAN\ntouche TAB\ntouche TAB\ntouche TAB\n"
                       "touche END\ntexte 2\ntouche RC\ntouche F3\n"),
              "OUV ECRAN2");
    EXPECT_EQ(ECRPILE().nombre, 3);
}

TEST_F(ConsoleDev, LecShowsTheValueInParam) {
    demarrer();
    const std::string s = dialogue("touche !0\ntexte LEC NOM\ntouche RC\ntouche ESC\ntouche ESC\n");
    EXPECT_EQ(s, "VAL ECHAP");
    EXPECT_TRUE(dessine(champ("Dupont", 80))) << "PARAM holds the value read";
    EXPECT_STREQ(bloc.valeur_lue, "Dupont") << "the block as the command left it";
}

TEST_F(ConsoleDev, AValueReadIntoParamIsWrittenBackWhole) {
    // A field of 80 characters, the longest value LEC delivers, filled to its end.
    ecrire("LONG.PG",
           "window col=500 row=150 width=80 height=3 background=0 current=-1 movable=1 "
           "title_flag=1 title=\"Long\"\n"
           "field col=0 row=1 width=80 height=1 name=\"NOTE\" fg=0 style=0 state=0 key=\"\" "
           "format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n");
    ASSERT_EQ(entree("INI", nullptr), 0);
    ASSERT_EQ(entree("OUV LONG", nullptr), 0);
    std::string valeur = std::string(75, 'a') + "VWXYZ";
    ASSERT_EQ(entree("REM NOTE", valeur.data()), 0);
    // LEC NOTE fills PARAM; MSG emptied (Ctrl+Backspace) and REM NOTE carries PARAM back.
    EXPECT_EQ(dialogue("touche !0\ntexte LEC NOTE\ntouche RC\ntouche ^BS\ntexte REM NOTE\n"
                       "touche RC\ntouche ESC\ntouche ESC\n"),
              "VAL ECHAP");
    char lu[81] = {};
    ASSERT_EQ(entree("LEC NOTE", lu), 0);
    EXPECT_EQ(std::string(lu), valeur) << "PARAM held the whole value";
}

TEST_F(ConsoleDev, FinIsNotCarriedOut) {
    demarrer();
    EXPECT_EQ(dialogue("touche !0\ntexte FIN\ntouche RC\ntouche ESC\ntouche ESC\n"), "VAL ECHAP");
    EXPECT_TRUE(NOYAU().initialise);
}

TEST_F(ConsoleDev, RenvoyerHandsTheCommandLineToTheApplication) {
    demarrer();
    EXPECT_EQ(dialogue("touche !0\ntexte val ok\ntouche F3\n"), "VAL OK");
    EXPECT_EQ(ECRPILE().nombre, 2);

    // A bare "REM" means nothing to the application, and a line longer than the exit command's
    // 49 characters would reach it cut into another command: a beep, and the console stays.
    for (const std::string& ligne : {std::string("REM"), "VAL " + std::string(50, 'X')}) {
        SCOPED_TRACE(ligne);
        plat::speakerClearRecord();
        EXPECT_EQ(dialogue("touche !0\ntexte " + ligne + "\ntouche F3\ntouche ESC\ntouche ESC\n"),
                  "VAL ECHAP");
        bool bip = false;
        for (const plat::Beep& b : plat::speakerRecorded()) bip = bip || b.divisor == 1000;
        EXPECT_TRUE(bip);
    }
}

TEST_F(ConsoleDev, DiaFromTheConsoleRunsTheApplicationsWindowAndShowsHowItEnded) {
    demarrer();
    // The inner dialog runs on ECRAN1 (the console is closed meanwhile): F5 is its OK button.
    const std::string s = dialogue("touche !0\ntexte DIA\ntouche RC\ntouche F5\ntouche F3\n");
    EXPECT_EQ(s, "VAL OK") << "MSG showed the inner dialog's exit command";
}

TEST_F(ConsoleDev, ASingleClickOnTerminerDoesNothing) {
    demarrer();
    EXPECT_EQ(dialogue("touche !0\n" + kClicTerminer + "attendre 20\ntouche ESC\ntouche ESC\n"),
              "VAL ECHAP");
    EXPECT_TRUE(NOYAU().initialise);
}

TEST_F(ConsoleDev, AffbmSwitchesBitmapsOffAndOn) {
    demarrer();
    EXPECT_EQ(dialogue("touche !0\ntouche F4\ntouche ESC\ntouche ESC\n"), "VAL ECHAP");
    EXPECT_EQ(CFGREGLAGES().bitmaps, 0);
    EXPECT_EQ(ECRBITMAPSACTIF(), 0);
    EXPECT_EQ(dialogue("touche !0\ntouche F4\ntouche ESC\ntouche ESC\n"), "VAL ECHAP");
    EXPECT_EQ(CFGREGLAGES().bitmaps, 1);
    EXPECT_EQ(ECRBITMAPSACTIF(), 1);
}

TEST_F(ConsoleDev, TheStateWindowShowsTheBlockAsTheConsoleFoundIt) {
    demarrer();
    const std::string image = sortie("console_etat.png");
    const std::string s =
        dialogue("touche !0\ntouche F2\necran \"" + image +
                 "\"\ntouche ESC\ntouche ESC\ntouche ESC\n");
    EXPECT_EQ(s, "VAL ECHAP");
    EXPECT_TRUE(dessine(champ("NOM", 30))) << "CHAMP_COURANT";
    EXPECT_TRUE(dessine(champ("Dupont", 80))) << "CONTENU_CHAMP";
    EXPECT_TRUE(std::filesystem::exists(image));
}

// TERMINER ends the program: run in a child, which starts its own kernel.
class ConsoleFin : public ConsoleDev {};

TEST_F(ConsoleFin, ADoubleClickOrCtrlCOnTerminerEndsTheProgram) {
    for (const std::string& geste : {kClicTerminer + kClicTerminer, std::string("touche ^C\n")}) {
        SCOPED_TRACE(geste);
        EXPECT_EXIT(
            {
                demarrer();
                dialogue("touche !0\n" + geste);
                std::_Exit(5); // not reached
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_FALSE(std::filesystem::exists("MM.TMP")) << "FIN ran first";
    }
}

} // namespace

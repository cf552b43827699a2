// The headless input script: key names and codes, typed text in code page 850, mouse steps,
// clock steps passing while the kernel waits, screenshots, and the exhausted-script rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/headless/input_script.h"
#include "platform/plat_backend.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "testsupport.h"

namespace {

std::string nom(uint16_t code) {
    char n[kClavNom];
    CLAVNOM(code, n);
    return n;
}

TEST(ScriptNoms, EveryKernelKeyNameGivesACodeWithThatName) {
    const char* noms[] = {
        "ESC",  "RC",    "^RC",   "TAB",   "BTAB", "BS",  "^BS",  "FLH", "FLB",   "FLG",
        "FLD",  "PGUP",  "PGDN",  "HOME",  "END",  "INS", "DEL",  "F1",  "F10",   "^FLG",
        "^FLD", "^PGUP", "^PGDN", "^HOME", "^END", "^F1", "^F10", "!F1", "!F10",  "SF1",
        "SF10", "!0",    "!1",    "!6",    "!9",   "!A",  "!Q",   "!Z",  "^A",    "^Z",
        "^\\",  "^]",    "^^",    "^_",    "^ESC", "_a",  "_Z",   "_1",  "_\x82", "_ ",
    };
    for (const char* n : noms) {
        uint16_t code = 0xFFFF;
        ASSERT_TRUE(plat::scriptKeyCode(n, &code)) << n;
        EXPECT_EQ(nom(code), n) << n;
    }
    uint16_t code = 0;
    EXPECT_TRUE(plat::scriptKeyCode("_", &code));
    EXPECT_EQ(code, 0x3920);
    EXPECT_TRUE(plat::scriptKeyCode("!A", &code));
    EXPECT_EQ(code, 0x1E00);
    for (const char* faux :
         {"", "^H", "^M", "^FLH", "^INS", "F11", "!F11", "SF0", "!a", "xyz", "^", "_ab"})
        EXPECT_FALSE(plat::scriptKeyCode(faux, &code)) << faux;
}

class Script : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::clockSetVirtual(true);
        plat::keyClear();
        plat::scriptReset();
        EVTATTENTE(true);
        SOURISFIN();
        SOURISINIT();
    }
    void TearDown() override {
        SOURISFIN();
        EVTATTENTE(false);
        plat::scriptReset();
        plat::keyClear();
    }
    // Waits like the kernel does until the buffer holds a key.
    std::vector<uint16_t> touches(size_t n) {
        std::vector<uint16_t> codes;
        while (codes.size() < n) codes.push_back(plat::keyWait());
        return codes;
    }
};

TEST_F(Script, KeysByNameAndCodeAndTypedText) {
    plat::scriptLoadText("# keys\n"
                         "touche RC ^F1 !A _\n"
                         "code 1C0D 0x011B 4800h\n"
                         "texte Été à ça, où? ²\n");
    EXPECT_TRUE(plat::scriptPump(0)); // steps left, but a poll delivers nothing
    uint16_t attente = 0;
    EXPECT_FALSE(plat::keyPeek(&attente));
    EXPECT_EQ(touches(7),
              (std::vector<uint16_t>{0x1C0D, 0x5E00, 0x1E00, 0x3920, 0x1C0D, 0x011B, 0x4800}));
    std::string texte;
    for (uint16_t c : touches(15)) texte += static_cast<char>(c & 0xFF);
    EXPECT_EQ(texte, "\x90t\x82 \x85 \x87"
                     "a, o\x97? \xFD");
    EXPECT_FALSE(plat::scriptPump(100));
    EXPECT_FALSE(plat::scriptPending());
}

TEST_F(Script, LongTextArrivesWholeThroughTheSmallKeyBuffer) {
    const std::string ligne = "Le cheval de mon cousin ne mange du foin que le dimanche.";
    plat::scriptLoadText("texte " + ligne + "\n");
    std::string lu;
    while (lu.size() < ligne.size()) lu += static_cast<char>(plat::keyWait() & 0xFF);
    EXPECT_EQ(lu, ligne);
}

TEST_F(Script, MouseStepsReachTheEventQueue) {
    EVTATTENTE(false);
    EVTLIRE(); // the placeholder
    plat::scriptLoadText(
        "souris 10 20\nappui 10 20\nrelache 12 20\nclic 300 200\nappui-droit 1 1\n");
    std::vector<int16_t> codes;
    while (plat::scriptPump(50))
        while (EVTNOMBRE() > 0) codes.push_back(EVTLIRE());
    EXPECT_EQ(codes, (std::vector<int16_t>{kEvtRien, kEvtAppui, kEvtRelache, kEvtAppui, kEvtRelache,
                                           kEvtRien}));
    EXPECT_EQ(EVTX(), 1);
    EXPECT_EQ(EVTMASQUE(), plat::kMouseRightDown | plat::kMouseMoved);
}

TEST_F(Script, ClockStepPassesWhileTheIdlePollWaits) {
    // A press held for 30 ticks: the idle poll sleeps until each repeat is due, so the clock
    // step lets the repeats happen at their ticks (10, 12, ... 30 after the press).
    plat::scriptLoadText("appui 40 40\nattendre 30\nrelache 40 40\n");
    const uint32_t debut = plat::clockTicks();
    std::vector<uint32_t> repetitions;
    int16_t code = 0;
    int appels = 0;
    do {
        code = EVTLIRE();
        if (code == kEvtRepetition) repetitions.push_back(plat::clockTicks() - debut);
        ASSERT_LT(++appels, 1000);
    } while (code != kEvtRelache);
    EXPECT_EQ(repetitions, (std::vector<uint32_t>{10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
    EXPECT_EQ(plat::clockTicks() - debut, 30u);
}

TEST_F(Script, AKeyLeftUnreadDoesNotStopTheScriptWhileTheButtonIsHeld) {
    // A loop that waits for the release and ignores keys, as the dialog does while a button is
    // held: the key typed meanwhile stays waiting, and the script must still get its turn.
    plat::scriptLoadText("appui 40 40\ntouche RC\nattendre 12\nrelache 40 40\n");
    const uint32_t debut = plat::clockTicks();
    std::vector<int16_t> codes;
    for (long i = 0; i < 100000; ++i) {
        const int16_t code = EVTLIRE();
        if (code != kEvtRien && (codes.empty() || codes.back() != code)) codes.push_back(code);
        if (code == kEvtRelache) break;
    }
    EXPECT_EQ(codes, (std::vector<int16_t>{kEvtAppui, kEvtTouche, kEvtRepetition, kEvtTouche,
                                           kEvtRepetition, kEvtTouche, kEvtRelache}));
    EXPECT_EQ(plat::clockTicks() - debut, 12u);
    EXPECT_EQ(CLAVDISPO(), 0x1C0D); // still there for whoever reads keys next
}

TEST_F(Script, ClockStepWaitsForRealWithTheRealClock) {
    // Headless with the real clock (VEK_HORLOGE=reelle): a clock step cannot move the time on,
    // it lets it pass.
    plat::clockSetVirtual(false);
    plat::scriptLoadText("attendre 3\n");
    const uint32_t debut = plat::clockTicks();
    while (plat::scriptPending()) plat::scriptPump(1000);
    const uint32_t ecoule = plat::clockTicks() - debut;
    plat::clockSetVirtual(true);
    EXPECT_GE(ecoule, 3u);
    EXPECT_LE(ecoule, 30u);
}

TEST_F(Script, ScreenshotIsWrittenWhenTheKernelWaits) {
    vektest::TempDir dossier;
    plat::scriptLoadText("ecran capture.png\ntouche ESC\n");
    EXPECT_EQ(plat::keyWait(), 0x011B);
    const std::string png = dossier.read("capture.png");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Script, MessageWaitGetsEnterWhenTheScriptIsExhausted) {
    plat::scriptLoadText("");
    EXPECT_EQ(plat::keyWaitMessage(), 0x1C0D);
}

TEST_F(Script, AFewIdlePollsWithoutAnyInputAnswerNothing) {
    // An application's own single steps get their empty answer; only a loop that keeps
    // waiting counts as waiting for a user action that can never come.
    plat::scriptLoadText("");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(EVTLIRE(), kEvtRien);
}

TEST(ScriptVerification, FirstMalformedLineIsNamed) {
    std::string erreur;
    EXPECT_TRUE(plat::scriptCheck("# rien\n\n  touche RC\nclic 1 2\r\n", &erreur));
    EXPECT_FALSE(plat::scriptCheck("touche RC\n\ntexte \xE9\n", &erreur)); // not UTF-8
    EXPECT_EQ(erreur.rfind("ligne 3: ", 0), 0u) << erreur;
    EXPECT_FALSE(plat::scriptCheck("texte \xE2\x82\xAC\n", &erreur)); // the euro sign
    EXPECT_FALSE(plat::scriptCheck("touche\n", &erreur));
    EXPECT_FALSE(plat::scriptCheck("code\n", &erreur));
    EXPECT_FALSE(plat::scriptCheck("ecran\n", &erreur));
    EXPECT_FALSE(plat::scriptCheck("attendre 1 2\n", &erreur));
}

TEST(ScriptVerification, TheDocumentedExampleIsAValidScript) {
    // The example of the script's documentation, next to the sources of this test.
    std::string chemin = __FILE__;
    chemin = chemin.substr(0, chemin.find_last_of('/')) + "/../../docs/input-script.md";
    std::ifstream fichier(chemin);
    if (!fichier) GTEST_SKIP() << "documentation not found: " << chemin;
    std::stringstream contenu;
    contenu << fichier.rdbuf();
    const std::string doc = contenu.str();
    const size_t section = doc.find("## An example");
    ASSERT_NE(section, std::string::npos);
    const size_t debut = doc.find("```text\n", section);
    ASSERT_NE(debut, std::string::npos);
    const size_t fin = doc.find("```", debut + 8);
    ASSERT_NE(fin, std::string::npos);
    std::string erreur;
    EXPECT_TRUE(plat::scriptCheck(doc.substr(debut + 8, fin - debut - 8), &erreur)) << erreur;
}

using ScriptMort = Script;

TEST_F(ScriptMort, IdlePollEndsTheProgramWhenTheScriptIsExhausted) {
    EXPECT_EXIT(
        {
            plat::scriptLoadText("touche RC\n", "essai.txt");
            for (;;)
                if (EVTLIRE() == kEvtTouche) CLAVLIRE(nullptr);
        },
        ::testing::ExitedWithCode(plat::kExitNoInput), "essai.txt");
}

TEST_F(ScriptMort, KeysThatCanNeverBeReadEndTheRunInsteadOfSpinning) {
    // Keys wait in the buffer and nobody reads them, so the script's next keys can never come:
    // the poll loop must end the program, not spin for ever. A bounded loop stands for "for
    // ever"; the loop reads keys only when it is told that one waits, as a dialog does.
    const char* scripts[] = {
        // 0000h waits unseen by the poll.
        "touche ^ESC\nsouris 5 5\ntouche RC\n",
        // A loop waiting for the release of the held button leaves keys waiting.
        "appui 5 5\ntouche RC\ntouche ESC\nrelache 5 5\n",
    };
    for (const char* script : scripts) {
        EXPECT_EXIT(
            {
                plat::scriptLoadText(script, "essai.txt");
                bool tenu = false;
                for (long i = 0; i < 200000; ++i) {
                    const int16_t code = EVTLIRE();
                    if (code == kEvtAppui) tenu = true;
                    if (code == kEvtRelache) tenu = false;
                    if (code == kEvtTouche && !tenu) CLAVLIRE(nullptr);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(plat::kExitNoInput), "essai.txt a encore des touches")
            << script;
    }
}

TEST_F(Script, KeysThatCannotEnterTheBufferAreNoInput) {
    plat::scriptLoadText("code 0000\ntouche RC\n");
    EXPECT_TRUE(plat::scriptPump(100)); // 0000h enters the buffer
    EXPECT_TRUE(plat::scriptPump(100)); // the next step is taken, its key has no room
    EXPECT_FALSE(plat::scriptPump(100));
    EXPECT_TRUE(plat::scriptPending());
    EXPECT_EQ(plat::keyWait(), 0x0000);
    EXPECT_TRUE(plat::scriptPump(100)); // room again: Enter goes in
    EXPECT_EQ(CLAVDISPO(), 0x1C0D);
}

TEST_F(ScriptMort, MalformedLinesAreReportedWithTheirNumber) {
    const char* lignes[] = {"touche XYZ", "appui 10",  "attendre -1",
                            "code 12345", "danse 1 2", "appui 10 9999"};
    for (const char* l : lignes) {
        const std::string texte = std::string("touche RC\n") + l + "\n";
        EXPECT_EXIT(plat::scriptLoadText(texte, "essai.txt"),
                    ::testing::ExitedWithCode(plat::kExitScriptError), "essai.txt, ligne 2")
            << l;
    }
}

} // namespace

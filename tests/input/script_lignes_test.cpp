// The input script's lines one by one: each malformed line gets its own message with its number,
// the accepted spellings (English names, hexadecimal forms, tabs, CRLF) give the steps they name,
// and the right button's press and release reach the event queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/headless/input_script.h"
#include "platform/plat_clock.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "platform/plat_video.h"
#include "testsupport.h"

namespace {

TEST(ScriptLignes, EachMalformedLineHasItsMessage) {
    // Shared by every malformed screenshot line: no name, two names, an unclosed quote, text after
    // the closing quote, an empty name.
    const char* const kEcran =
        "\"ecran\" attend un nom de fichier PNG (entre guillemets s'il contient des blancs)";
    // The key, code, wait and screenshot messages quote the French command even when the English
    // one was written, while the position messages quote the word as it stands in the line. A code
    // needs at least one digit and must fit in 16 bits, so "h" and "10000" are both refused.
    struct Cas {
        const char* ligne;
        const char* message;
    } cas[] = {
        {"touche", "\"touche\" attend au moins un nom de touche"},
        {"key", "\"touche\" attend au moins un nom de touche"},
        {"touche RC XYZ", "nom de touche inconnu: XYZ"},
        {"touche _\xE2\x82\xAC", "nom de touche inconnu: _\xE2\x82\xAC"}, // the euro sign
        {"code", "\"code\" attend au moins un code de touche hexadecimal"},
        {"code 0x", "code de touche invalide: 0x"},
        {"code h", "code de touche invalide: h"},
        {"code 0xh", "code de touche invalide: 0xh"},
        {"code 10000", "code de touche invalide: 10000"},
        {"code -1", "code de touche invalide: -1"},
        {"code 1C0D 12G4", "code de touche invalide: 12G4"},
        {"texte prix: 5\xE2\x82\xAC", "caractere sans equivalent en code page 850 dans le texte"},
        {"souris 10", "\"souris\" attend une position en pixels: X Y"},
        {"move 10 20 30", "\"move\" attend une position en pixels: X Y"},
        {"appui a b", "\"appui\" attend une position en pixels: X Y"},
        {"press -1 0", "\"press\" attend une position en pixels: X Y"},
        {"release 0 99999", "\"release\" attend une position en pixels: X Y"},
        {"appui-droit 5", "\"appui-droit\" attend une position en pixels: X Y"},
        {"relache-droit 5 x", "\"relache-droit\" attend une position en pixels: X Y"},
        {"right-release", "\"right-release\" attend une position en pixels: X Y"},
        {"click 1", "\"click\" attend une position en pixels: X Y"},
        {"attendre", "\"attendre\" attend un nombre de tops"},
        {"wait x", "\"attendre\" attend un nombre de tops"},
        {"attendre 1573041", "\"attendre\" attend un nombre de tops"}, // past a day of ticks
        {"attendre 99999999999999999999", "\"attendre\" attend un nombre de tops"},
        {"ecran", kEcran},
        {"screenshot a.png b.png", kEcran},
        {"ecran \"a.png", kEcran},
        {"ecran \"a.png\" b", kEcran},
        {"ecran \"\"", kEcran},
        {"danse 1 2", "commande inconnue: danse"},
        {"Touche RC", "commande inconnue: Touche"},
    };
    for (const Cas& k : cas) {
        std::string erreur;
        // Two valid lines come first, one of them a comment, so the number 3 shows that comment
        // lines are counted too.
        EXPECT_FALSE(plat::scriptCheck(std::string("touche RC\n# x\n") + k.ligne + "\n", &erreur))
            << k.ligne;
        EXPECT_EQ(erreur, std::string("ligne 3: ") + k.message) << k.ligne;
    }
}

TEST(ScriptLignes, AcceptedSpellings) {
    // Limits worth keeping: "0h" is a valid code where "h" alone is not, "texte" may be empty
    // where "touche" may not, and 1573040 is the longest wait, one tick below the value refused
    // above.
    const char* lignes[] = {
        "\ttouche\tRC\t^F1",
        "key ESC",
        "code 0X1c0d 1C0DH 0h ffff",
        "code 0x0000",
        "texte",
        "text Été",
        "move 0 0",
        "press 639 479",
        "release 1 1",
        "right-press 2 2",
        "right-release 3 3",
        "click 4 4",
        "relache-droit 1 1\r",
        "wait 0",
        "attendre 1573040",
        "screenshot capture.png",
        "ecran \"mes captures/écran 1.png\"  ", // a name with blanks, in double quotes
        "   # indented comment",
        "\xEF\xBB\xBFtouche RC", // a byte order mark before the first line
    };
    for (const char* l : lignes) {
        std::string erreur;
        // Each line is a script of its own, which puts the byte order mark at the very start of
        // its text. The added newline completes the CRLF of the line ending in \r.
        EXPECT_TRUE(plat::scriptCheck(std::string(l) + "\n", &erreur)) << l << ": " << erreur;
    }
}

// Starts each test with no script, an empty key buffer and an empty event queue. The script is
// reset on both sides so that steps left unplayed by one test cannot feed the next.
class ScriptEtapes : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::clockSetVirtual(true);
        plat::keyClear();
        plat::scriptReset();
        EVTATTENTE(false);
        SOURISFIN();
        SOURISINIT();
        EVTLIRE(); // the placeholder
    }
    void TearDown() override {
        SOURISFIN();
        plat::scriptReset();
        plat::keyClear();
    }
};

TEST_F(ScriptEtapes, HexadecimalCodesGiveTheirKeys) {
    plat::scriptLoadText("code 0X1c0d 4800H 0x011b\n");
    std::vector<uint16_t> codes;
    // Nothing pumps the script here: keyWait() plays its steps itself until a key arrives.
    for (int i = 0; i < 3; i++) codes.push_back(plat::keyWait());
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x1C0D, 0x4800, 0x011B}));
}

TEST_F(ScriptEtapes, RightButtonPressAndReleaseReachTheQueue) {
    plat::scriptLoadText("right-press 30 40\nrelache-droit 50 60\n");
    std::vector<uint8_t> masques;
    std::vector<int16_t> x;
    // The pump needs a non-zero wait, since a call with 0 delivers no step. It returns true while
    // it gets something done, and the queue is emptied after each call.
    while (plat::scriptPump(50))
        while (EVTNOMBRE() > 0) {
            // The event must be read before its mask and position are asked for.
            EVTLIRE();
            masques.push_back(EVTMASQUE());
            x.push_back(EVTX());
        }
    // A scripted button step carries its position, so the movement bit comes with the press or
    // release bit.
    EXPECT_EQ(masques, (std::vector<uint8_t>{plat::kMouseRightDown | plat::kMouseMoved,
                                             plat::kMouseRightUp | plat::kMouseMoved}));
    EXPECT_EQ(x, (std::vector<int16_t>{30, 50}));
    EXPECT_EQ(EVTY(), 60);
    // No step is left, so there is no next line to name.
    EXPECT_EQ(plat::scriptNextLine(), 0);
}

TEST_F(ScriptEtapes, ThePointerStaysOnTheScreenOfTheGraphicsMode) {
    // A reference to the shared video state, not a copy: the size set here is what the script's
    // mouse steps are held to.
    plat::VideoMemory& v = plat::videoMemory();
    v.mode = plat::kVideoGraphics;
    v.width = 320;
    v.height = 200;
    // One step beyond the width, one beyond the height, and one exactly on the last pixel. On 320
    // x 200, x 600 becomes 319 and y 450 becomes 199, while 319,199 stays as it is.
    plat::scriptLoadText("souris 600 100\nsouris 100 450\nsouris 319 199\n");
    std::vector<std::pair<int, int>> positions;
    while (plat::scriptPump(50)) {
        int16_t x = 0, y = 0;
        // The buttons are not wanted, hence the null pointer.
        plat::mousePosition(&x, &y, nullptr);
        positions.emplace_back(x, y);
    }
    // Reset before the comparison, so the changed mode does not reach later tests whatever the
    // result.
    plat::videoReset();
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{319, 100}, {100, 199}, {319, 199}}));
}

// A name in double quotes keeps its blanks ("Mes images/..."), and is written as named.
TEST_F(ScriptEtapes, AScreenshotNamedInQuotesMayHoldBlanks) {
    // The screenshot has a relative name and lands in this temporary directory, so the object must
    // exist before the script is played.
    vektest::TempDir dossier;
    plat::scriptLoadText("ecran \"mes captures.png\"\ntouche ESC\n", "essai.txt");
    // The screenshot step comes before the key, so once ESC (0x011B) is returned the file has been
    // written.
    EXPECT_EQ(plat::keyWait(), 0x011B);
    EXPECT_TRUE(std::filesystem::exists("mes captures.png"));
}

TEST_F(ScriptEtapes, AScreenshotThatCannotBeWrittenIsSaidAndTheScriptGoesOn) {
    vektest::TempDir dossier;
    // The directory "absent" does not exist, which makes the write fail. The second argument is
    // the script name that the message quotes.
    plat::scriptLoadText("ecran absent/capture.png\ntouche ESC\n", "essai.txt");
    ::testing::internal::CaptureStderr();
    // The step is played inside this call, so standard error has to be captured around it.
    const uint16_t touche = plat::keyWait();
    const std::string erreurs = ::testing::internal::GetCapturedStderr();
    // The key after the failed step still arrives: the failure is reported and does not end the
    // script.
    EXPECT_EQ(touche, 0x011B);
    EXPECT_NE(
        erreurs.find("vek: essai.txt, ligne 1: impossible d'ecrire la capture absent/capture.png"),
        std::string::npos)
        << erreurs;
}

} // namespace

// The window and system commands through the command entry: open, close, replace and bring
// forward windows, redraw, language, Enter mode, mouse reset and the beeps.
#include "fixture.h"

#include <cstring>

#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "platform/plat_speaker.h"
#include "platform/plat_video.h"
#include "screens/screens.h"

namespace dlgtest {
namespace {

// A window in the upper left quarter of the screen; one near the lower right.
constexpr char kHaut[] =
    "window col=200 row=200 width=30 height=8 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Haut\"\n"
    "field col=2 row=1 width=10 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n";
// Its title holds two parts split by an escaped newline, and its only object is a button, so the
// window has no entry field.
constexpr char kBas[] =
    "window col=700 row=700 width=30 height=8 background=3 current=-1 movable=1 title_flag=1 "
    "title=\"Bas\\nLow\"\n"
    "button col=2 row=2 width=10 height=2 name=\"OK\" colours=0 style=3 state=0 key=\"\" "
    "label=\"OK\" action=\"\"\n";

class Commandes : public Noyau {};

TEST_F(Commandes, OpenAMissingScreenChangesNothing) {
    // A window is opened first so that an unwanted push or a lost top would show in the
    // comparisons below.
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    const int16_t haut = sommet();
    const int16_t nombre = ECRPILE().nombre;
    EXPECT_EQ(cmd("OUV ABSENT"), 1);
    EXPECT_EQ(uint16_t{bloc.resultat}, 1); // a copy: the packed field is not aligned
    EXPECT_EQ(ECRPILE().nombre, nombre);
    EXPECT_EQ(sommet(), haut);
    // "DIA" carrying out no command of its own gives back the result of the command before.
    script("touche F1\n");
    EXPECT_EQ(cmd("DIA"), 1);
}

TEST_F(Commandes, OpenGivesTheWindowAndItsFieldAndCloseEmptiesTheExitCommand) {
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    // ECRSOMMET runs before ECRPILE().sommet is read, and the entry is copied because the close
    // below changes the stack.
    ECRSOMMET();
    const EcrEntree e = ECRPILE().sommet;
    EXPECT_EQ(bloc.fen_gauche, e.gauche);
    EXPECT_EQ(bloc.fen_haut, e.haut);
    EXPECT_EQ(bloc.fen_droite, e.droite);
    EXPECT_EQ(bloc.fen_bas, e.bas);
    EXPECT_STREQ(bloc.champ_courant, "NOM");

    // A planted value makes the emptying visible: a successful close clears it, while the refused
    // close further down must leave it alone.
    std::strcpy(bloc.commande_sortie, "VAL OK");
    EXPECT_EQ(cmd("FER"), 0);
    EXPECT_STREQ(bloc.commande_sortie, "");
    EXPECT_EQ(sommet(), 0);
    // Only the desktop is left: nothing to close, and the exit command stays.
    std::strcpy(bloc.commande_sortie, "VAL OK");
    EXPECT_EQ(cmd("FER"), 10);
    EXPECT_STREQ(bloc.commande_sortie, "VAL OK");
}

TEST_F(Commandes, CloseLeavesProtectedWindows) {
    ASSERT_EQ(ouvrir("FOND", kBas), 0);
    ECRBASE(); // a background screen, as the initialisation opens it
    const int16_t fond = sommet();
    EXPECT_EQ(cmd("FER"), 10);
    EXPECT_EQ(sommet(), fond);
    // The two entries are the desktop and the background window, so the refusal removed nothing.
    EXPECT_EQ(ECRPILE().nombre, 2);
}

TEST_F(Commandes, BringForwardTakesTheIndexOfTheExchangeBlock) {
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    const int16_t haut = sommet();
    ASSERT_EQ(ouvrir("BAS", kBas), 0);
    const int16_t bas = sommet();
    // The index travels in one byte of the block, hence the cast. A command without an argument
    // takes its window from here; the later ones carry the number in their text.
    bloc.io_indice = static_cast<uint8_t>(haut);
    EXPECT_EQ(cmd("VEK"), 0);
    EXPECT_EQ(sommet(), haut);
    EXPECT_EQ(bloc.fen_gauche, ECRPILE().sommet.gauche);
    EXPECT_STREQ(bloc.champ_courant, "NOM");
    // Already on top: also a success.
    EXPECT_EQ(cmd("VEK " + std::to_string(haut)), 0);
    EXPECT_EQ(sommet(), haut);
    EXPECT_EQ(cmd("VEK " + std::to_string(bas)), 0);
    EXPECT_EQ(sommet(), bas);
    // 0 is the desktop and 199 a number this test never opened: both are refused with 10 and the
    // top window stays.
    EXPECT_EQ(cmd("VEK 0"), 10);
    EXPECT_EQ(cmd("VEK 199"), 10);
    EXPECT_EQ(sommet(), bas);
}

TEST_F(Commandes, ChangeStarStoresThePositionInThousandths) {
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    const int16_t haut = sommet();
    const EcrEntree avant = ECRPILE().sommet;
    EXPECT_EQ(cmd("CHG *"), 0);
    // The comma calls sommet() for its effect only, then copies the entry, so both copies are read
    // after the same call.
    const EcrEntree apres = (sommet(), ECRPILE().sommet);
    EXPECT_EQ(std::memcmp(&avant, &apres, sizeof avant), 0) << "the window does not move";
    mmdebut();
    ASSERT_TRUE(mmuti(haut));
    // CHALIRE fills the global chaObjet, which is why the position can still be checked after
    // mmfin.
    CHALIRE(CHAADRESSE(haut, CHATYPE(haut, kChaFenetre)));
    mmfin();
    // The window sits on whole cells, so the stored position may differ from the 200 it was
    // defined with: columns 185 to 215 and rows 160 to 240 pass.
    EXPECT_NEAR(chaObjet.colonne, 200, 15);
    EXPECT_NEAR(chaObjet.ligne, 200, 40);
}

TEST_F(Commandes, ChangeReplacesTheTopScreen) {
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    ecran("BAS", kBas);
    // Loaded but not opened: the screen has an index and is not yet on the stack, which CHG must
    // then put in place of the top one.
    const int16_t bas = ECRCHARGERPG("BAS");
    ASSERT_GT(bas, 0);
    bloc.io_indice = 1; // draw
    EXPECT_EQ(cmd("CHG " + std::to_string(bas)), 0);
    EXPECT_EQ(sommet(), bas);
    // Still two entries, the desktop and one window: the new screen took the old one's place
    // instead of being pushed above it.
    EXPECT_EQ(ECRPILE().nombre, 2);
    mmdebut();
    const int16_t donnees = mmcre(100, 0);
    mmfin();
    EXPECT_EQ(cmd("CHG " + std::to_string(donnees)), 1) << "not a screen";
    EXPECT_EQ(sommet(), bas);
}

// Paints the whole screen with a colour no window uses.
void barbouiller() {
    plat::VideoMemory& v = plat::videoMemory();
    std::memset(v.pixels, 13, size_t(v.width) * v.height);
}
// Reads the pixel at the middle of a cell. Cells are 8 pixels wide, while their height comes from
// affEtat: at 16 pixels, column 10 of row 9 is read at x 84, y 152.
uint8_t couleur(int colonne, int ligne) {
    const plat::VideoMemory& v = plat::videoMemory();
    const int y = ligne * affEtat.hauteurCellule + affEtat.hauteurCellule / 2;
    return v.pixels[size_t(y) * v.width + colonne * 8 + 4];
}

TEST_F(Commandes, RedrawReadsFourNumbersAndMissingOnesAreZero) {
    ASSERT_EQ(ouvrir("HAUT", kHaut), 0);
    const struct {
        const char* ligne;
        int colonne, rangee; // a cell inside what is redrawn
        int dehors, rangeeDehors;
    } cas[] = {
        {"REA 0,0,39,9", 39, 9, 40, 9},
        {"REA 0 0 39 9", 39, 9, 39, 10},
        {"REA 10", 10, 0, 11, 0}, // 10, 0, 0, 0: the columns 0 to 10 of row 0
        {"REA", 79, 29, -1, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        // Painted again for each case, or the area redrawn by the case before would pass for this
        // one's.
        barbouiller();
        EXPECT_EQ(cmd(c.ligne), 0);
        EXPECT_NE(couleur(c.colonne, c.rangee), 13);
        // The bare command has no outside cell: it must redraw as far as column 79 of row 29, not
        // just the cell 0,0 that four zeros would name.
        if (c.dehors >= 0) {
            EXPECT_EQ(couleur(c.dehors, c.rangeeDehors), 13);
        }
    }
}

TEST_F(Commandes, LanguageRedrawsOnceWhenItChanges) {
    ASSERT_EQ(ouvrir("BAS", kBas), 0);
    // The order of the rows matters, since each starts from the language the row before left. The
    // second "LAN 2" therefore draws nothing, and "LAN -5" finds language 1 already set. Zero and
    // negative numbers give 1, and 257 gives 255, where cutting it to a byte would give 1.
    struct {
        const char* ligne;
        uint8_t indice; // IO_INDICE before the command
        uint8_t langue;
        bool redessine;
    } cas[] = {
        {"LAN 2", 0, 2, true}, {"LAN 2", 0, 2, false}, {"LAN 0", 0, 1, true},
        {"LAN", 2, 2, true},   {"LAN", 0, 1, true},    {"LAN -5", 0, 1, false},
        // The language number is one byte of the exchange block: a larger one is its highest.
        {"LAN 257", 0, 255, true}, {"LAN 30000", 0, 255, false},
        {"LAN -32768", 0, 1, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.ligne) + " indice " + std::to_string(c.indice));
        bloc.io_indice = c.indice;
        AFFENREGISTRER(true);
        EXPECT_EQ(cmd(c.ligne), 0);
        EXPECT_EQ(!AFFENREGISTREMENT().empty(), c.redessine);
        AFFENREGISTRER(false);
        EXPECT_EQ(bloc.langue, c.langue);
        // The index used by the objects counts from 0: language 2 is index 1.
        EXPECT_EQ(chaIndiceLangue, c.langue - 1);
    }
}

TEST_F(Commandes, EnterModeFollowsTheFirstCharacter) {
    // N or 0 turns the skipping off, O or 1 turns it on, in either case of letters for "non". Any
    // other character, or none, keeps the mode; "x" is tried from both states to tell keeping from
    // setting.
    const struct {
        const char* ligne;
        bool avant, apres;
    } cas[] = {
        {"RCS N", true, false}, {"RCS 0", true, false},   {"RCS O", false, true},
        {"RCS 1", false, true}, {"RCS x", true, true},    {"RCS x", false, false},
        {"RCS", true, true},    {"rcs non", true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ligne);
        DLGETAT().entreeSaute = c.avant;
        EXPECT_EQ(cmd(c.ligne), 0);
        EXPECT_EQ(DLGETAT().entreeSaute, c.apres);
    }
}

TEST_F(Commandes, ResetEmptiesTheQueueOrReinstallsTheMouse) {
    SOURISGESTIONNAIRE(plat::kMouseMoved, 0, 10, 10);
    SOURISGESTIONNAIRE(plat::kMouseLeftDown, 1, 10, 10);
    // An unknown letter is accepted but leaves the queued events in place; only then does T have
    // something to empty.
    EXPECT_EQ(cmd("RAZ X"), 0);
    EXPECT_GT(EVTNOMBRE(), 0);
    EXPECT_EQ(cmd("RAZ T"), 0);
    EXPECT_EQ(EVTNOMBRE(), 0);
    EXPECT_TRUE(SOURISINSTALLEE());
    // Queued again so that the bare command, too, starts with an event to discard.
    SOURISGESTIONNAIRE(plat::kMouseLeftDown, 1, 10, 10);
    EXPECT_EQ(cmd("RAZ"), 0);
    EXPECT_TRUE(SOURISINSTALLEE());
    EXPECT_LE(EVTNOMBRE(), 1) << "at most the placeholder of the installation";
}

TEST_F(Commandes, BeepsShortAndError) {
    // "OUT" and "DAN n" are also exit commands a dialog gives for a press outside its window, so
    // sending them back sounds the short beep.
    for (const char* ligne : {"BIP", "OUT", "DAN 7", "GRO"}) EXPECT_EQ(cmd(ligne), 0) << ligne;
    const std::vector<plat::Beep>& b = plat::speakerRecorded();
    // Stops the test on a wrong count, as the checks below index up to b[3].
    ASSERT_EQ(b.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i].divisor, 1000);
    // The divisor is the inverse of the pitch, so the error beep is five times lower than the
    // short one.
    EXPECT_EQ(b[3].divisor, 5000);
    EXPECT_EQ(b[3].ticks, 2);
}

} // namespace
} // namespace dlgtest

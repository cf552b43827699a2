// The dialog as an application runs it: "OUV" a form, "DIA" driven by an input script, then the
// exit command and the exchange block after each dialog. Also the key decision on its own, from a
// table of cases.
#include "fixture.h"

#include <cstring>
#include <string>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "kernel/dialog_interne.h"
#include "mm/mm.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_mouse.h"
#include "screens/screens.h"

namespace dlgtest {
namespace {

constexpr char kTroisChamps[] =
    "window col=500 row=500 width=30 height=6 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Adresse\"\n"
    "field col=2 row=1 width=10 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "field col=2 row=2 width=10 height=1 name=\"VILLE\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "field col=2 row=3 width=10 height=1 name=\"CODE\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n";

// A form with fields, a button between them, two check boxes of one name, a list, a button with
// an action text and a shortcut, a repeating button and a handle.
constexpr char kFiche[] =
    "window col=500 row=500 width=60 height=18 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Fiche\"\n"
    "field col=2 row=1 width=12 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"DUPONT\"\n"
    "button col=2 row=3 width=10 height=2 name=\"OK\" colours=0 style=3 state=0 key=\"_A\" "
    "label=\"OK\" action=\"\"\n"
    "field col=2 row=6 width=12 height=1 name=\"VILLE\" fg=0 style=0 state=0 key=\"\" "
    "format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n"
    "checkbox col=20 row=1 width=12 height=1 name=\"OPT\" fg=0 style=0 state=0 key=\"\" "
    "checked=0 label=\"Un\"\n"
    "checkbox col=20 row=2 width=12 height=1 name=\"OPT\" fg=0 style=0 state=0 key=\"\" "
    "checked=0 label=\"Deux\"\n"
    "list col=20 row=4 width=12 height=4 name=\"L\" fg=0 background=7 content_object=-1 "
    "selection=0 style=0 state=0 key=\"\"\n"
    "button col=36 row=1 width=12 height=2 name=\"QUIT\" colours=0 style=3 state=0 key=\"F10\" "
    "label=\"Quitter\" action=\"QUITTER\"\n"
    "button col=36 row=4 width=12 height=2 name=\"PLUS\" colours=0 style=3 state=4 key=\"\" "
    "label=\"Plus\" action=\"\"\n"
    "handle col=36 row=8 width=8 height=3 name=\"POIGNEE\" state=0 key=\"\" movable=1 "
    "resizable=1\n";

// A window low on the screen, below the form.
constexpr char kAutre[] =
    "window col=100 row=900 width=20 height=4 background=3 current=-1 movable=0 title_flag=1 "
    "title=\"Autre\"\n";

class Dialogue : public Noyau {
  protected:
    // The top window's rectangle.
    static EcrEntree fenetre() {
        ECRSOMMET();
        return ECRPILE().sommet;
    }
    // Pixel position of a cell of the top window's content.
    static std::string dans(int colonne, int ligne) {
        const EcrEntree f = fenetre();
        return cellule(f.gauche + colonne, f.haut + ligne);
    }
    void focaliser(const std::string& nom) { ASSERT_EQ(cmd("CHA " + nom), 0) << nom; }
    // The text of an entry field of the top window.
    static std::string texte(const char* nom) {
        mmdebut();
        const int16_t ecran = ECRSOMMETUTI();
        ChaCriteres c;
        c.nom = nom;
        const int16_t p = CHACHERCHER(ecran, 0, c);
        std::string t = p >= 0 ? (CHALIRE(CHAADRESSE(ecran, p)), chaObjet.texte) : "?";
        mmfin();
        return t;
    }
};

TEST_F(Dialogue, TabAndBacktabWrapRoundTheFields) {
    ASSERT_EQ(ouvrir("ADRESSE", kTroisChamps), 0);
    const struct {
        const char* depart;
        const char* touche;
        const char* sortie;
        uint8_t indice;
    } cas[] = {
        {"CODE", "TAB", "CHA NOM", 0},  {"NOM", "BTAB", "CHA CODE", 0},
        {"NOM", "TAB", "CHA VILLE", 0}, {"VILLE", "FLB", "CHA CODE", 0},
        {"VILLE", "FLH", "CHA NOM", 0}, {"NOM", "RC", "CHA VILLE", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.depart) + " + " + c.touche);
        focaliser(c.depart);
        bloc.io_indice = 99;
        EXPECT_EQ(dialogue(std::string("touche ") + c.touche + "\n"), c.sortie);
        EXPECT_EQ(bloc.io_indice, c.indice);
        EXPECT_STREQ(bloc.touche_sortie, c.touche);
        EXPECT_EQ(bloc.click_souris, 0);
        EXPECT_STREQ(bloc.champ_courant, c.depart) << "the dialog does not move the focus itself";
    }
}

TEST_F(Dialogue, EnterSkipsButtonsUnlessTheApplicationSaysNo) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("NOM");
    EXPECT_EQ(dialogue("touche RC\n"), "CHA VILLE");
    focaliser("NOM");
    EXPECT_EQ(dialogue("touche TAB\n"), "CHA OK");
    EXPECT_EQ(cmd("RCS N"), 0);
    focaliser("NOM");
    EXPECT_EQ(dialogue("touche RC\n"), "CHA OK");
}

TEST_F(Dialogue, ButtonsCheckBoxesAndListsFromTheKeyboard) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const struct {
        const char* focus;
        const char* touches;
        const char* sortie;
        int indice; // -1: unchanged
    } cas[] = {
        {"QUIT", "RC", "QUITTER", -1},  {"OK", "RC", "VAL OK", 0},
        {"OK", "_", "VAL OK", 0},       {"OPT.2", "_", "VAL OPT.2", 2},
        {"OPT.1", "_", "VAL OPT.1", 1}, {"L", "FLB", "CHA L.", 2},
        {"L", "FLH", "DES L", -1},      {"NOM", "F1", "TOU F1", -1},
        {"OK", "F10", "QUITTER", -1},   {"NOM", "ESC", "VAL ECHAP", -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.focus) + " + " + c.touches);
        focaliser(c.focus);
        bloc.io_indice = 77;
        EXPECT_EQ(dialogue(std::string("touche ") + c.touches + "\n"), c.sortie);
        EXPECT_EQ(bloc.io_indice, c.indice < 0 ? 77 : c.indice);
    }
    // Sent back, 'CHA L.' with IO_INDICE 4 highlights the last row; Down there scrolls.
    bloc.io_indice = 4;
    EXPECT_EQ(cmd("CHA L."), 0);
    EXPECT_EQ(dialogue("touche FLB\n"), "MON L");
    EXPECT_EQ(dialogue("touche FLH\n"), "CHA L.");
    EXPECT_EQ(bloc.io_indice, 3);
}

TEST_F(Dialogue, TypingIntoAFieldGoesOnAndShortcutsWaitForTheEditToEnd) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("VILLE");
    std::strcpy(bloc.contenu_champ, "avant");
    // '_a' would be the OK button's shortcut '_A': while the field is edited it is typed.
    EXPECT_EQ(dialogue("texte aA\ntouche F1\n"), "TOU F1");
    EXPECT_STREQ(bloc.touche_sortie, "F1");
    EXPECT_EQ(texte("VILLE"), "aA");
    EXPECT_STREQ(bloc.contenu_champ, "aA");
    EXPECT_STREQ(bloc.ancien_contenu, "");
    EXPECT_EQ(bloc.contenu_modifie, 1);
    // On a button the same key is its shortcut.
    focaliser("QUIT");
    EXPECT_EQ(dialogue("touche _a\n"), "VAL OK");
    EXPECT_EQ(bloc.contenu_modifie, 0);
}

TEST_F(Dialogue, ArrowsInTheEditedFieldMoveTheCaretFirst) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("NOM");
    // The caret starts before 'D': Right moves it, Left at the start leaves the field.
    EXPECT_EQ(dialogue("touche FLD FLD _x FLG FLG FLG FLG\n"), "CHA POIGNEE") << "backwards wraps";
    EXPECT_EQ(texte("NOM"), "DUxPONT");
}

TEST_F(Dialogue, ClicksOnFieldsListsAndElsewhere) {
    ASSERT_EQ(ouvrir("AUTRE", kAutre), 0);
    const int16_t autre = sommet();
    const EcrEntree a = fenetre();
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("NOM");
    // A click on the fifth character of the focused field only places the caret.
    EXPECT_EQ(dialogue("clic " + dans(2 + 4, 1) + "\ntexte x\ntouche F2\n"), "TOU F2");
    EXPECT_EQ(texte("NOM"), "DUPOxNT");
    EXPECT_EQ(bloc.click_souris, 0) << "the last step was a key";

    const struct {
        std::string clic;
        const char* sortie;
        int indice;
    } cas[] = {
        {dans(3, 6), "CHA VILLE", 0},
        {dans(22, 6), "VAL L.", 3},
        {dans(21, 2), "VAL OPT.2", 2},
        {dans(38, 2), "QUITTER", -1},
        {dans(40, 12), "", -1}, // inside the window on no object: the dialog goes on
        {cellule(a.gauche + 3, a.haut + 1), "DAN", autre},
        {cellule(1, 0), "OUT", -1},
        {cellule(fenetre().droite, fenetre().titre), "VAL ECHAP", -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.clic + " " + c.sortie);
        bloc.io_indice = 77;
        std::string attendu = c.sortie;
        if (attendu == "DAN") attendu += " " + std::to_string(autre);
        if (attendu.empty()) {
            EXPECT_EQ(dialogue("clic " + c.clic + "\ntouche F3\n"), "TOU F3");
            continue;
        }
        EXPECT_EQ(dialogue("clic " + c.clic + "\n"), attendu);
        EXPECT_EQ(bloc.click_souris, 1);
        EXPECT_EQ(bloc.io_indice, c.indice < 0 ? 77 : c.indice);
    }
    // 'DAN n' leaves n in IO_INDICE: a bare "VEK" brings that window forward.
    bloc.io_indice = static_cast<uint8_t>(autre);
    EXPECT_EQ(cmd("VEK"), 0);
    EXPECT_EQ(sommet(), autre);
}

TEST_F(Dialogue, PressMovedOffAButtonEndsWithNothing) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const std::string ok = dans(4, 3), ailleurs = dans(4, 10);
    EXPECT_EQ(dialogue("appui " + ok + "\nsouris " + ailleurs + "\nrelache " + ailleurs +
                       "\ntouche F4\n"),
              "TOU F4");
    // Moved back onto it before the release, the press counts.
    EXPECT_EQ(dialogue("appui " + ok + "\nsouris " + ailleurs + "\nsouris " + ok + "\nrelache " +
                       ok + "\n"),
              "VAL OK");
}

// A button still held when the script ends: the wait for its release ends the program like any
// other wait for input that can never come.
TEST_F(Dialogue, ButtonHeldWhenTheScriptEndsEndsTheProgram) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const EcrEntree f = fenetre();
    for (const std::string& appui : {dans(4, 3), dans(40, 4), dans(22, 5), dans(37, 9),
                                     dans(45, 11), cellule(f.gauche + 10, f.titre),
                                     cellule(f.droite, f.titre)})
        EXPECT_EXIT(dialogue("appui " + appui + "\n"),
                    ::testing::ExitedWithCode(plat::kExitNoInput), "")
            << appui;
}

// The pointer and the caret are shown while a step waits, also once the application has ended
// and started the kernel again, and after dialogs and single steps of every kind.
TEST_F(Dialogue, PointerAndCaretShownDuringStepsAfterARestart) {
    for (int session = 0; session < 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        if (session > 0) {
            ASSERT_EQ(cmd("FIN"), 0);
            ASSERT_EQ(cmd("INI"), 0);
        }
        ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
        script("");
        for (const char* suite : {"touche F1\n", "", "touche F2\n"}) {
            if (suite[0] != '\0') {
                EXPECT_NE(dialogue(suite), "");
            }
            EXPECT_EQ(cmd("SUR"), 0);
            EXPECT_STREQ(bloc.commande_sortie, "");
            EXPECT_EQ(CURSEURSIMBRICATION(), 0) << "after " << suite;
            EXPECT_TRUE(plat::mousePointerVisible());
        }
        EXPECT_EQ(dialogue("touche F3\n"), "TOU F3"); // the session ends after a dialog
    }
}

TEST_F(Dialogue, HoldingARepeatingButtonRepeatsItsExitCommand) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const std::string plus = dans(40, 4);
    script("appui " + plus + "\nattendre 30\nrelache " + plus + "\ntouche F5\n");
    int repetitions = 0;
    for (;;) {
        cmd("DIA");
        if (std::strcmp(bloc.commande_sortie, "VAL PLUS") != 0) break;
        ++repetitions;
    }
    EXPECT_STREQ(bloc.commande_sortie, "TOU F5");
    // The first repeat comes 10 ticks after the press, then one every 2 ticks (the feedback of
    // each repeat takes a tick of its own).
    EXPECT_GE(repetitions, 8);
    EXPECT_LE(repetitions, 25);
}

// Moved off a repeating button while it is held, the repeats stop: nothing is activated until
// the next key, also when the pointer comes back after the release.
TEST_F(Dialogue, ARepeatingButtonLeftWhileHeldRepeatsNothing) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const std::string plus = dans(40, 4), ailleurs = dans(40, 12);
    EXPECT_EQ(dialogue("appui " + plus + "\nsouris " + ailleurs + "\nattendre 30\nrelache " +
                       ailleurs + "\nsouris " + plus + "\nattendre 10\ntouche F5\n"),
              "TOU F5");
}

TEST_F(Dialogue, TitleRowPressDoubleClickAndDrag) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const EcrEntree f = fenetre();
    const std::string titre = cellule(f.gauche + 10, f.titre);
    EXPECT_EQ(dialogue("clic " + titre + "\n"), "VAL $TITRE");
    EXPECT_EQ(bloc.double_click, 0);
    EXPECT_EQ(dialogue("clic " + titre + "\n"), "VAL $TITRE");
    EXPECT_EQ(bloc.double_click, 1);
    // Dragged by its title three columns right and one row down: the dialog goes on.
    const std::string loin = cellule(f.gauche + 13, f.titre + 1);
    EXPECT_EQ(dialogue("attendre 20\nappui " + titre + "\nsouris " + loin + "\nrelache " + loin +
                       "\ntouche F6\n"),
              "TOU F6");
    const EcrEntree g = fenetre();
    EXPECT_EQ(g.gauche, f.gauche + 3);
    EXPECT_EQ(g.titre, f.titre + 1);
    EXPECT_EQ(bloc.fen_gauche, g.gauche);
    EXPECT_EQ(bloc.fen_haut, g.haut);
}

TEST_F(Dialogue, HandleMovedAndResized) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    // Pressed inside, it moves with the pointer; on its bottom-right cell it is resized.
    EXPECT_EQ(dialogue("appui " + dans(37, 9) + "\nsouris " + dans(39, 10) + "\nrelache " +
                       dans(39, 10) + "\n"),
              "VAL POIGNEE");
    mmdebut();
    const int16_t ecran = ECRSOMMETUTI();
    ChaCriteres c;
    c.nom = "POIGNEE";
    const int16_t p = CHACHERCHER(ecran, 0, c);
    CHALIRE(CHAADRESSE(ecran, p));
    EXPECT_EQ(chaObjet.colonne, 38);
    EXPECT_EQ(chaObjet.ligne, 9);
    mmfin();
    EXPECT_EQ(dialogue("appui " + dans(45, 11) + "\nsouris " + dans(47, 12) + "\nrelache " +
                       dans(47, 12) + "\n"),
              "VAL POIGNEE");
    mmdebut();
    CHALIRE(CHAADRESSE(ECRSOMMETUTI(), p));
    EXPECT_EQ(chaObjet.largeur, 10);
    EXPECT_EQ(chaObjet.hauteur, 4);
    mmfin();
}

// Handles whose flags forbid what the press asks: a fixed one, a resizable one pressed away from
// its corner, and a movable one released where it was pressed, all report the press and keep
// their place and size.
TEST_F(Dialogue, HandlesThatDoNotMoveKeepTheirRecords) {
    ASSERT_EQ(ouvrir("POIGNEES",
                     "window col=500 row=500 width=40 height=12 background=7 current=-1 "
                     "movable=1 title_flag=0\n"
                     "handle col=2 row=1 width=6 height=3 name=\"FIXE\" state=0 key=\"\" "
                     "movable=0 resizable=0\n"
                     "handle col=12 row=1 width=6 height=3 name=\"TAILLE\" state=0 key=\"\" "
                     "movable=0 resizable=1\n"
                     "handle col=22 row=1 width=6 height=3 name=\"MOBILE\" state=0 key=\"\" "
                     "movable=1 resizable=0\n"),
              0);
    const struct {
        const char* nom;
        int colonne, ligne; // pressed, then dragged two cells right and down unless 'surPlace'
        bool surPlace;
    } cas[] = {
        {"FIXE", 7, 3, false}, // even on its bottom-right cell
        {"TAILLE", 13, 2, false},
        {"MOBILE", 23, 2, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        mmdebut();
        const int16_t ecran = ECRSOMMETUTI();
        ChaCriteres nomme;
        nomme.nom = c.nom;
        const int16_t p = CHACHERCHER(ecran, 0, nomme);
        ASSERT_GE(p, 0);
        CHALIRE(CHAADRESSE(ecran, p));
        const ChaObjet avant = chaObjet;
        mmfin();
        const std::string appui = dans(c.colonne, c.ligne);
        const std::string fin = c.surPlace ? appui : dans(c.colonne + 2, c.ligne + 2);
        EXPECT_EQ(dialogue("appui " + appui + "\nsouris " + fin + "\nrelache " + fin + "\n"),
                  std::string("VAL ") + c.nom);
        mmdebut();
        CHALIRE(CHAADRESSE(ECRSOMMETUTI(), p));
        EXPECT_EQ(chaObjet.colonne, avant.colonne);
        EXPECT_EQ(chaObjet.ligne, avant.ligne);
        EXPECT_EQ(chaObjet.largeur, avant.largeur);
        EXPECT_EQ(chaObjet.hauteur, avant.hauteur);
        mmfin();
    }
}

TEST_F(Dialogue, LongActionTextIsCutToTheExitCommand) {
    const std::string action(60, 'A');
    ASSERT_EQ(
        ouvrir("LONG", "window col=500 row=500 width=20 height=6 background=7 current=-1 movable=1 "
                       "title_flag=0\n"
                       "button col=2 row=1 width=10 height=2 name=\"B\" colours=0 style=3 state=0 "
                       "key=\"\" label=\"B\" action=\"" +
                           action + "\"\n"),
        0);
    EXPECT_EQ(dialogue("touche RC\n"), action.substr(0, 49));
    EXPECT_EQ(bloc.commande_sortie[49], '\0');
    EXPECT_EQ(uint16_t{bloc.resultat}, 0); // a copy: the packed field is not aligned
}

TEST_F(Dialogue, SingleStepsWithSurAndEnc) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("NOM");
    script("touche F7 !0\n");
    // As an application runs its own loop: steps until one ends with something.
    auto pas = [&] {
        for (int i = 0; i < 100 && bloc.touche_sortie[0] == '\0'; ++i) EXPECT_EQ(cmd("SUR"), 0);
    };
    pas();
    EXPECT_STREQ(bloc.commande_sortie, "TOU F7");
    EXPECT_EQ(cmd("ENC"), 0);
    EXPECT_STREQ(bloc.commande_sortie, "TOU F7") << "the same key again";
    // The console key in a single step: the exit command is emptied, nothing opens.
    bloc.touche_sortie[0] = '\0';
    pas();
    EXPECT_STREQ(bloc.commande_sortie, "");
    EXPECT_STREQ(bloc.touche_sortie, "!0");
    EXPECT_EQ(sommet(), fenetre().ecran);
}

TEST_F(Dialogue, ConsoleKeyOpensTheConsoleAndTheDialogGoesOn) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const int16_t fiche = sommet();
    focaliser("NOM");
    const std::string console = std::string(VEK_TEST_SORTIE) + "/dialogue_console.png";
    // Alt+0 opens the developer console; Escape leaves it and the dialog goes on.
    EXPECT_EQ(dialogue("touche !0\necran \"" + console + "\"\ntouche ESC\ntouche F1\n"), "TOU F1");
    EXPECT_EQ(sommet(), fiche);
    EXPECT_STREQ(bloc.champ_courant, "NOM");
}

TEST_F(Dialogue, ClockObjectsAreFilledByTheFirstStep) {
    ASSERT_EQ(ouvrir("HORLOGE",
                     "window col=500 row=500 width=30 height=6 background=7 current=-1 "
                     "movable=1 title_flag=0\n"
                     "field col=2 row=1 width=8 height=1 name=\"$HEURE\" fg=0 style=0 state=2 "
                     "key=\"\" format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n"
                     "field col=2 row=2 width=8 height=1 name=\"$DATE\" fg=0 style=0 state=2 "
                     "key=\"\" format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n"
                     "field col=2 row=3 width=8 height=1 name=\"$JOUR\" fg=0 style=0 state=2 "
                     "key=\"\" format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n"),
              0);
    EXPECT_EQ(dialogue("attendre 40\ntouche F8\n"), "TOU F8");
    char heure[9], date[9];
    DATHEURE(heure);
    DATTEXTE(date);
    EXPECT_EQ(texte("$HEURE"), heure);
    EXPECT_EQ(texte("$DATE"), date);
    EXPECT_EQ(texte("$JOUR").size(), 3u);
    ASSERT_TRUE(capture("dialogue_horloge.png"));
}

TEST_F(Dialogue, ScreenshotOfADialogInProgress) {
    ASSERT_EQ(ouvrir("AUTRE", kAutre), 0);
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    focaliser("VILLE");
    const std::string fichier = std::string(VEK_TEST_SORTIE) + "/dialogue_en_cours.png";
    // The shot is taken while the dialog waits after the typed text, the OK button held down.
    EXPECT_EQ(dialogue("texte Lyon\nappui " + dans(4, 3) + "\necran \"" + fichier + "\"\nrelache " +
                       dans(4, 3) + "\n"),
              "VAL OK");
    // A press on a list row dragged to the next row: the inverted row follows the pointer and
    // the release gives the row under it.
    const std::string liste = std::string(VEK_TEST_SORTIE) + "/dialogue_liste.png";
    EXPECT_EQ(dialogue("appui " + dans(22, 5) + "\nsouris " + dans(22, 6) + "\necran \"" + liste +
                       "\"\nrelache " + dans(22, 6) + "\n"),
              "VAL L.");
    EXPECT_EQ(bloc.io_indice, 3);
}

// The key decision alone: no drawing, only the records and the field edit read.
TEST_F(Dialogue, KeyDecisionTable) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    const struct {
        const char* focus; // current field
        bool edite;        // the field edit holds an entry field
        int16_t curseur;
        const char* touche;
        const char* sortie;
        int16_t indice;
        bool retour; // press feedback
    } cas[] = {
        {"NOM", true, 0, "FLG", "CHA POIGNEE", 0, false},
        {"NOM", true, 2, "FLG", "TOU FLG", -1, false},
        {"NOM", true, 0, "FLD", "TOU FLD", -1, false},
        {"VILLE", true, 0, "FLD", "CHA OPT.1", 1, false},
        {"NOM", true, 0, "_a", "TOU _a", -1, false},
        {"NOM", false, 0, "_a", "VAL OK", -1, true},
        {"OK", false, 0, "_ ", "VAL OK", 0, true},
        {"QUIT", false, 0, "RC", "QUITTER", -1, true},
        {"OPT.2", false, 0, "_ ", "VAL OPT.2", 2, true},
        {"OPT.2", false, 0, "RC", "CHA L", 0, false}, // movement names the list, no row
        {"NOM", true, 0, "ESC", "VAL ECHAP", -1, true},
        {"NOM", true, 0, "!0", "CTRL", -1, false},
        {"NOM", true, 0, "PGDN", "TOU PGDN", -1, false},
        {"OK", false, 0, "F10", "QUITTER", -1, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.focus) + " + " + c.touche);
        focaliser(c.focus);
        mmdebut();
        DlgContexte x;
        x.ecran = ECRSOMMETUTI();
        x.courant = CHAMPCOURANT(x.ecran);
        SaisieEtat& s = SAISIEETAT();
        s.enCours = true;
        s.champ = c.edite ? x.courant : int16_t(-1);
        s.curseur = c.curseur;
        const DlgDecision d = dlgDecisionTouche(x, c.touche);
        s = SaisieEtat{};
        mmfin();
        EXPECT_STREQ(d.sortie, c.sortie);
        EXPECT_EQ(d.indice, c.indice);
        EXPECT_EQ(d.retour != kDlgSansRetour, c.retour);
    }
}

// A window with a zone without action text, a list with no highlighted row, one on its last row,
// and an entry field three rows high.
constexpr char kListesEtZone[] =
    "window col=500 row=500 width=60 height=16 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Listes\"\n"
    "zone col=2 row=1 width=8 height=2 name=\"Z\" state=0 key=\"\" action=\"\" bitmap=\"\" "
    "frame=1\n"
    "list col=12 row=1 width=10 height=4 name=\"VIDE\" fg=0 background=7 content_object=-1 "
    "selection=255 style=0 state=0 key=\"\"\n"
    "list col=24 row=1 width=10 height=4 name=\"BAS\" fg=0 background=7 content_object=-1 "
    "selection=3 style=0 state=0 key=\"\"\n"
    "field col=2 row=6 width=20 height=3 name=\"NOTE\" fg=0 style=0 state=0 key=\"\" "
    "format=\"T\" flags=0 digits=0 decimals=0 content=\"abcdef\"\n"
    "field col=2 row=10 width=20 height=1 name=\"FERME\" fg=0 style=0 state=2 key=\"F2\" "
    "format=\"T\" flags=0 digits=0 decimals=0 content=\"\"\n";

// The keys on lists at their ends and with nothing highlighted, on a zone, and without a current
// field or without a top screen.
TEST_F(Dialogue, KeyDecisionOnListsZonesAndEmptyWindows) {
    ASSERT_EQ(ouvrir("LISTES", kListesEtZone), 0);
    const struct {
        const char* focus; // current field; "" for none, "-" for no top screen
        const char* touche;
        const char* sortie;
        int16_t indice;
    } cas[] = {
        {"Z", "RC", "VAL Z", 0}, // a zone without action text is pressed like a button
        {"Z", "_ ", "VAL Z", 0},
        {"VIDE", "FLH", "CHA VIDE.", 1}, // nothing highlighted: either arrow highlights row 1
        {"VIDE", "FLB", "CHA VIDE.", 1},
        {"BAS", "FLB", "MON BAS", -1}, // the last row: the application may scroll
        {"BAS", "FLH", "CHA BAS.", 3},
        {"NOTE", "_ ", "TOU _ ", -1}, // space is a character in an entry field
        {"", "TAB", "TOU TAB", -1},   // no current field: every key goes to the application
        {"", "RC", "TOU RC", -1},
        {"", "ESC", "VAL ECHAP", -1},
        {"", "F2", "TOU F2", -1},    // the shortcut of an object out of reach does nothing
        {"-", "TAB", "TOU TAB", -1}, // no top screen: the same
        {"-", "!0", "CTRL", -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.focus) + " + " + c.touche);
        if (c.focus[0] != '\0' && c.focus[0] != '-') focaliser(c.focus);
        mmdebut();
        DlgContexte x;
        if (c.focus[0] != '-') x.ecran = ECRSOMMETUTI();
        if (c.focus[0] != '\0' && c.focus[0] != '-') x.courant = CHAMPCOURANT(x.ecran);
        if (std::strcmp(c.focus, "VIDE") == 0) {
            // Taking the focus highlights a row: take the highlight away again.
            CHALIRE(CHAADRESSE(x.ecran, x.courant));
            ASSERT_EQ(CHAECRIREOCTET(x.ecran, x.courant, chaObjet.offSelection, 0xFF), 1);
        }
        SaisieEtat& s = SAISIEETAT();
        s.enCours = true;
        s.champ = -1;
        const DlgDecision d = dlgDecisionTouche(x, c.touche);
        s = SaisieEtat{};
        mmfin();
        EXPECT_STREQ(d.sortie, c.sortie);
        EXPECT_EQ(d.indice, c.indice);
    }
}

// What a press means: the caret column in a field of three rows (its text starts one column in,
// behind the frame) bounded by the text, the row of a list, and nothing without a top screen.
TEST_F(Dialogue, MouseDecisionOnFieldsListsAndWithoutAScreen) {
    ASSERT_EQ(ouvrir("LISTES", kListesEtZone), 0);
    focaliser("NOTE");
    mmdebut();
    DlgContexte x;
    x.ecran = ECRSOMMETUTI();
    x.courant = CHAMPCOURANT(x.ecran);
    ChaCriteres nomme;
    nomme.nom = "BAS";
    const int16_t liste = CHACHERCHER(x.ecran, 0, nomme);
    ASSERT_GE(liste, 0);
    const EcrEntree f = fenetre();
    const struct {
        int16_t objet;
        int colonne, ligne; // in the window's content
        const char* sortie;
        int16_t indice;
    } cas[] = {
        {x.courant, 2 + 1 + 3, 7, "CHA NOTE:3", 0}, // behind the frame column
        {x.courant, 2, 7, "CHA NOTE:0", 0},         // on the frame: the text's start
        {x.courant, 2 + 19, 8, "CHA NOTE:6", 0},    // beyond the text: its end
        {liste, 30, 1 + 2, "VAL BAS.", 3},          // the row pressed
        {kDlgCaseFermeture, 59, -1, "VAL ECHAP", -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sortie);
        const DlgDecision d = dlgDecisionSouris(x, c.objet, f.gauche + c.colonne, f.haut + c.ligne);
        EXPECT_STREQ(d.sortie, c.sortie);
        EXPECT_EQ(d.indice, c.indice);
    }
    DlgContexte sansEcran;
    EXPECT_STREQ(dlgDecisionSouris(sansEcran, -1, 0, 0).sortie, "OUT");
    // The searches find nothing without a screen, and a shortcut without a key names nothing.
    EXPECT_EQ(DLGPOINTER(1, 0, 0, nullptr, 0, 1, nullptr, -1, 0), -1);
    EXPECT_EQ(DLGSUIVANT(0, 0, -1, 0), -1);
    char destination[20] = "ancien";
    EXPECT_EQ(DLGRACCOURCI(x.ecran, "", destination, sizeof destination), -1);
    EXPECT_STREQ(destination, "");
    EXPECT_EQ(DLGRACCOURCI(x.ecran, nullptr, nullptr, 0), -1);
    mmfin();
}

// The close box is the last two cells of a title row; a window without a title row has none.
TEST_F(Dialogue, TheCloseBoxIsTheLastTwoCellsOfATitleRow) {
    for (bool titre : {true, false}) {
        SCOPED_TRACE(titre ? "title" : "no title");
        ASSERT_EQ(ouvrir(titre ? "AVEC" : "SANS",
                         std::string("window col=500 row=500 width=20 height=5 background=7 "
                                     "current=-1 movable=1 title_flag=") +
                             (titre ? "1 title=\"T\"\n" : "0\n") +
                             "zone col=0 row=0 width=20 height=5 name=\"$FOND\" state=0 "
                             "key=\"\" action=\"\"\n"),
                  0);
        mmdebut();
        const int16_t ecran = ECRSOMMETUTI();
        const EcrEntree f = fenetre();
        const int16_t zone = CHATYPE(ecran, kChaZone);
        const struct {
            int16_t colonne, ligne, attendu;
        } cas[] = {
            {f.droite, f.titre, titre ? kDlgCaseFermeture : zone},
            {int16_t(f.droite - 1), f.titre, titre ? kDlgCaseFermeture : zone},
            {int16_t(f.droite - 2), f.titre, titre ? int16_t(-1) : zone},
            {f.droite, f.haut, zone},
        };
        for (const auto& c : cas)
            EXPECT_EQ(DLGPOINTER(-1, ecran, CHADERNIER(ecran), nullptr, 0, 1, nullptr, c.colonne,
                                 c.ligne),
                      c.attendu)
                << c.colonne << "," << c.ligne;
        // The press feedback: the close box is inverted only on a title row, and a zone whose
        // name begins with "$" shows none.
        AFFENREGISTRER(true);
        DLGENFONCER(ecran, kDlgCaseFermeture, 1);
        EXPECT_EQ(AFFENREGISTREMENT().empty(), !titre);
        AFFENREGISTRER(true);
        DLGENFONCER(ecran, zone, 1);
        EXPECT_TRUE(AFFENREGISTREMENT().empty());
        AFFENREGISTRER(false);
        mmfin();
    }
}

// A current field that is no longer active leaves the movement keys nowhere to go: they go to
// the application.
TEST_F(Dialogue, MovementKeysWithNoActiveObjectGoToTheApplication) {
    ASSERT_EQ(ouvrir("SEUL", kTroisChamps), 0);
    focaliser("CODE");
    for (const char* nom : {"NOM", "VILLE", "CODE"})
        ASSERT_EQ(cmd(std::string("ACC ") + nom, "i"), 0);
    mmdebut();
    DlgContexte x;
    x.ecran = ECRSOMMETUTI();
    ChaCriteres c;
    c.nom = "CODE";
    x.courant = CHACHERCHER(x.ecran, 0, c);
    ASSERT_GE(x.courant, 0);
    for (const char* touche : {"TAB", "RC", "BTAB", "FLH"}) {
        const DlgDecision d = dlgDecisionTouche(x, touche);
        EXPECT_EQ(std::string(d.sortie), std::string("TOU ") + touche);
        EXPECT_EQ(d.indice, -1);
    }
    mmfin();
}

} // namespace
} // namespace dlgtest

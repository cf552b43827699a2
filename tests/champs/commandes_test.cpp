// The field value commands through the command entry: values of every type, the list fallback,
// groups of check boxes and choice buttons, focus, access states, colours, scrolling, the special
// names, the exchange block, the bounds of every copy, and failures that leave the screen as it
// was.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/base.h"
#include "champs_fixture.h"
#include "input/input.h"
#include "mm/mm.h"
#include "screens/screens.h"

namespace champtest {
namespace {

std::string boite(const char* type, const std::string& nom, int colonne, int ligne, int coche,
                  int etat = 0) {
    return std::string(type) + " col=" + std::to_string(colonne) + " row=" + std::to_string(ligne) +
           " width=10 height=1 name=\"" + nom + "\" fg=0 style=0 state=" + std::to_string(etat) +
           " key=\"\" checked=" + std::to_string(coche) + " label=\"" + nom + "\"\n";
}

std::string liste(const std::string& nom, int colonne, int ligne, int largeur, int hauteur) {
    return "list col=" + std::to_string(colonne) + " row=" + std::to_string(ligne) +
           " width=" + std::to_string(largeur) + " height=" + std::to_string(hauteur) + " name=\"" +
           nom + "\" fg=0 background=2 content_object=-1 selection=255 style=0 " +
           "state=0 key=\"\"\n";
}

const std::string kFormulaire =
    fenetre("Fiche client", 50, 16) + champ("NOM", 2, 1, 20, 1, 'T', 0, 0, 0, "Dupont") +
    champ("MONTANT", 2, 2, 10, 1, 'N', 0, 5, 2, "12,5", 8) +
    champ("DATE", 2, 3, 8, 1, 'D', 0, 0, 0, "120591") + boite("checkbox", "OPT", 2, 5, 0) +
    boite("checkbox", "OPT", 2, 6, 1) + boite("checkbox", "OPT", 2, 7, 0, 2) +
    boite("choice", "TAILLE", 14, 5, 1) + boite("choice", "TAILLE", 14, 6, 0) +
    boite("choice", "TAILLE", 14, 7, 0) + liste("LISTE", 30, 1, 12, 5) +
    "button col=30 row=8 width=10 height=3 name=\"OK\" colours=0 style=3 state=0 key=\"RC\" "
    "label=\"Valider\" action=\"VAL OK\"\n"
    "zone col=2 row=9 width=6 height=2 name=\"ZONE\" state=0 key=\"\" action=\"\" "
    "bitmap=\"IMG1\" frame=1\n"
    "handle col=45 row=13 width=2 height=1 name=\"POIGNEE\" state=0 key=\"\" movable=1 "
    "resizable=0\n" +
    champ("CENTRE", 20, 12, 9, 1, 'T', 0, 0, 0, "ABC", 16) +
    "zone col=10 row=9 width=4 height=2 name=\"VIDE\" state=0 key=\"\" action=\"\"\n";

TEST_F(Champs, EveryTypeHasItsValue) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    const struct {
        const char* designation;
        const char* valeur;
    } cas[] = {
        {"NOM", "Dupont"},  {"MONTANT", "12,50"}, {"DATE", "120591"}, {"OPT", " X "},
        {"OPT.2", "X "},    {"OPT.3", " "},       {"TAILLE", "1"},    {"TAILLE.3", "1"},
        {"LISTE", "0"},     {"LISTE.1", ""},      {"ZONE", "IMG1"},   {"OK", "!10"},
        {"POIGNEE", "!10"}, {"LISTE.6", "!14"},   {"INCONNU", "!4"},  {"NOM.2", "!4"},
        {"nom", "Dupont"}, // the interpreter folds the name
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.designation);
        EXPECT_EQ(lire(c.designation), c.valeur);
    }
}

TEST_F(Champs, RemWritesWhatLecReadsBack) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    // Rows run in order: each starts from what the ones before left.
    const struct {
        const char* commande;
        const char* donnees;
        uint16_t resultat;
        const char* lecture;
        const char* valeur;
    } cas[] = {
        {"REM NOM", "Martin-Durand-Lefebvre", 0, "NOM", "Martin-Durand-Lefebv"}, // cut to 20
        {"REM NOM", "Martin", 0, "NOM", "Martin"},
        {"REM MONTANT", "  -0012,5", 0, "MONTANT", "-12,50"},
        {"REM MONTANT", "abc", 0, "MONTANT", ""},
        {"REM DATE", "050391", 0, "DATE", "050391"},
        {"REM DATE", "310491", 0, "DATE", ""},
        {"REM OPT", "1 1", 0, "OPT", "X X"},
        {"REM OPT.2", "1", 0, "OPT", "XXX"},
        {"REM TAILLE", "2", 0, "TAILLE", "2"},
        {"REM TAILLE.3", "quoi", 0, "TAILLE", "3"},
        {"REM TAILLE", "0", 10, "TAILLE", "3"},
        {"REM TAILLE.4", "1", 4, "TAILLE", "3"},
        {"REM LISTE.2", "Lyon", 0, "LISTE.2", "Lyon"},
        {"REM LISTE", "Paris", 0, "LISTE.5", "Paris"},
        {"REM LISTE", "", 0, "LISTE.2", ""},
        {"REM LISTE.6", "Nice", 14, "LISTE.1", ""},
        {"REM NOM.2", "Durand", 4, "NOM", "Martin"},
        {"REM OK", "x", 10, "OK", "!10"},
        {"REM ZONE", "IMAGE2TROP", 0, "ZONE", "IMAGE2TR"},
        {"REM VIDE", "IMAGE3", 0, "VIDE", ""}, // a zone stored without a bitmap name keeps none
        {"REM INCONNU", "x", 4, "NOM", "Martin"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.commande) + " '" + c.donnees + "'");
        EXPECT_EQ(cmd(c.commande, c.donnees), c.resultat);
        EXPECT_EQ(uint16_t{bloc.resultat}, c.resultat); // a copy: the packed field is not aligned
        EXPECT_EQ(lire(c.lecture), c.valeur);
    }
    EXPECT_EQ(texte("DATE"), "  /  /  ");
    EXPECT_EQ(selection("TAILLE", 1), 0);
    EXPECT_EQ(selection("TAILLE", 3), 1);

    // A zone emptied takes no use of an empty bitmap name; its old bitmap is released.
    const int16_t bitmaps = ECRNOMBREBM();
    ASSERT_EQ(cmd("REM ZONE", ""), 0);
    EXPECT_EQ(lire("ZONE"), "");
    EXPECT_EQ(ECRCHERCHEBM("", nullptr), -1);
    EXPECT_EQ(ECRNOMBREBM(), bitmaps - 1);
    ASSERT_EQ(cmd("REM ZONE", "IMG1"), 0);
    EXPECT_EQ(ECRNOMBREBM(), bitmaps);
}

TEST_F(Champs, FailuresLeaveTheScreenAndTheRecordsAsTheyWere) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    const struct {
        const char* commande;
        const char* donnees;
        uint16_t resultat;
    } cas[] = {
        {"REM INCONNU", "x", 4},
        {"REM TAILLE", "0", 10},
        {"REM LISTE.6", "x", 14},
        {"REM OK", "x", 10},
        {"LEC OK", nullptr, 10},
        {"LEC LISTE.9", nullptr, 14},
        {"CHA INCONNU", nullptr, 4},
        {"VAL NOM.3", nullptr, 4},
        {"ACC OK", "x", 10},
        {"ACC OK", nullptr, 10},
        {"ACC LISTE.2", "i", 4},
        {"COL ZONE", "1", 10},
        {"COL POIGNEE", "1", 10},
        {"MON LISTE.2", nullptr, 14},
        {"DES INCONNU", nullptr, 4},
        {"REM $TITRE", "Fiche client", 0}, // the same title: nothing to do
        {"REM ZONE", "IMG1", 0},           // the same bitmap: no use taken or released
        {"ACC OK", "a", 0},                // the same state: not drawn again
        {"COL LISTE.9", "3", 0},           // a row beyond the list: nothing coloured or drawn
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.commande);
        const std::vector<uint8_t> avant = image();
        const std::string courant = bloc.champ_courant;
        EXPECT_EQ(cmd(c.commande, c.donnees), c.resultat);
        EXPECT_TRUE(image() == avant);
        EXPECT_EQ(bloc.champ_courant, courant);
    }
    // The zone's bitmap is still used once.
    mmdebut();
    ASSERT_TRUE(mmuti(ECRREPBMOBJET()));
    const int16_t i = ECRCHERCHEBM("IMG1", nullptr);
    ASSERT_GE(i, 0);
    EXPECT_EQ(int16_t(ECRENTREEBM(i)->usage), 1);
    mmfin();
}

TEST_F(Champs, ChaAndValMoveTheFocusAndActivate) {
    const int16_t ecran = ouvrir(kFormulaire);
    ASSERT_GT(ecran, 0);
    EXPECT_STREQ(bloc.champ_courant, "NOM");
    EXPECT_STREQ(bloc.contenu_champ, "Dupont");
    EXPECT_EQ(bloc.indice_courant, 0);

    ASSERT_EQ(cmd("CHA LISTE.4"), 0);
    EXPECT_EQ(selection("LISTE"), 3);
    EXPECT_STREQ(bloc.champ_courant, "LISTE");
    EXPECT_EQ(bloc.indice_courant, 4);
    ASSERT_EQ(cmd("REM LISTE.4", "Rennes"), 0);
    EXPECT_STREQ(bloc.contenu_champ, "Rennes");

    // Out of range: the list already has the focus when the command answers 14, and the
    // exchange block names it.
    ASSERT_EQ(cmd("CHA NOM"), 0);
    EXPECT_EQ(cmd("CHA LISTE.9"), 14);
    EXPECT_EQ(selection("LISTE"), 3);
    EXPECT_STREQ(bloc.champ_courant, "LISTE");
    EXPECT_EQ(bloc.indice_courant, 4);
    EXPECT_STREQ(bloc.contenu_champ, "Rennes");
    ASSERT_EQ(cmd("CHA MONTANT"), 0);
    EXPECT_STREQ(bloc.champ_courant, "MONTANT");
    EXPECT_STREQ(bloc.contenu_champ, "12,50");

    // An inactive box toggles but does not take the focus.
    ASSERT_EQ(cmd("VAL OPT.3"), 0);
    EXPECT_EQ(selection("OPT", 3), 1);
    EXPECT_STREQ(bloc.champ_courant, "MONTANT");
    ASSERT_EQ(cmd("VAL OPT.2"), 0);
    EXPECT_EQ(selection("OPT", 2), 0);
    EXPECT_STREQ(bloc.champ_courant, "OPT.2");
    EXPECT_EQ(bloc.indice_courant, 2);
    EXPECT_STREQ(bloc.contenu_champ, " X"); // from this box on

    ASSERT_EQ(cmd("VAL TAILLE.2"), 0);
    EXPECT_EQ(lire("TAILLE"), "2");
    EXPECT_STREQ(bloc.champ_courant, "TAILLE.2");

    // A "." without a number takes its index from IO_INDICE.
    bloc.io_indice = 3;
    ASSERT_EQ(cmd("CHA TAILLE."), 0);
    EXPECT_STREQ(bloc.champ_courant, "TAILLE.3");

    ASSERT_EQ(cmd("CHA"), 0);
    EXPECT_STREQ(bloc.champ_courant, "");
    EXPECT_STREQ(bloc.contenu_champ, "");
    mmdebut();
    ASSERT_TRUE(mmuti(ecran));
    EXPECT_EQ(CHAMPCOURANT(ecran), -1);
    mmfin();
}

TEST_F(Champs, TheFirstActiveObjectIsCurrentAfterOpeningWithItsIndex) {
    fichierPg("ECRAN.PG", fenetre() + boite("checkbox", "X", 2, 1, 0, 2) +
                              boite("checkbox", "OPT", 2, 2, 0) +
                              boite("checkbox", "OPT", 2, 3, 1));
    ASSERT_EQ(cmd("OUV ECRAN"), 0);
    EXPECT_STREQ(bloc.champ_courant, "OPT.1");
    EXPECT_EQ(bloc.indice_courant, 1);
    EXPECT_STREQ(bloc.contenu_champ, " X");
    EXPECT_EQ(bloc.fen_gauche, ECRPILE().sommet.gauche);
    EXPECT_EQ(bloc.fen_haut, ECRPILE().sommet.haut);
    EXPECT_EQ(bloc.fen_droite, ECRPILE().sommet.droite);
    EXPECT_EQ(bloc.fen_bas, ECRPILE().sommet.bas);
    // A window with no object takes none.
    ASSERT_GT(ouvrir(fenetre()), 0);
    EXPECT_STREQ(bloc.champ_courant, "");
    EXPECT_EQ(cmd("REM"), 4);
}

TEST_F(Champs, AccessStatesColoursAndScrolling) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    const struct {
        const char* commande;
        const char* donnees;
        const char* nom;
        int16_t n;
        uint8_t etat, couleur;
    } cas[] = {
        {"ACC OK", "i", "OK", 1, 2, 0},     {"ACC OK", "S", "OK", 1, 1, 0},
        {"ACC OK", "a", "OK", 1, 0, 0},     {"COL OK", "5", "OK", 1, 0, 1},
        {"COL OK", "-1", "OK", 1, 0, 1},    {"COL OK", "0", "OK", 1, 0, 0},
        {"COL NOM", "12", "NOM", 1, 0, 7},  {"COL OPT.2", "3", "OPT", 2, 0, 3},
        {"ACC ZONE", "i", "ZONE", 1, 2, 0}, {"ACC POIGNEE", "s", "POIGNEE", 1, 1, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.commande) + " " + c.donnees);
        EXPECT_EQ(cmd(c.commande, c.donnees), 0);
        EXPECT_EQ(etat(c.nom, c.n), c.etat);
        if (std::strcmp(c.nom, "ZONE") != 0 && std::strcmp(c.nom, "POIGNEE") != 0) {
            EXPECT_EQ(couleur(c.nom, c.n), c.couleur);
        }
    }
    const char* lignes[] = {"P", "Q", "R", "S", "T"};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(cmd("REM LISTE." + std::to_string(i + 1), lignes[i]), 0);
    // The current list's highlighted row shows in CONTENU_CHAMP, also after a scroll.
    ASSERT_EQ(cmd("CHA LISTE.1"), 0);
    EXPECT_STREQ(bloc.contenu_champ, "P");
    ASSERT_EQ(cmd("MON LISTE"), 0);
    EXPECT_EQ(lire("LISTE.1") + lire("LISTE.4") + "|" + lire("LISTE.5"), "QT|");
    EXPECT_STREQ(bloc.contenu_champ, "Q");
    ASSERT_EQ(cmd("DES LISTE"), 0);
    EXPECT_EQ(lire("LISTE.1") + "|" + lire("LISTE.2") + lire("LISTE.5"), "|QT");
    EXPECT_STREQ(bloc.contenu_champ, "");
    ASSERT_EQ(cmd("COL LISTE.2", "4"), 0);
    // What the command changed is drawn before it returns.
    const std::vector<uint8_t> avant = image();
    ASSERT_EQ(cmd("ACC OK", "i"), 0);
    EXPECT_FALSE(image() == avant);
    capture("champs_col_acc");
}

TEST_F(Champs, SpecialNames) {
    const int16_t ecran = ouvrir(kFormulaire + champ("$DATE", 30, 12, 8, 1, 'D', 0, 0, 0, "") +
                                 champ("$HEURE", 40, 12, 8, 1, 'T', 0, 0, 0, ""));
    ASSERT_GT(ecran, 0);
    EXPECT_EQ(lire("$NFEN"), std::to_string(ecran));
    // The clock's texts arrive shown: the date is taken as it is.
    ASSERT_EQ(cmd("REM $DATE", "20/12/26"), 0);
    EXPECT_EQ(texte("$DATE"), "20/12/26");
    ASSERT_EQ(cmd("REM $HEURE", "08:15:00"), 0);
    EXPECT_EQ(texte("$HEURE"), "08:15:00");

    const std::string long_ = "Un titre bien plus long que les cinquante colonnes de la fenetre";
    ASSERT_EQ(cmd("REM $TITRE", long_.c_str()), 0);
    mmdebut();
    ASSERT_TRUE(mmuti(ecran));
    CHALIRE(CHAADRESSE(ecran, CHATYPE(ecran, 'D')));
    EXPECT_EQ(std::string(chaObjet.texte), long_.substr(0, 50));
    mmfin();
    // A window without a title has none to change.
    ASSERT_GT(ouvrir("window col=0 row=0 width=20 height=5 background=0 current=-1 movable=0 "
                     "title_flag=0\n"),
              0);
    EXPECT_EQ(cmd("REM $TITRE", "x"), 4);
    // No window at all: every command names nothing.
    ECRFERMER();
    ECRFERMER();
    EXPECT_EQ(cmd("LEC $NFEN"), 4);
    EXPECT_EQ(cmd("REM NOM", "x"), 4);
    EXPECT_EQ(cmd("CHA"), 4);
}

TEST_F(Champs, CopiesStayInsideTheirRoom) {
    const std::string nom29(29, 'A'), nom30(30, 'A'), nom40 = std::string(39, 'B') + "C";
    const int16_t ecran =
        ouvrir(fenetre("Bornes", 60, 14) + champ(nom29, 1, 1, 10, 1, 'T', 0, 0, 0, "court") +
               champ(nom40, 1, 2, 10, 1, 'T', 0, 0, 0, "quarante") +
               champ("LARGE", 1, 3, 100, 1, 'T', 0, 0, 0, std::string(100, 'x')) +
               liste("LONGUE", 1, 5, 120, 2));
    ASSERT_GT(ecran, 0);
    // A designation longer than the copy names nothing; it is never cut into the shorter name.
    EXPECT_EQ(cmd("REM " + nom29, "ok"), 0);
    EXPECT_EQ(cmd("REM " + nom30, "non"), 4);
    EXPECT_EQ(texte(nom29), "ok");
    EXPECT_EQ(lire(nom40), "quarante"); // "LEC" takes 50 characters
    EXPECT_EQ(cmd("REM " + nom40, "x"), 4);
    EXPECT_EQ(lire(nom40 + std::string(11, 'D')), "!4");

    // A current field whose designation does not fit is not written, not cut.
    ASSERT_EQ(cmd("CHA " + nom29), 0);
    EXPECT_STREQ(bloc.champ_courant, nom29.c_str());
    ASSERT_EQ(CMDENTREE(("CHA " + nom40).c_str(), nullptr), 4); // 40 characters: refused
    bloc.champ_courant[0] = 0;
    mmdebut();
    ASSERT_TRUE(mmuti(ecran));
    char courant[31];
    std::memset(courant, '#', sizeof courant);
    EXPECT_EQ(CHAMPDESIGNER(ecran, CHAMPTROUVER(nom40.c_str(), 1, ecran), courant, sizeof courant),
              0);
    EXPECT_STREQ(courant, "");
    mmfin();

    // "LEC" writes 80 characters and the NUL, never more; a null buffer is not written.
    char tampon[120];
    std::memset(tampon, '#', sizeof tampon);
    ASSERT_EQ(CMDENTREE("LEC LARGE", tampon), 0);
    EXPECT_EQ(std::strlen(tampon), 80u);
    EXPECT_EQ(tampon[81], '#');
    EXPECT_EQ(std::strlen(bloc.valeur_lue), 80u);
    EXPECT_EQ(CMDENTREE("LEC LARGE", nullptr), 0);

    // A data text of "REM" is cut to 99 characters.
    ASSERT_EQ(cmd("REM LONGUE.1", std::string(150, 'y').c_str()), 0);
    mmdebut();
    ASSERT_TRUE(mmuti(ecran));
    char ligne[200];
    CHALIRELIGNE(ecran, CHAMPTROUVER("LONGUE", 1, ecran), 0, ligne);
    EXPECT_EQ(std::strlen(ligne), 99u);
    mmfin();
    // The exchange block's value of a long current field is cut to its room.
    ASSERT_EQ(cmd("CHA LARGE"), 0);
    EXPECT_EQ(std::strlen(bloc.contenu_champ), 80u);
}

} // namespace
} // namespace champtest

namespace champtest {
namespace {

// The cells whose pixels differ between two framebuffers: what the caret or focus frame covers.
struct Cadre {
    int c0 = -1, c1 = -1, l0 = -1, l1 = -1;
};
Cadre difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const plat::VideoMemory& v = plat::videoMemory();
    int x0 = v.width, x1 = -1, y0 = v.height, y1 = -1;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
            if (a[size_t(y) * v.width + x] != b[size_t(y) * v.width + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    const int h = affEtat.hauteurCellule;
    // The frame is drawn one pixel outside the cells, the bar on the line before its cell.
    return {(x0 + 1) / 8, x1 / 8 - 1, (y0 + 1) / h, y1 / h - 1};
}

// The cells that the caret or the focus frame covers now: the framebuffer shown against hidden.
Cadre cadreMontre() {
    const plat::VideoMemory& v = plat::videoMemory();
    const std::vector<uint8_t> montre(v.pixels, v.pixels + size_t(v.width) * v.height);
    MONTRERCURSEURS(0);
    const std::vector<uint8_t> cache(v.pixels, v.pixels + size_t(v.width) * v.height);
    MONTRERCURSEURS(1);
    return difference(montre, cache);
}

TEST_F(Champs, TheCaretOrTheFocusFrameMarksTheCurrentObject) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    const int g = ECRPILE().sommet.gauche, h = ECRPILE().sommet.haut;
    const struct {
        const char* objet;
        Cadre cadre; // cells relative to the window origin; a bar has c1 = c0 - 1
    } cas[] = {
        {"OK", {32, 37, 9, 9}},       // inside the button's border
        {"LISTE", {30, 41, 1, 1}},    // the highlighted row (made row 0 by the focus)
        {"OPT.2", {2, 11, 6, 6}},     // the whole object
        {"NOM", {2, 1, 1, 1}},        // a bar before the first character
        {"MONTANT", {7, 6, 2, 2}},    // '12,50' right-aligned in 10 columns
        {"CENTRE", {23, 22, 12, 12}}, // 'ABC' centred in 9 columns
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.objet);
        ASSERT_EQ(cmd(std::string("CHA ") + c.objet), 0);
        SAISIEDEBUT();
        const Cadre d = cadreMontre();
        if (std::string(c.objet) == "MONTANT") capture("champ_montant_curseur");
        SAISIEFIN();
        EXPECT_EQ(d.c0, g + c.cadre.c0);
        EXPECT_EQ(d.c1, g + c.cadre.c1);
        EXPECT_EQ(d.l0, h + c.cadre.l0);
        EXPECT_EQ(d.l1, h + c.cadre.l1);
    }
    // A list with no highlighted row: the frame goes round all its rows.
    ASSERT_EQ(cmd("CHA LISTE"), 0);
    mmdebut();
    const int16_t ecran = ECRSOMMETUTI();
    const int16_t liste = CHAMPCOURANT(ecran);
    CHALIRE(CHAADRESSE(ecran, liste));
    ASSERT_EQ(CHAECRIREOCTET(ecran, liste, chaObjet.offSelection, 0xFF), 1);
    mmfin();
    SAISIEDEBUT();
    const Cadre toute = cadreMontre();
    SAISIEFIN();
    EXPECT_EQ(toute.c0, g + 30);
    EXPECT_EQ(toute.c1, g + 41);
    EXPECT_EQ(toute.l0, h + 1);
    EXPECT_EQ(toute.l1, h + 5);
    // No object: the caret is off the screen.
    ASSERT_GT(ouvrir(fenetre()), 0);
    SAISIEDEBUT();
    EXPECT_EQ(cadreMontre().c0, -1);
    SAISIEFIN();
}

TEST_F(Champs, RemOnTheEditedFieldKeepsTheCaretInsideTheNewText) {
    ASSERT_GT(ouvrir(kFormulaire), 0);
    SAISIEDEBUT();
    ASSERT_EQ(cmd("TOU END"), 0);
    EXPECT_EQ(SAISIEETAT().curseur, 6);
    ASSERT_EQ(cmd("REM NOM", "ab"), 0);
    EXPECT_EQ(SAISIEETAT().curseur, 2);
    EXPECT_TRUE(SAISIEETAT().enCours);
    EXPECT_EQ(couleur("NOM"), 0x80); // still marked as edited
    ASSERT_EQ(cmd("COL NOM", "3"), 0);
    EXPECT_EQ(couleur("NOM"), 0x83);
    ASSERT_EQ(cmd("TOU _c"), 0);
    EXPECT_EQ(texte("NOM"), "abc");
    ASSERT_EQ(cmd("FSU"), 0);
    EXPECT_EQ(couleur("NOM"), 3);

    // In a right-aligned field the caret follows the text's new first column, also when its
    // index still fits: '12,50' then '1.00' in 10 columns.
    ASSERT_EQ(cmd("CHA MONTANT"), 0);
    SAISIEDEBUT();
    EXPECT_EQ(SAISIEETAT().decalage, 5);
    ASSERT_EQ(cmd("REM MONTANT", "1"), 0);
    EXPECT_EQ(texte("MONTANT"), "1.00");
    EXPECT_EQ(SAISIEETAT().curseur, 0);
    EXPECT_EQ(SAISIEETAT().decalage, 6);
    SAISIEFIN();
}

} // namespace
} // namespace champtest

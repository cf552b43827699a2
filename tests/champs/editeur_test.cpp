// The field editor: its pure core as a table of keys applied to texts, the character classes,
// and the field edit on a live entry field driven with "TOU" and "FSU".
#include <cstring>
#include <string>

#include "base/base.h"
#include "champs_fixture.h"
#include "mm/mm.h"
#include "platform/headless/input_script.h"
#include "screens/screens.h"

namespace champtest {
namespace {

const uint8_t kTexte[4] = {'T', 0, 0, 0};
const uint8_t kMajuscules[4] = {'T', 1, 0, 0};
const uint8_t kAlphanum[4] = {'T', 2, 0, 0};
const uint8_t kNaturel[4] = {'N', 1, 5, 0};
const uint8_t kDecimal[4] = {'N', 0, 5, 2};
const uint8_t kDate[4] = {'D', 0, 0, 0};
const uint8_t kInconnu[4] = {'X', 0, 0, 0};

TEST(Editeur, KeysAppliedToATextGiveTheTableOfResults) {
    const struct {
        const uint8_t* format;
        const char* avant;
        int16_t curseur, place;
        const char* touche;
        const char* apres;
        int16_t curseurApres;
        bool bip;
        int16_t actions;
    } cas[] = {
        {kTexte, "ABC", 1, 10, "_x", "AxBC", 2, false, 1},
        {kTexte, "AxBC", 2, 10, "BS", "ABC", 1, false, 1},
        {kTexte, "ABC", 1, 10, "DEL", "AC", 1, false, 1},
        {kTexte, "AC", 1, 10, "END", "AC", 2, false, 1},
        {kTexte, "AC", 2, 10, "DEL", "AC", 2, true, 1}, // at the end: a beep, still used
        {kTexte, "AC", 0, 10, "BS", "AC", 0, true, 1},
        {kTexte, "ABCDE", 5, 5, "_F", "ABCDE", 5, true, 1}, // full field, caret at its end
        {kTexte, "ABCDE", 0, 5, "_F", "FABCD", 1, false, 1},
        {kTexte, "ABC", 2, 10, "home", "ABC", 0, false, 1}, // names compare without case
        {kTexte, "ABC", 0, 10, "FLG", "ABC", 0, false, 0},  // left at the start: not used
        {kTexte, "ABC", 1, 10, "FLD", "ABC", 2, false, 1},
        {kTexte, "ABCDE", 5, 5, "FLD", "ABCDE", 5, false, 0}, // right at the end of a full field
        {kTexte, "ABC", 3, 10, "^BS", "", 0, false, 1},
        {kTexte, "AB", 1, 10, "^A",
         "A\x01"
         "B",
         2, false, 1},
        {kTexte, "AB", 1, 10, "^RC", "AB", 1, false, 0},
        {kTexte, "AB", 1, 10, "F1", "AB", 1, false, 0},
        {kTexte, "AB", 1, 10, "^@", "AB", 1, true, 1},       // a NUL character is refused
        {kTexte, "AB", 1, 0, "_x", "AB", 1, false, 0},       // no room: only the caret keys
        {kMajuscules, "", 0, 10, "_\x82", "E", 1, false, 1}, // 'é' goes in as 'E'
        {kAlphanum, "", 0, 10, "_\x82", "\x82", 1, false, 1},
        {kAlphanum, "", 0, 10, "_-", "", 0, true, 1},
        {kNaturel, "1", 1, 10, "_-", "1", 1, true, 1},
        {kNaturel, "1", 1, 10, "_.", "1", 1, true, 1},
        {kNaturel, "1", 1, 10, "_7", "17", 2, false, 1},
        {kNaturel, "1", 1, 10, "_\xA4", "1", 1, true, 1}, // the letter A4h is no digit
        {kDecimal, "12", 2, 10, "_,", "12,", 3, false, 1},
        {kDecimal, "", 0, 10, "_-", "-", 1, false, 1},
        {kDate, "12/05/91", 0, 8, "_0", "02/05/91", 1, false, 1},
        {kDate, "02/05/91", 1, 8, "_3", "03/05/91", 3, false, 1}, // skips the "/"
        {kDate, "03/05/91", 3, 8, "BS", "03/05/91", 1, false, 1}, // back over "/", nothing removed
        {kDate, "03/05/91", 3, 8, "FLG", "03/05/91", 1, false, 1},
        {kDate, "03/05/91", 1, 8, "FLD", "03/05/91", 3, false, 1},
        {kDate, "03/05/91", 8, 10, "_1", "03/05/91", 8, true, 1}, // caret 8 takes no digit
        {kDate, "03/05/91", 2, 8, "DEL", "03/05/91", 2, true, 1},
        {kDate, "03/05/91", 4, 8, "^BS", "  /  /", 0, false, 1},
        {kDate, "12/05/", 6, 8, "_9", "12/05/9", 7, false, 1}, // past the end: the text grows
        {kDate, "12/05/91", 0, 8, "_a", "12/05/91", 0, true, 1},
        {kInconnu, "abc", 1, 10, "_x", "abc", 1, true, 1}, // unknown format: never changed
        {kInconnu, "abc", 1, 10, "BS", "abc", 1, true, 1},
        {kInconnu, "abc", 1, 10, "^BS", "abc", 1, true, 1},
        {kInconnu, "abc", 1, 10, "END", "abc", 3, false, 1},
        {kInconnu, "abc", 1, 10, "DEL", "abc", 1, true, 1},
        {kTexte, "AB", 1, 0, "BS", "AB", 1, false, 0},            // no room: no deletion either
        {kTexte, "AB", 1, 10, "^", "AB", 1, false, 0},            // a lone '^' is no character
        {kDate, "03/05/91", 2, 8, "BS", "03/05/91", 1, false, 1}, // no "/" to pass over
        {kDate, "12/05/", 5, 8, "FLD", "12/05/", 6, false, 1},    // up to the end of the text
        {kDate, "03/05/1991", 0, 10, "END", "03/05/1991", 8, false, 1}, // never beyond 8
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.avant) + " @" + std::to_string(c.curseur) + " + " + c.touche);
        SaisieTexte t;
        CHNCOPIERBORNE(t.texte, c.avant);
        t.curseur = c.curseur;
        t.place = c.place;
        const SaisieEffet e = saisieAppliquer(t, c.touche, saisieRegle(c.format));
        EXPECT_STREQ(t.texte, c.apres);
        EXPECT_EQ(t.curseur, c.curseurApres);
        EXPECT_EQ(e.bip, c.bip);
        EXPECT_EQ(e.actions, c.actions);
        EXPECT_EQ(e.modifie, std::strcmp(c.avant, c.apres) != 0);
    }
}

TEST(Editeur, AKeyNameOfAHundredCharactersIsNotUsed) {
    SaisieTexte t;
    t.place = 10;
    const std::string longue = "_a" + std::string(98, 'b');
    const SaisieEffet e = saisieAppliquer(t, longue.c_str(), saisieRegle(kTexte));
    EXPECT_EQ(e.actions, 0);
    EXPECT_STREQ(t.texte, "");
    EXPECT_EQ(saisieAppliquer(t, longue.substr(0, 99).c_str(), saisieRegle(kTexte)).actions, 1);
}

TEST(Editeur, CharacterClasses) {
    const struct {
        uint8_t k;
        const char* classe;
        int16_t accepte;
    } cas[] = {
        {'a', "~", 1},     {'a', "", 0},      {'a', "\xE0", 1},  {0x82, "\xE0", 1},
        {'5', "\xE0", 0},  {'5', "\xA4", 1},  {'5', "~\xA4", 0}, {'-', "\xA4+-", 1},
        {'x', "abc", 0},   {'b', "abc", 1},   {'b', "~abc", 0},  {0xA4, "\xA4", 0},
        {0xE0, "\xE0", 0}, {'z', "~\xA4", 1}, {0, "~", 1},       {0, "abc", 0},
        {'[', "\xE0", 0},  {':', "\xA4", 0},  {'/', "\xA4", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.k) + " in '" + c.classe + "'");
        EXPECT_EQ(SAISIEPERMIS(c.k, c.classe), c.accepte);
    }
}

// ---- The field edit on a live field
// --------------------------------------------------------------

const std::string kFiche = fenetre("Saisie") + champ("NOM", 2, 1, 10, 1, 'T', 0, 0, 0, "ABC   ") +
                           champ("MONTANT", 2, 3, 10, 1, 'N', 0, 5, 2, "12,5", 8) +
                           champ("DATE", 2, 5, 8, 1, 'D', 0, 0, 0, "120591") +
                           champ("CADRE", 2, 7, 14, 3, 'T', 0, 0, 0, "");

TEST_F(Champs, AFieldEditMarksTheFieldAndItsEndNormalisesTheNumber) {
    ASSERT_GT(ouvrir(kFiche), 0);
    EXPECT_STREQ(bloc.champ_courant, "NOM");
    ASSERT_EQ(cmd("CHA MONTANT"), 0);
    SAISIEDEBUT();
    EXPECT_TRUE(SAISIEETAT().enCours);
    EXPECT_EQ(couleur("MONTANT"), 0x80);
    // '12,50' right-aligned in 10 columns: the caret sits before the text's first character.
    EXPECT_EQ(SAISIEETAT().decalage, 5);
    for (const char* k : {"END", "BS", "BS", "BS", "_5"})
        EXPECT_EQ(cmd(std::string("TOU ") + k), 0);
    EXPECT_EQ(texte("MONTANT"), "125");
    EXPECT_STREQ(bloc.contenu_champ, "125.00");
    EXPECT_EQ(SAISIEETAT().decalage, 7);
    EXPECT_EQ(SAISIEETAT().curseur, 3);
    EXPECT_EQ(bips(), 0u);
    capture("champ_saisie");
    ASSERT_EQ(cmd("FSU"), 0);
    EXPECT_FALSE(SAISIEETAT().enCours);
    EXPECT_EQ(texte("MONTANT"), "125.00");
    EXPECT_EQ(couleur("MONTANT"), 0);
    // The next edit starts at the field's start again.
    SAISIEDEBUT();
    EXPECT_EQ(SAISIEETAT().curseur, 0);
    SAISIEFIN();
}

TEST_F(Champs, TheFieldEditCutsTrailingBlanksAndEndsWith12Comma50) {
    ASSERT_GT(ouvrir(kFiche), 0);
    SAISIEDEBUT();
    EXPECT_EQ(texte("NOM"), "ABC");
    ASSERT_EQ(cmd("TOU _x"), 0);
    EXPECT_EQ(texte("NOM"), "xABC");
    SAISIEFIN();
    ASSERT_EQ(cmd("REM MONTANT", "12,5"), 0);
    ASSERT_EQ(cmd("CHA MONTANT"), 0);
    SAISIEDEBUT();
    ASSERT_EQ(cmd("TOU ^BS"), 0);
    for (const char* k : {"_1", "_2", "_,", "_5"}) ASSERT_EQ(cmd(std::string("TOU ") + k), 0);
    EXPECT_EQ(texte("MONTANT"), "12,5");
    SAISIEFIN();
    EXPECT_EQ(texte("MONTANT"), "12,50");
}

// The value the field holds once its edit ended is what CONTENU_CHAMP shows, whatever command
// ended it: an accented letter that the format removes, a trailing blank that the end cuts.
TEST_F(Champs, TheExchangeBlockShowsTheValueLeftByTheEndOfTheEdit) {
    const struct {
        const char* fin;
        int flags;
        const char* touche;
    } cas[] = {
        {"REA", 2, "_\x82"}, {"LAN 2", 2, "_\x82"}, {"RCS 1", 0, "_ "}, {"REA", 0, "_ "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.fin) + " after '" + c.touche + "'");
        ASSERT_GT(ouvrir(fenetre() + champ("NOM", 2, 1, 10, 1, 'T', c.flags, 0, 0, "ab")), 0);
        SAISIEDEBUT();
        ASSERT_EQ(cmd("TOU END"), 0);
        ASSERT_EQ(cmd(std::string("TOU ") + c.touche), 0);
        EXPECT_NE(std::string(bloc.contenu_champ), "ab"); // what was typed, as typed
        ASSERT_EQ(cmd(c.fin), 0);
        EXPECT_EQ(texte("NOM"), "ab");
        EXPECT_STREQ(bloc.contenu_champ, "ab");
        cmd("LAN 1");
    }
    // A dialog that ends on such a field reports no change.
    ASSERT_GT(ouvrir(fenetre() + champ("NOM", 2, 1, 10, 1, 'T', 2, 0, 0, "ab")), 0);
    plat::scriptLoadText("touche END\ntexte \xC3\xA9\ntouche F10\n", "dialogue");
    cmd("DIA");
    plat::scriptReset();
    EXPECT_STREQ(bloc.commande_sortie, "TOU F10");
    EXPECT_EQ(texte("NOM"), "ab");
    EXPECT_STREQ(bloc.contenu_champ, "ab");
    EXPECT_EQ(bloc.contenu_modifie, 0);
}

// A field wider than the screen keeps the text beyond column 80 when a key changes it.
TEST_F(Champs, AKeyInAWideFieldKeepsTheRestOfItsText) {
    const std::string x(100, 'x');
    ASSERT_GT(ouvrir(fenetre("Large", 60, 10) + champ("LARGE", 1, 3, 100, 1, 'T', 0, 0, 0, x)), 0);
    SAISIEDEBUT();
    ASSERT_EQ(cmd("TOU DEL"), 0);
    EXPECT_EQ(texte("LARGE"), x.substr(1));
    ASSERT_EQ(cmd("TOU _a"), 0);
    ASSERT_EQ(cmd("TOU _b"), 0);
    EXPECT_EQ(texte("LARGE"), "ab" + x.substr(2)); // cut to the width
    ASSERT_EQ(cmd("TOU END"), 0);
    EXPECT_EQ(SAISIEETAT().curseur, 100);
    SAISIEFIN();
}

TEST_F(Champs, KeysWithoutAFieldEditBeepAndAreNotUsed) {
    ASSERT_GT(ouvrir(kFiche), 0);
    const std::vector<uint8_t> avant = image();
    EXPECT_EQ(cmd("TOU _a"), 0);
    EXPECT_EQ(bips(), 1u);
    EXPECT_TRUE(image() == avant);
    SAISIEDEBUT();
    int16_t utilise = -1;
    SAISIETOUCHE("PGUP", &utilise);
    EXPECT_EQ(utilise, 0);
    // A name that fills the interpreter's copy may have been cut: not a key.
    EXPECT_EQ(cmd("TOU _" + std::string(90, 'q')), 0);
    EXPECT_EQ(bips(), 1u);
    EXPECT_EQ(texte("NOM"), "ABC");
    SAISIEFIN();
}

TEST_F(Champs, DateCaretAndColumnPlacement) {
    ASSERT_GT(ouvrir(kFiche), 0);
    ASSERT_EQ(cmd("CHA DATE"), 0);
    SAISIEDEBUT();
    EXPECT_EQ(texte("DATE"), "12/05/91");
    ASSERT_EQ(cmd("CHA DATE:2"), 0);
    EXPECT_EQ(SAISIEETAT().curseur, 3);
    ASSERT_EQ(cmd("TOU _0"), 0);
    ASSERT_EQ(cmd("TOU _6"), 0);
    EXPECT_EQ(texte("DATE"), "12/06/91");
    EXPECT_EQ(SAISIEETAT().curseur, 6);
    ASSERT_EQ(cmd("CHA DATE:40"), 0); // limited to the text
    EXPECT_EQ(SAISIEETAT().curseur, 8);
    SAISIEFIN();
    EXPECT_EQ(lire("DATE"), "120691");
    // A column on another field than the edited one only moves the focus.
    ASSERT_EQ(cmd("CHA NOM"), 0);
    SAISIEDEBUT();
    ASSERT_EQ(cmd("CHA NOM:2"), 0);
    EXPECT_EQ(SAISIEETAT().curseur, 2);
    ASSERT_EQ(cmd("CHA DATE:1"), 0);
    EXPECT_FALSE(SAISIEETAT().enCours);
    EXPECT_STREQ(bloc.champ_courant, "DATE");
}

TEST_F(Champs, AFramedFieldHasTwoColumnsLessAndAnUnknownFormatIsKept) {
    ASSERT_GT(ouvrir(kFiche + champ("CODE", 20, 1, 6, 1, 'X', 0, 0, 0, "zz")), 0);
    EXPECT_EQ(bips(), 1u); // the opening's message about the unknown format
    ASSERT_EQ(cmd("CHA CADRE"), 0);
    SAISIEDEBUT();
    for (int i = 0; i < 14; ++i) ASSERT_EQ(cmd("TOU _w"), 0);
    EXPECT_EQ(texte("CADRE"), std::string(12, 'w'));
    EXPECT_EQ(bips(), 2u);
    ASSERT_EQ(cmd("CHA CODE"), 0);
    SAISIEDEBUT();
    ASSERT_EQ(cmd("TOU _a"), 0);
    EXPECT_EQ(bips(), 1u);
    SAISIEFIN(); // no normalisation, so no message for the unknown format
    EXPECT_EQ(texte("CODE"), "zz");
}

} // namespace
} // namespace champtest

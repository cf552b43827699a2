// The command entry and the interpreter: keyword folding, argument splitting, result word,
// automatic initialisation, refused state and the "CTRL" exit command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "kernel/kernel.h"
#include "platform/headless/input_script.h"
#include "testsupport.h"

namespace {

struct Appel {
    int16_t index;
    std::string argument;
    std::string donnees;
};
std::vector<Appel> appels;

template <int16_t I> uint16_t espion(char* argument, char* donnees) {
    appels.push_back({I, argument, donnees ? donnees : ""});
    return static_cast<uint16_t>(40 + I);
}

// Expands to one CMDREMPLACER call for each position in the sequence, since the position must be
// known when the template is instantiated.
template <int16_t... I> void espionner(std::integer_sequence<int16_t, I...>) {
    (CMDREMPLACER(I, espion<I>), ...);
}

// Replaces the whole handler table, so a line can be followed through the interpreter without the
// command doing its work.
class Interprete : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&bloc, 0, sizeof bloc);
        ASSERT_NE(VEKINITOVL(&bloc, &table), nullptr);
        avant.clear();
        // The real handlers are read before the recorders go in. avant[k] is the handler of
        // keyword k, which TearDown and the dialog test rely on.
        for (int16_t k = 0; k < kCmdMotsCles; ++k) avant.push_back(CMDGESTIONNAIRE(k));
        espionner(std::make_integer_sequence<int16_t, kCmdMotsCles>{});
        appels.clear();
        // The kernel counts as not started. A test that wants to see only its own command sets
        // initialise itself, otherwise a call to "INI" is recorded first.
        NOYAU() = NoyauEtat{};
    }
    void TearDown() override {
        for (int16_t k = 0; k < kCmdMotsCles; ++k) CMDREMPLACER(k, avant[k]);
        NOYAU() = NoyauEtat{};
    }
    vektest::TempDir dossier;
    VekEchange bloc{};
    VekTableInit table{};
    std::vector<CmdGestionnaire> avant;
};

TEST_F(Interprete, KeywordsFoldAndArgumentsSplit) {
    NOYAU().initialise = true;
    // An index of -1 marks a line that must be refused. Three letters decide the keyword, so
    // "OUVRIR" is OUV. A run of separators before the argument is skipped, as in "Ouv,;" and a
    // tab, but separators inside it stay: "0,0,39,9" arrives whole.
    struct Cas {
        const char* ligne;
        int16_t index;
        const char* argument;
    } cas[] = {
        {"ouv ecran1", 0, "ECRAN1"},
        {"OUVRIR ECRAN1", 0, "ECRAN1"},
        {"Ouv,;\tecran1", 0, "ECRAN1"},
        {"REA 0,0,39,9", 15, "0,0,39,9"},
        {"REA 0 0 39 9", 15, "0 0 39 9"},
        {"TOU _a", 10, "_a"},
        {"tou _a", 10, "_a"},
        {"rem nom.2", 4, "NOM.2"},
        {"\x90t\x82 x", -1, ""}, // "Été": folds to ETE, not a keyword
        {"raz", 29, ""},
        {"ch\x83 \x82l\x82ment", 2, "ELEMENT"}, // "châ élément": accents fold in the argument
    };
    for (const auto& c : cas) {
        appels.clear();
        uint16_t r = CMDENTREE(c.ligne, nullptr);
        if (c.index < 0) {
            EXPECT_EQ(r, 8) << c.ligne;
            EXPECT_TRUE(appels.empty()) << c.ligne;
            continue;
        }
        ASSERT_EQ(appels.size(), 1u) << c.ligne;
        EXPECT_EQ(appels[0].index, c.index) << c.ligne;
        EXPECT_EQ(appels[0].argument, c.argument) << c.ligne;
        EXPECT_EQ(r, 40 + c.index) << c.ligne;
        // The result must be both returned and left in the exchange block.
        EXPECT_EQ(bloc.resultat, 40 + c.index) << c.ligne;
    }
}

TEST_F(Interprete, DataTextKeepsItsCase) {
    NOYAU().initialise = true;
    // Only the command line is folded to upper case; the data is a separate text and reaches the
    // handler unchanged.
    char donnees[] = "Dupont";
    CMDENTREE("REM NOM", donnees);
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].argument, "NOM");
    EXPECT_EQ(appels[0].donnees, "Dupont");
}

TEST_F(Interprete, UnknownEmptyAndLeadingSeparator) {
    struct Cas {
        // Only the empty line gives 0. A separator in front is not skipped, so " OUV X" is
        // unknown, and so is "OU" with too few letters.
        const char* ligne;
        uint16_t resultat;
    } cas[] = {{"XYZ", 8}, {"", 0}, {" OUV X", 8}, {"OU", 8}, {"\tFIN", 8}};
    for (const auto& c : cas) {
        // Planted so that a result word left untouched would show, even for the empty line.
        bloc.resultat = 77;
        EXPECT_EQ(CMDENTREE(c.ligne, nullptr), c.resultat) << c.ligne;
        EXPECT_EQ(bloc.resultat, c.resultat) << c.ligne;
    }
    EXPECT_TRUE(appels.empty());
    EXPECT_FALSE(NOYAU().initialise) << "an unrecognised line does not start the kernel";
}

TEST_F(Interprete, LinesOverAHundredCharactersAreNeverRecognised) {
    NOYAU().initialise = true;
    std::string ligne = "OUV " + std::string(97, 'A'); // 101 characters
    EXPECT_EQ(CMDENTREE(ligne.c_str(), nullptr), 8);
    ligne.pop_back(); // 100 characters: recognised
    EXPECT_EQ(CMDENTREE(ligne.c_str(), nullptr), 40);
}

TEST_F(Interprete, LongArgumentIsCutToTheCopyRoom) {
    NOYAU().initialise = true;
    // 4 + 95 = 99 characters, within the line limit, so the command is recognised and only its
    // argument is cut, from 95 to 81.
    std::string ligne = "REM " + std::string(95, 'n');
    CMDENTREE(ligne.c_str(), nullptr);
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].argument, std::string(81, 'N'));
}

TEST_F(Interprete, FirstOtherCommandRunsIniFirst) {
    CMDENTREE("OUV ECRAN1", nullptr);
    ASSERT_EQ(appels.size(), 2u);
    // Position 13 is "INI", called with an empty argument before the command that was asked for.
    EXPECT_EQ(appels[0].index, 13);
    EXPECT_EQ(appels[0].argument, "");
    EXPECT_EQ(appels[1].index, 0);
    // The recorder of "INI" answers 53, so 40 can only come from "OUV".
    EXPECT_EQ(bloc.resultat, 40) << "the result of the command itself, not of INI";
}

TEST_F(Interprete, IniItselfIsNotPreceded) {
    CMDENTREE("ini vek2.cfg", nullptr);
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].argument, "VEK2.CFG");
}

TEST_F(Interprete, DialogIgnoresItsArgumentAndReturnsTheResultWord) {
    char vide[1] = "";
    // Called through the saved handler, because the table now holds a recorder for "INI".
    avant[kCmdIndiceIni](vide, nullptr); // the real start: a dialog needs the screen module
    // Each dialog ends with the key it reads, which no window uses.
    plat::scriptLoadText("touche F1 F2 F3\n", "dialogue");
    for (const char* ligne : {"dia", "Dialogue", "DIA 5"}) {
        // Must come back unchanged: the dialog does not write the result word.
        bloc.resultat = 1; // as left by a failed 'OUV X'
        EXPECT_EQ(CMDENTREE(ligne, nullptr), 1) << ligne;
        EXPECT_EQ(std::string(bloc.commande_sortie).substr(0, 5), "TOU F") << ligne;
    }
    plat::scriptReset();
    // "FIN" follows "INI" in the keyword table, so this is the real take-down.
    avant[kCmdIndiceIni + 1](vide, nullptr);
    // The position of "DIA" holds a recorder too, yet nothing was recorded: the interpreter runs a
    // dialog without going through the table.
    EXPECT_TRUE(appels.empty());
}

uint16_t ecritCtrl(char*, char*) {
    // ECHANGE() gives the block passed to VEKINITOVL, here the fixture's own.
    CHNCOPIERBORNE(ECHANGE().commande_sortie, "CTRL");
    return 0;
}

TEST_F(Interprete, CtrlExitCommandIsEmptiedByTheEntry) {
    NOYAU().initialise = true;
    CMDREMPLACER(7, ecritCtrl); // "SUR": one dialog step
    CMDENTREE("SUR", nullptr);
    EXPECT_STREQ(bloc.commande_sortie, "");
}

TEST_F(Interprete, RefusedStateAcceptsOnlyIni) {
    NOYAU().refuse = true;
    NOYAU().initialise = true;
    // With initialise set as well, "INI" still gets through to its handler, and the refusal is
    // checked against the folded keyword.
    CMDENTREE("ini", nullptr); // lower case still INI
    ASSERT_EQ(appels.size(), 1u);
    EXPECT_EQ(appels[0].index, 13);
}

// The death test runs the block in a child process, so the refused state set there does not reach
// the other tests. The expected text is matched against the child's error output.
TEST(InterpreteArret, RefusedStateEndsTheProgramOnAnyOtherCommand) {
    EXPECT_EXIT(
        {
            vektest::TempDir dossier;
            NOYAU().refuse = true;
            CMDENTREE("FIN", nullptr);
        },
        ::testing::ExitedWithCode(100), "VEK: Impossible de continuer. Fin du programme.");
}

TEST(InterpreteTable, InitialisationTableIsFilled) {
    VekEchange bloc{};
    VekTableInit table{};
    std::memset(&table, 0, sizeof table);
    ASSERT_NE(VEKINITOVL(&bloc, &table), nullptr);
    // Reads the table as fifteen pointers in a row, so its first fifteen members must stay
    // pointer-sized. It was zeroed before, so a non-null entry was written by VEKINITOVL.
    void** entrees = reinterpret_cast<void**>(&table);
    for (int i = 0; i < 15; ++i) EXPECT_NE(entrees[i], nullptr) << "entry " << i;
    // Without an exchange block the call is refused.
    EXPECT_EQ(VEKINITOVL(nullptr, &table), nullptr);
}

TEST(InterpreteTable, KeywordTableOrder) {
    // Handlers are installed and looked up by position, so moving a keyword changes what every
    // number in these tests means.
    const char* attendu[] = {"OUV", "FER", "CHA", "VAL", "REM", "LEC", "DIA", "SUR", "FSU", "OUT",
                             "TOU", "BIP", "GRO", "INI", "FIN", "REA", "RCS", "PAL", "DAN", "VEK",
                             "MON", "DES", "COL", "CHG", "ENC", "REP", "ACC", "TXT", "LAN", "RAZ"};
    for (int16_t k = 0; k < kCmdMotsCles; ++k) EXPECT_STREQ(CMDMOTCLENOM(k), attendu[k]);
    // One past the last keyword, 29: the lookup answers null.
    EXPECT_EQ(CMDMOTCLENOM(30), nullptr);
}

} // namespace

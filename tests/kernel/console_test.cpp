// The developer console's own logic with the window commands replaced by recorders: the four
// places it looks for its screens, what it does when none answers, the save area of the exchange
// block, and what the state window is filled with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "kernel/kernel.h"
#include "platform/headless/input_script.h"
#include "testsupport.h"

namespace {

// One call as a recorder saw it. A null data pointer is stored as "", so a missing text and an
// empty one look the same here.
struct Appel {
    std::string commande;
    std::string argument;
    std::string donnees;
};
// Shared by all recorders, because a handler is a plain function that carries no object with it.
// SetUp empties it last, so calls left by an earlier test are not counted.
std::vector<Appel> appels;
// What the "OUV" recorder answers: with 0 the search stops at the first place, with 1 every place
// fails and the next is tried.
uint16_t resultatOuv = 0;

// The name is a template parameter, so each command gets its own function with the plain handler
// signature. That lets one body serve four slots and still record which command was called.
template <const char* Nom> uint16_t enregistrer(char* argument, char* donnees) {
    appels.push_back({Nom, argument, donnees ? donnees : ""});
    return std::string(Nom) == "OUV" ? resultatOuv : 0;
}
// Named arrays, since a string literal cannot be a template argument.
constexpr char kOuv[] = "OUV", kFer[] = "FER", kRem[] = "REM", kBip[] = "BIP";

// Runs the console over a kernel that is really started, with only four handlers swapped out. The
// order matters: start first, then put the recorders in; at the end put the real handlers back,
// then take the kernel down.
class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(VEKINITOVL(&bloc, &table), nullptr);
        NOYAU() = NoyauEtat{};
        // A real start: the console's dialogs run real dialog steps on the screen module.
        char vide[1] = "";
        ASSERT_EQ(CMDINI(vide, nullptr), 0);
        // The numbers are positions in the keyword table: 0 is OUV, 1 FER, 4 REM, 11 BIP.
        // CMDREMPLACER hands back the handler it displaces, which is kept beside its position for
        // TearDown.
        for (auto [index, h] : {std::pair{int16_t(0), &enregistrer<kOuv>},
                                {int16_t(1), &enregistrer<kFer>},
                                {int16_t(4), &enregistrer<kRem>},
                                {int16_t(11), &enregistrer<kBip>}})
            avant.push_back({index, CMDREMPLACER(index, h)});
        appels.clear();
        resultatOuv = 0;
    }
    void TearDown() override {
        // Drops keys a dialog did not read, so they cannot reach the next test.
        plat::scriptReset();
        for (auto [index, h] : avant) CMDREMPLACER(index, h);
        char vide[1] = "";
        CMDFIN(vide, nullptr);
        NOYAU() = NoyauEtat{};
    }
    // Picks out the calls of one command and keeps their order, so ouv[2] is the third "OUV" even
    // if other commands came between.
    std::vector<Appel> de(const char* commande) const {
        std::vector<Appel> r;
        for (const Appel& a : appels)
            if (a.commande == commande) r.push_back(a);
        return r;
    }
    vektest::TempDir dossier;
    VekEchange bloc{};
    VekTableInit table{};
    std::vector<std::pair<int16_t, CmdGestionnaire>> avant;
};

TEST_F(Console, WithoutItsScreenAnywhereTheConsoleOnlyBeeps) {
    // Every "OUV" fails, which forces the search through all its places.
    resultatOuv = 1;
    // An exit command and a result of 7 are planted first, so the empty text and the 0 checked at
    // the end must come from CMDCONSOLE.
    CHNCOPIERBORNE(bloc.commande_sortie, "CTRL");
    bloc.resultat = 7;
    CMDCONSOLE();
    const std::vector<Appel> ouv = de("OUV");
    ASSERT_EQ(ouv.size(), 4u);
    // The order is part of the rule: the bare name, then VEK3 below the current folder, VEK3 at
    // the root of the current drive, and last VEK3 on C:.
    EXPECT_EQ(ouv[0].argument, "VEK_CMD");
    EXPECT_EQ(ouv[1].argument, "VEK3\\VEK_CMD");
    EXPECT_EQ(ouv[2].argument, "\\VEK3\\VEK_CMD");
    EXPECT_EQ(ouv[3].argument, "C:\\VEK3\\VEK_CMD");
    EXPECT_EQ(de("BIP").size(), 1u);
    EXPECT_TRUE(de("FER").empty()) << "nothing was opened, nothing is closed";
    EXPECT_STREQ(bloc.commande_sortie, "");
    EXPECT_EQ(bloc.resultat, 0);
}

TEST_F(Console, TheStateWindowIsLookedForInTheSamePlacesAndMayBeMissing) {
    resultatOuv = 1;
    CMDETAT();
    const std::vector<Appel> ouv = de("OUV");
    ASSERT_EQ(ouv.size(), 4u);
    EXPECT_EQ(ouv[3].argument, "C:\\VEK3\\VEK_ETAT");
    EXPECT_TRUE(de("REM").empty());
    EXPECT_TRUE(de("FER").empty());
}

// Gives every text its own length and every byte its own value, so a save or restore that mixes up
// two fields fails a comparison.
void remplir(VekEchange& b, char c, uint8_t octet) {
    std::memset(&b, 0, sizeof b);
    CHNCOPIERBORNE(b.commande_sortie, std::string(49, c).c_str());
    b.resultat = octet;
    CHNCOPIERBORNE(b.champ_courant, std::string(30, c).c_str());
    CHNCOPIERBORNE(b.touche_sortie, std::string(9, c).c_str());
    CHNCOPIERBORNE(b.contenu_champ, std::string(80, c).c_str());
    CHNCOPIERBORNE(b.ancien_contenu, std::string(79, c).c_str());
    CHNCOPIERBORNE(b.valeur_lue, std::string(78, c).c_str());
    uint8_t* octets = &b.indice_courant;
    // Writes through one pointer across twelve neighbouring byte fields, so they must stay
    // adjacent and in this order. From 10, indice_courant gets 10, io_indice 11, click_souris 13
    // and langue 21.
    for (int i = 0; i < 12; ++i) octets[i] = uint8_t(octet + i); // 150h ... 15Bh
}

TEST_F(Console, TheSaveAreaHoldsElevenFieldsOfTheBlock) {
    remplir(bloc, 'a', 10);
    ECHSAUVER();
    // A second block filled like the saved one serves as reference, because the live block is
    // overwritten before the restore.
    VekEchange attendu;
    remplir(attendu, 'a', 10);
    remplir(bloc, 'z', 100);
    ECHRESTAURER();
    // Restored: the five texts and six bytes; the rest stays as the console's dialogs left it.
    EXPECT_STREQ(bloc.champ_courant, attendu.champ_courant);
    EXPECT_STREQ(bloc.touche_sortie, attendu.touche_sortie);
    EXPECT_STREQ(bloc.contenu_champ, attendu.contenu_champ);
    EXPECT_STREQ(bloc.ancien_contenu, attendu.ancien_contenu);
    EXPECT_STREQ(bloc.valeur_lue, attendu.valeur_lue);
    EXPECT_EQ(bloc.indice_courant, attendu.indice_courant);
    EXPECT_EQ(bloc.io_indice, attendu.io_indice);
    EXPECT_EQ(bloc.click_souris, attendu.click_souris);
    EXPECT_EQ(bloc.double_click, attendu.double_click);
    EXPECT_EQ(bloc.l_souris, attendu.l_souris);
    EXPECT_EQ(bloc.c_souris, attendu.c_souris);
    // These fields are outside the save area and keep the second filling, which started at 100:
    // contenu_modifie is byte 2 (102), fen_gauche byte 7 (107) and langue byte 11 (111).
    EXPECT_EQ(bloc.commande_sortie, std::string(49, 'z'));
    EXPECT_EQ(bloc.resultat, 100);
    EXPECT_EQ(bloc.contenu_modifie, 102);
    EXPECT_EQ(bloc.fen_gauche, 107);
    EXPECT_EQ(bloc.langue, 111);
}

TEST_F(Console, TheStateWindowShowsTheSavedBlock) {
    remplir(bloc, 'b', 200);
    ECHSAUVER();
    remplir(bloc, 'y', 1); // what the console's own dialogs leave
    // The dialog reads its keys from this script; Escape ends it, after which the window is
    // closed.
    plat::scriptLoadText("touche ESC\n", "etat");
    CMDETAT();
    ASSERT_EQ(de("OUV").size(), 1u);
    EXPECT_EQ(de("OUV")[0].argument, "VEK_ETAT");
    const std::vector<Appel> rem = de("REM");
    // Compared in call order, name by name. Numbers arrive as decimal text: from 200, click_souris
    // at byte 3 shows "203". C_SOURIS comes before L_SOURIS although its byte lies after it, hence
    // 206 before 205.
    const std::vector<std::pair<std::string, std::string>> attendu = {
        {"CHAMP_COURANT", std::string(30, 'b')},
        {"CONTENU_CHAMP", std::string(80, 'b')},
        {"ANCIEN_CONTENU", std::string(79, 'b')},
        {"TOUCHE_SORTIE", std::string(9, 'b')},
        {"VALEUR_LUE", std::string(78, 'b')},
        {"INDICE_COURANT", "200"},
        {"IO_INDICE", "201"},
        {"CLICK_SOURIS", "203"},
        {"DOUBLE_CLICK", "204"},
        {"C_SOURIS", "206"},
        {"L_SOURIS", "205"},
    };
    ASSERT_EQ(rem.size(), attendu.size());
    for (size_t i = 0; i < attendu.size(); ++i) {
        EXPECT_EQ(rem[i].argument, attendu[i].first);
        EXPECT_EQ(rem[i].donnees, attendu[i].second) << attendu[i].first;
    }
    EXPECT_EQ(de("FER").size(), 1u) << "closed once the dialog ends with OK or Escape";
}

} // namespace

// The disk error box through the command entry: "INI" in a folder whose swap file another running
// copy holds, and a box met while a screen is opened, repainted by the next command with the clip
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aides.h"
#include "base/base.h"
#include "diskerror/diskerror.h"
#include "display/display.h"
#include "kernel/kernel.h"
#include "mm/mm.h"
#include "pgtext.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_memory.h"
#include "platform/plat_video.h"
#include "screens/screens.h"
#include "testsupport.h"

namespace {

class BoiteCommande : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::dosArenaReset(540 * 1024);
        plat::keyClear();
        entree = VEKINITOVL(&bloc, &table);
        ASSERT_NE(entree, nullptr);
        NOYAU() = NoyauEtat{};
    }
    void TearDown() override {
        plat::faultClear();
        AFFENREGISTRER(false);
        if (NOYAU().initialise) entree("FIN", nullptr);
        MMFERMER();
        AFFFIN();
        MSGJOURNAL(0, "");
        NOYAU() = NoyauEtat{};
        plat::keyClear();
    }
    void ecran(const std::string& nom, const std::string& source) const {
        vekpg::CompileResult r = vekpg::compile(source);
        ASSERT_TRUE(r.errors.empty());
        dossier.write(nom, std::string(r.bytes.begin(), r.bytes.end()));
    }
    // The message line the box drew, or "" when it was not shown.
    static std::string ligneMessage() {
        for (const AffAppel& a : AFFENREGISTREMENT())
            if (a.lettre == 'a' && a.mots.size() >= 2 && a.mots[0] == 7 && a.mots[1] == 10)
                return a.texte;
        return "";
    }
    static bool conseilDisqueDur() {
        for (const AffAppel& a : AFFENREGISTREMENT())
            if (a.lettre == 'a' && a.texte == "Windows par exemple.") return true;
        return false;
    }

    vektest::TempDir dossier;
    VekEchange bloc{};
    VekTableInit table{};
    VekCmdEntree entree = nullptr;
};

TEST_F(BoiteCommande, StartBesideARunningCopyShowsTheHardDiskAdviceInsteadOfFailingSilently) {
    // The running copy: started in the same folder, it holds MM.TMP.
    boitetest::AutreCopie autre;
    ASSERT_TRUE(autre.lancer([this] { return entree("INI", nullptr) == 0; }));

    // The second copy: the box comes up during "INI"; the user passes over it.
    AFFENREGISTRER(true);
    plat::keyPush('p');
    EXPECT_EQ(entree("INI", nullptr), 13);
    EXPECT_EQ(ligneMessage(),
              "Probl\x8Ame lors d'une ecriture sur le disque dur  (code N\xF8 14)");
    EXPECT_TRUE(conseilDisqueDur());
    EXPECT_TRUE(NOYAU().refuse);

    const int etat = autre.finir();
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
}

TEST_F(BoiteCommande, NextCommandRepaintsTheBoxAreaAndTheClipIsTheTopWindowsAgain) {
    ecran("CLIENT.PG", "window col=500 row=500 width=60 height=20 background=2 current=-1 "
                       "movable=1 title_flag=1 title=\"Client\"\n"
                       "text col=2 row=1 width=20 height=1 fg=0 style=0 label=\"Nom du client\"\n");
    ecran("AIDE.PG", "window col=100 row=100 width=20 height=6 background=4 current=-1 "
                     "movable=1 title_flag=1 title=\"Aide\"\n");
    ASSERT_EQ(entree("INI", nullptr), 0);
    ASSERT_EQ(ECROUVRIR("CLIENT", 0, 1), 1);
    plat::VideoMemory& v = plat::videoMemory();
    // The second screen's file cannot be read until the user, looking at the box, clears the
    // fault; then he retries.
    plat::keyPush('r');
    AFFENREGISTRER(true);
    const plat::CriticalHandler kernel = plat::setCriticalHandler(
        [](uint8_t ah, uint8_t al, uint16_t di) -> uint8_t {
            plat::faultClear();
            return ERRDISQUE(ah, al, di);
        });
    plat::faultInject(1, plat::FaultKind::IoError, true);
    const int16_t ouvert = ECROUVRIR("AIDE", 0, 1); // as a command opens a screen
    plat::setCriticalHandler(kernel);
    ASSERT_EQ(ouvert, 1); // the retry read it
    EXPECT_EQ(ECRPILE().nombre, 3);
    EXPECT_EQ(ligneMessage(), "Probl\x8Ame lors d'une lecture sur le disque dur  (code N\xF8 4)");
    ASSERT_TRUE(ERRDISQUEREPEINDRE());
    const AffZone zone = affZone;
    // What a full redraw shows.
    const std::vector<uint8_t> grise(v.pixels, v.pixels + size_t(v.width) * v.height);
    ASSERT_EQ(ECRREAFF(0, 0, affEtat.colonnes - 1, affEtat.lignes - 1), 1);
    const std::vector<uint8_t> attendu(v.pixels, v.pixels + size_t(v.width) * v.height);
    std::memcpy(v.pixels, grise.data(), grise.size());

    AFFENREGISTREMENTVIDER();
    entree("BIP", nullptr);
    EXPECT_FALSE(ERRDISQUEREPEINDRE());
    EXPECT_EQ(std::vector<uint8_t>(v.pixels, v.pixels + attendu.size()), attendu);
    // Every fill of the repaint lies inside columns 5-75, rows 5-23.
    int remplissages = 0;
    for (const AffAppel& r : AFFENREGISTREMENT())
        if (r.lettre == 'r' && r.mots.size() == 5) {
            remplissages++;
            EXPECT_TRUE(boitetest::dansLaBoite(r)) << AFFAPPELTEXTE(r);
        }
    EXPECT_GT(remplissages, 0);
    EXPECT_EQ(std::memcmp(&affZone, &zone, sizeof zone), 0);
    EXPECT_EQ(affZone.colonne0, ECRPILE().sommet.gauche);
}

} // namespace

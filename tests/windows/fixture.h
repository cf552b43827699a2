// Shared fixture of the screen module tests: a fresh folder, DOS arena and MM per test, a
// headless driver (EGA unless a test starts another), the screen module started, and helpers to
// make screens from vekpg sources and to look at what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/base.h"
#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "platform/plat_video.h"
#include "screens/screens.h"
#include "support/testsupport.h"

namespace ecrtest {

class EcrTest : public ::testing::Test {
  protected:
    void SetUp() override { demarrer("EGA"); }
    void TearDown() override { arreter(); }

    // The MM's working memory and its RAM and file pages (Kbytes) can be made small, to make the
    // screens swap out.
    void demarrer(const char* pilote, int16_t travail = 60000, int16_t kRam = 64,
                  int16_t kFichier = 64) {
        // The kernel's own files of the build tree, also when the test runs outside CTest.
        setenv("VEK_DONNEES", VEK_TEST_DONNEES, 0);
        plat::dosArenaReset(540 * 1024);
        mmrapport(0);
        mmopt(1);
        ASSERT_EQ(MMINI(travail, kRam, 0, kFichier, 0, 0, 0, ""), 1);
        ASSERT_EQ(AFFINIT(pilote), 1) << pilote;
        ASSERT_EQ(ECRINIT(), 1);
        ECRREPERTOIRE("");
        ECRBITMAPS(1);
        actif_ = true;
    }
    void arreter() {
        if (!actif_) return;
        AFFENREGISTRER(false);
        ECRFIN();
        MMFERMER();
        AFFFIN();
        actif_ = false;
    }
    void redemarrer(const char* pilote) {
        arreter();
        demarrer(pilote);
    }

    // The pointer driven by the test's events: no wait for events, the mouse installed anew and the
    // queue empty. sourisArreter takes it out again and restores the wait.
    static void sourisDemarrer() {
        EVTATTENTE(false);
        SOURISFIN();
        SOURISINIT();
        EVTVIDER();
    }
    static void sourisArreter() {
        SOURISFIN();
        EVTATTENTE(true);
    }

    // Compiles a vekpg source; the test fails on an error.
    static std::vector<uint8_t> compiler(const std::string& source);
    // A screen file NAME.PG in the test folder from a vekpg source.
    void fichierPg(const std::string& nom, const std::string& source) const;
    // Opens a vekpg source as a window (through a file, as "OUV" does); the screen's object.
    int16_t ouvrir(const std::string& source, bool dessiner = true);
    // A .PMP file of the given geometry, every row filled with one byte value.
    void fichierPmp(const std::string& nom, uint16_t octetsLigne, uint16_t hauteur, uint16_t plans,
                    uint8_t valeur = 0xAA) const;

    // The colour index of a pixel of the framebuffer.
    static uint8_t pixel(int x, int y) {
        const plat::VideoMemory& v = plat::videoMemory();
        return v.pixels[size_t(y) * v.width + x];
    }
    // The colour of the pixel at the middle of a cell.
    static uint8_t cellule(int colonne, int ligne) {
        return pixel(colonne * 8 + 4, ligne * affEtat.hauteurCellule + affEtat.hauteurCellule / 2);
    }
    // Recorded driver calls of one letter.
    static std::vector<AffAppel> appels(char lettre) {
        std::vector<AffAppel> r;
        for (const AffAppel& a : AFFENREGISTREMENT())
            if (a.lettre == lettre) r.push_back(a);
        return r;
    }

    vektest::TempDir dir_;
    int compteur_ = 0;
    bool actif_ = false;
};

} // namespace ecrtest

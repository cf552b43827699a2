// Shared fixture of the display tests: a fresh folder and DOS arena, the message log in VEK.ERR,
// a driver loaded by name with its colour table, the driver calls recorded, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/base.h"
#include "display/display.h"
#include "mm/mm.h"
#include "platform/plat_memory.h"
#include "platform/plat_video.h"
#include "support/testsupport.h"

namespace afftest {

// The test's working folder, taken before any test moves into its temporary folder.
inline const std::string kDossierSortie = std::filesystem::current_path().string();

class AffTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The drivers of the build tree, unless the environment names another data folder.
        setenv("VEK_DONNEES", VEK_DOSSIER_DONNEES, 0);
        AFFFIN();
        AFFENREGISTRER(false);
        plat::videoReset();
        plat::dosArenaReset(540 * 1024);
        MSGJOURNAL(1, "VEK.ERR");
    }
    void TearDown() override {
        AFFENREGISTRER(false);
        affIcones = 0;
        AFFFIN();
        MMFERMER();
        MSGJOURNAL(0, "");
    }

    // Loads the driver, makes its colour table current, origin (0, 0), recording on.
    void charger(const char* nom) {
        ASSERT_EQ(AFFINIT(nom), 1) << journal();
        AFFTABLECOUL(0);
        affOrigine = AffOrigine{};
        AFFENREGISTRER(true);
    }
    std::vector<std::string> appels() const { return AFFENREGISTREMENTTEXTES(); }
    void vider() const { AFFENREGISTREMENTVIDER(); }

    std::string journal() const { return dir_.read("VEK.ERR"); }
    const vektest::TempDir& dir() const { return dir_; }

    static uint8_t pixel(int x, int y) {
        const plat::VideoMemory& m = plat::videoMemory();
        return m.pixels[size_t(y) * m.width + x];
    }
    // Number of pixels of the mode's screen that are not 0.
    static int allumes() {
        const plat::VideoMemory& m = plat::videoMemory();
        int n = 0;
        for (int i = 0; i < m.width * m.height; ++i) n += m.pixels[i] != 0;
        return n;
    }
    // Writes the screen as PNG into the test's working folder (kept for a look afterwards).
    static void capture(const std::string& nom) {
        std::string chemin = kDossierSortie + "/" + nom;
        EXPECT_TRUE(plat::videoScreenshot(chemin.c_str())) << chemin;
    }

  private:
    vektest::TempDir dir_;
};

} // namespace afftest

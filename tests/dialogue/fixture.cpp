// Helpers of the dialog fixture.
#include "fixture.h"

#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "input/input.h"
#include "mm/mm.h"
#include "pgtext.h"
#include "platform/headless/input_script.h"
#include "platform/plat_backend.h"
#include "platform/plat_memory.h"
#include "platform/plat_speaker.h"
#include "platform/plat_video.h"
#include "screens/screens.h"

namespace dlgtest {

void Noyau::SetUp() {
    // Overwrite is 0, so a VEK_DONNEES already in the environment wins over the built-in folder.
    setenv("VEK_DONNEES", VEK_TEST_DONNEES, 0);
    plat::scriptReset();
    plat::scriptLoadText("", "vide");
    plat::dosArenaReset(540 * 1024);
    std::memset(&bloc, 0, sizeof bloc);
    // A failed ASSERT returns from SetUp at once, leaving demarre_ false, so TearDown sends no
    // "FIN".
    ASSERT_NE(VEKINITOVL(&bloc, &table), nullptr);
    demarre_ = true;
    DLGETAT().entreeSaute = true; // kept by "INI": as the kernel is loaded
    ASSERT_EQ(cmd("INI"), 0);
    plat::speakerClearRecord();
}

void Noyau::TearDown() {
    // A test skipped before the kernel took this exchange block sends it nothing: the kernel
    // still holds the block of the test before, which is gone.
    if (demarre_) cmd("FIN"); // also ends a text interlude still in progress
    plat::scriptReset();
}

uint16_t Noyau::cmd(const std::string& ligne, const char* donnees) {
    // The command gets a writable copy that lives until CMDENTREE returns; changes made to it are
    // dropped. A null donnees stays null, distinct from an empty string.
    std::string copie = donnees ? donnees : "";
    return CMDENTREE(ligne.c_str(), donnees ? copie.data() : nullptr);
}

void Noyau::ecran(const std::string& nom, const std::string& source) const {
    vekpg::CompileResult r = vekpg::compile(source);
    // ADD_FAILURE marks the test failed without stopping it, so the file is still written with
    // whatever bytes the compiler returned.
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, nom);
    dir_.write(nom + ".PG", std::string(r.bytes.begin(), r.bytes.end()));
}

uint16_t Noyau::ouvrir(const std::string& nom, const std::string& source) {
    ecran(nom, source);
    return cmd("OUV " + nom);
}

void Noyau::script(const std::string& texte) { plat::scriptLoadText(texte, "dialogue"); }

std::string Noyau::dialogue(const std::string& texte) {
    script(texte);
    // A non-empty script must still be pending here, before "DIA" plays it; an empty one must
    // leave nothing pending.
    EXPECT_EQ(plat::scriptPending(), !texte.empty());
    cmd("DIA");
    return bloc.commande_sortie;
}

std::string Noyau::cellule(int colonne, int ligne) {
    // Cells are 8 pixels wide: with a cell height of 16, column 3 and row 2 give "28 40".
    return std::to_string(colonne * 8 + 4) + " " +
           std::to_string(ligne * affEtat.hauteurCellule + affEtat.hauteurCellule / 2);
}

bool Noyau::capture(const std::string& nom) {
    return plat::videoScreenshot((std::string(VEK_TEST_SORTIE) + "/" + nom).c_str());
}

int16_t Noyau::sommet() {
    ECRSOMMET();
    return ECRPILE().sommet.ecran;
}

void NoyauFenetre::SetUp() {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "SDL video is not tested under the address sanitizer";
#endif
    setenv("VEK_AFFICHAGE", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    plat::backendReset();
    // Environment and backend are put back before skipping, so that later tests do not inherit the
    // SDL settings.
    if (std::strcmp(plat::backend().name, "sdl") != 0) {
        headless();
        GTEST_SKIP() << "no SDL video here";
    }
    Noyau::SetUp();
}

void NoyauFenetre::TearDown() {
    // "FIN" has to run while the window backend is still in place, hence before the switch to
    // headless.
    Noyau::TearDown();
    headless();
}

void NoyauFenetre::headless() {
    plat::backendReset();
    setenv("VEK_AFFICHAGE", "headless", 1);
    // The SDL variables are removed, not restored: values set before the test program started are
    // lost.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
}

} // namespace dlgtest

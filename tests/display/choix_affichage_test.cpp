// The display backend's choice: the list VEK_AFFICHAGE names, tried in order, each module through
// the trusted-module checks and the contract's layout word, the reason for every refusal on
// standard error, headless when nothing opens; without a list the window only when a display is
// there, quietly. The module of these tests does what VEK_ESSAI_AFFICHAGE says and notes its calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/plat_backend.h"
#include "platform/plat_keyboard.h"
#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;

// The calls of a module that is created, given the fixture's title and scale, and opened.
constexpr const char* kOuvert = "create;title Essai;scale 0;open;";

class ChoixAffichage : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::backendReset();
        fs::create_directory("donnees");
        fs::permissions("donnees", fs::perms(0755));
        setenv("VEK_DONNEES", (dir_.path() + "/donnees").c_str(), 1);
        plat::windowSetTitle("Essai");
        plat::windowSetScale(0);
    }
    void TearDown() override {
        plat::backendReset();
        plat::windowSetTitle("vek");
        plat::windowSetScale(0);
    }
    // Puts a module file into the data folder under the name of a backend's module.
    static void poser(const char* source, const char* nom) {
        const std::string cible = std::string("donnees/") + nom;
        fs::copy_file(source, cible, fs::copy_options::overwrite_existing);
        fs::permissions(cible, fs::perms(0755));
    }
    // The backend chosen now, and what the choice wrote on standard error.
    static std::string choisir(std::string* erreurs) {
        plat::backendReset();
        unsetenv("VEK_ESSAI_APPELS");
        testing::internal::CaptureStderr();
        const std::string nom = plat::backend().name;
        *erreurs = testing::internal::GetCapturedStderr();
        return nom;
    }
    static std::string appels() {
        const char* a = std::getenv("VEK_ESSAI_APPELS");
        return a ? a : "";
    }
    const vektest::TempDir& dir() const { return dir_; }

  private:
    vektest::SavedEnv env_{"VEK_AFFICHAGE",   "VEK_DONNEES",         "DISPLAY",
                           "WAYLAND_DISPLAY", "VEK_ESSAI_AFFICHAGE", "VEK_ESSAI_APPELS"};
    vektest::TempDir dir_;
};

TEST_F(ChoixAffichage, EachNameOfTheListIsTriedUntilOneOpens) {
    struct Cas {
        const char* quoi;
        const char* liste;
        const char* module; // the file installed as affichage_sdl.so, or none
        const char* mode;   // VEK_ESSAI_AFFICHAGE
        const char* choisi;
        const char* erreurs; // standard error, "%D" for the data folder
        const char* appels;
    } const cas[] = {
        {"the module opens", "sdl", VEK_AFFICHAGE_ESSAI, "", "essai", "", kOuvert},
        {"no module file", "sdl", nullptr, "", "headless",
         "vek: display backend 'sdl' unavailable: %D/affichage_sdl.so cannot be opened\n", ""},
        {"a module without the entry", "sdl", VEK_AUTRE_MODULE, "", "headless",
         "vek: display backend 'sdl' unavailable: %D/affichage_sdl.so does not export the "
         "module's entries\n",
         ""},
        {"a module of another contract", "sdl", VEK_AFFICHAGE_ESSAI, "autre", "headless",
         "vek: display backend 'sdl' unavailable: %D/affichage_sdl.so was built for another "
         "version of the kernel\n",
         "create;"},
        {"a module that cannot start", "sdl", VEK_AFFICHAGE_ESSAI, "echec", "headless",
         "vek: display backend 'sdl' cannot start here\n", kOuvert},
        {"an unknown name first", "inconnu,sdl", VEK_AFFICHAGE_ESSAI, "", "essai",
         "vek: display backend 'inconnu' unavailable: no backend of that name\n", kOuvert},
        {"a missing module first", "web,sdl", VEK_AFFICHAGE_ESSAI, "", "essai",
         "vek: display backend 'web' unavailable: %D/affichage_web.so cannot be opened\n", kOuvert},
        {"an empty name first", ",sdl,", VEK_AFFICHAGE_ESSAI, "", "essai",
         "vek: display backend '' unavailable: no backend of that name\n", kOuvert},
        {"headless ends the list", "inconnu,headless,sdl", VEK_AFFICHAGE_ESSAI, "", "headless",
         "vek: display backend 'inconnu' unavailable: no backend of that name\n", ""},
        {"every name fails", "sdl,web", VEK_AFFICHAGE_ESSAI, "echec", "headless",
         "vek: display backend 'sdl' cannot start here\n"
         "vek: display backend 'web' unavailable: %D/affichage_web.so cannot be opened\n",
         kOuvert},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        fs::remove("donnees/affichage_sdl.so");
        if (c.module) poser(c.module, "affichage_sdl.so");
        setenv("VEK_AFFICHAGE", c.liste, 1);
        setenv("VEK_ESSAI_AFFICHAGE", c.mode, 1);
        std::string erreurs;
        EXPECT_EQ(choisir(&erreurs), c.choisi);
        std::string attendu = c.erreurs;
        for (size_t p; (p = attendu.find("%D")) != std::string::npos;)
            attendu.replace(p, 2, dir().path() + "/donnees");
        EXPECT_EQ(erreurs, attendu);
        EXPECT_EQ(appels(), c.appels);
    }
}

// A module file that others could have changed is refused before any of its code runs.
TEST_F(ChoixAffichage, AModuleOthersCouldChangeNeverRuns) {
    poser(VEK_AFFICHAGE_ESSAI, "affichage_sdl.so");
    fs::permissions("donnees/affichage_sdl.so", fs::perms(0775));
    setenv("VEK_AFFICHAGE", "sdl", 1);
    std::string erreurs;
    EXPECT_EQ(choisir(&erreurs), "headless");
    EXPECT_EQ(erreurs, "vek: display backend 'sdl' unavailable: " + dir().path() +
                           "/donnees/affichage_sdl.so writable by its group or by others\n");
    EXPECT_EQ(appels(), "");
}

// Without a list the window is tried only when a display is there, and whatever happens nothing
// is said: headless is the normal answer on a machine without a screen.
TEST_F(ChoixAffichage, WithoutAListTheWindowIsTriedQuietlyWhenADisplayIsThere) {
    struct Cas {
        const char* quoi;
        const char* display;
        const char* wayland;
        bool module;
        const char* mode;
        const char* choisi;
        const char* appels;
    } const cas[] = {
        {"no display", nullptr, nullptr, true, "", "headless", ""},
        {"empty display names", "", "", true, "", "headless", ""},
        {"an X display", ":99", nullptr, true, "", "essai", kOuvert},
        {"a Wayland display", "", "wayland-9", true, "", "essai", kOuvert},
        {"the window cannot start", ":99", nullptr, true, "echec", "headless", kOuvert},
        {"no module", ":99", nullptr, false, "", "headless", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        fs::remove("donnees/affichage_sdl.so");
        if (c.module) poser(VEK_AFFICHAGE_ESSAI, "affichage_sdl.so");
        for (auto [nom, valeur] : {std::pair{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}})
            if (valeur)
                setenv(nom, valeur, 1);
            else
                unsetenv(nom);
        setenv("VEK_ESSAI_AFFICHAGE", c.mode, 1);
        std::string erreurs;
        EXPECT_EQ(choisir(&erreurs), c.choisi);
        EXPECT_EQ(erreurs, "");
        EXPECT_EQ(appels(), c.appels);
    }
    // An empty list is no list.
    poser(VEK_AFFICHAGE_ESSAI, "affichage_sdl.so");
    setenv("VEK_AFFICHAGE", "", 1);
    setenv("DISPLAY", ":99", 1);
    setenv("VEK_ESSAI_AFFICHAGE", "", 1);
    std::string erreurs;
    EXPECT_EQ(choisir(&erreurs), "essai");
    EXPECT_EQ(erreurs, "");
}

// The title, the scale, settling and letting go reach the backend in use when it has them; a
// backend without them takes the calls without harm; the choice is closed by a reset.
TEST_F(ChoixAffichage, CallsReachTheBackendInUseWhenItHasThem) {
    poser(VEK_AFFICHAGE_ESSAI, "affichage_sdl.so");
    setenv("VEK_AFFICHAGE", "sdl", 1);
    unsetenv("VEK_ESSAI_APPELS");
    plat::backendSettle(); // nothing chosen yet: nothing to settle, nothing chosen by it
    EXPECT_EQ(appels(), "");
    std::string erreurs;
    ASSERT_EQ(choisir(&erreurs), "essai");
    unsetenv("VEK_ESSAI_APPELS");
    plat::windowSetTitle("Deux");
    plat::windowSetTitle(nullptr);
    plat::windowSetScale(-2);
    plat::windowSetScale(3);
    plat::backendSettle();
    plat::backendLetGo();
    plat::backendReset();
    EXPECT_EQ(appels(), "title Deux;title ;scale 0;scale 3;settle;letgo;close;");
    // The title and the scale asked for meanwhile are the next window's.
    plat::windowSetTitle("Trois");
    ASSERT_EQ(choisir(&erreurs), "essai");
    EXPECT_EQ(appels(), "create;title Trois;scale 3;open;");

    setenv("VEK_ESSAI_AFFICHAGE", "sobre", 1);
    ASSERT_EQ(choisir(&erreurs), "sobre");
    EXPECT_EQ(appels(), "create;open;");
    unsetenv("VEK_ESSAI_APPELS");
    plat::windowSetTitle("Quatre");
    plat::windowSetScale(2);
    plat::backendLetGo();
    plat::backendSettle();
    EXPECT_EQ(appels(), "settle;");
}

// A wait for the user (a dialog's or a key read's) that learns the window was closed ends the
// program with its message and the exit code for no more input.
TEST_F(ChoixAffichage, AClosedWindowEndsTheProgram) {
    poser(VEK_AFFICHAGE_ESSAI, "affichage_sdl.so");
    setenv("VEK_AFFICHAGE", "sdl", 1);
    std::string erreurs;
    ASSERT_EQ(choisir(&erreurs), "essai");
    EXPECT_EXIT(plat::backendNoInput(), testing::ExitedWithCode(plat::kExitNoInput),
                "la fenetre a ete fermee; fin du programme");
    // A direct key read (the disk error box's letter) says the same, not that a script ran out.
    plat::keyClear();
    EXPECT_EXIT(plat::keyWait(), testing::ExitedWithCode(plat::kExitNoInput),
                "la fenetre a ete fermee; fin du programme");
}

} // namespace

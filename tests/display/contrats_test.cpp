// The layout words of the module contracts: a video driver attaches only to the video memory it
// was built for, and the window module gives its backend only to the host table it was built
// for; a module of another build is refused and unloaded, never called.
#include <filesystem>
#include <string>

#include "affichage_fixture.h"
#include "platform/plat_backend.h"
#include "platform/plat_module.h"

namespace afftest {
namespace {

namespace fs = std::filesystem;

class Contrats : public AffTest {};

TEST_F(Contrats, ADriverForAnotherVideoMemoryIsRefused) {
    fs::create_directories("c/VEK3");
    setenv("VEK_LECTEUR_C", (dir().path() + "/c").c_str(), 1);
    fs::copy_file(VEK_PILOTE_AUTRE, "c/VEK3/CGA.DRV");
    fs::permissions("c/VEK3/CGA.DRV", fs::perms(0755));
    unsetenv("VEK_AUTRE_PILOTE_APPELE");
    EXPECT_EQ(AFFINIT("CGA"), 0);
    EXPECT_EQ(journal(),
              "AFFINIT: probleme lors du chargement du pilote video \\VEK3\\CGA.DRV\r\n");
    EXPECT_EQ(affEtat.charge, 0);
    EXPECT_EQ(std::getenv("VEK_AUTRE_PILOTE_APPELE"), nullptr);
    unsetenv("VEK_LECTEUR_C");

    // A real driver checks the layout word of the memory it is given.
    plat::ModuleRefusal refus = plat::ModuleRefusal::None;
    void* vga = plat::moduleOpen(std::string(VEK_DOSSIER_DONNEES) + "/VGA.DRV",
                                 {"vekPiloteAttacher", "vekPilote"}, &refus);
    ASSERT_NE(vga, nullptr) << plat::moduleRefusalText(refus);
    using Attacher = int (*)(plat::VideoMemory*);
    auto attacher = reinterpret_cast<Attacher>(plat::moduleSymbol(vga, "vekPiloteAttacher"));
    ASSERT_NE(attacher, nullptr);
    static plat::VideoMemory autre{};
    autre.layout = plat::kVideoLayout + 1;
    EXPECT_EQ(attacher(&autre), 0);
    EXPECT_EQ(attacher(nullptr), 0);
    EXPECT_EQ(attacher(&plat::videoMemory()), 1);
    plat::moduleClose(vga);
}

#if __has_include(<SDL.h>)
TEST_F(Contrats, TheWindowModuleServesOnlyItsOwnHostTable) {
    plat::ModuleRefusal refus = plat::ModuleRefusal::None;
    void* m = plat::moduleOpen(std::string(VEK_DOSSIER_DONNEES) + "/affichage_sdl.so",
                               {plat::kBackendCreateEntry}, &refus);
    ASSERT_NE(m, nullptr) << plat::moduleRefusalText(refus);
    auto creer =
        reinterpret_cast<plat::BackendCreate>(plat::moduleSymbol(m, plat::kBackendCreateEntry));
    ASSERT_NE(creer, nullptr);
    EXPECT_EQ(creer(nullptr), nullptr);
    plat::BackendHost autre = plat::backendHost();
    autre.layout = plat::kBackendLayout - 1;
    EXPECT_EQ(creer(&autre), nullptr);
    const plat::Backend* b = creer(&plat::backendHost());
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "sdl");
    plat::moduleClose(m);
}
#endif

} // namespace
} // namespace afftest

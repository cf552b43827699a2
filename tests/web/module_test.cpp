// The browser display as the kernel uses it: affichage_web.so loaded from the data folder for
// VEK_AFFICHAGE=web, the kernel's own screen on the page, the page's keys in the BIOS keyboard
// buffer and its mouse in the mouse driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client_web.h"
#include "platform/plat_backend.h"
#include "platform/plat_files.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_module.h"
#include "platform/plat_mouse.h"
#include "platform/plat_video.h"

namespace {

class ModuleWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::backendReset();
        plat::videoReset();
        plat::keyClear();
        setenv("VEK_AFFICHAGE", "web", 1);
        setenv("VEK_WEB", "127.0.0.1:0", 1);
        testing::internal::CaptureStderr();
        nom = plat::backend().name;
        journal = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        plat::backendReset();
        setenv("VEK_AFFICHAGE", "headless", 1);
        unsetenv("VEK_WEB");
        plat::keyClear();
    }
    // The address the kernel printed.
    webtest::Adresse adresse() const {
        const size_t u = journal.find("served at ");
        if (u == std::string::npos) return {};
        return webtest::lireUrl(journal.substr(u + 10, journal.find('\n', u) - u - 10));
    }
    std::string nom, journal;
};

// A page that connects and takes its first frame.
bool ouvrirPage(webtest::Client& c, const webtest::Adresse& a) {
    const std::string hote = a.hote + ":" + std::to_string(a.port);
    if (c.poignee("/?t=" + a.jeton, hote, "http://" + hote) != 101) return false;
    c.envoyer(webtest::kBinaire, {plat::web::kMsgHello});
    plat::web::Image page;
    return c.image(page);
}

TEST_F(ModuleWeb, TheKernelServesItsScreenAndTakesThePagesKeysAndMouse) {
    ASSERT_EQ(nom, "web") << journal;
    const webtest::Adresse a = adresse();
    ASSERT_GT(a.port, 0) << journal;
    webtest::Client c(a.port);
    const std::string hote = a.hote + ":" + std::to_string(a.port);
    ASSERT_EQ(c.poignee("/?t=" + a.jeton, hote, "http://" + hote), 101);
    plat::videoTeletype("Bonjour", 7);
    c.envoyer(webtest::kBinaire, {plat::web::kMsgHello});
    EXPECT_EQ(plat::backend().pump(3000), plat::PumpResult::Input);

    // The text screen, as the kernel renders it.
    plat::web::Image page;
    ASSERT_TRUE(c.image(page));
    std::vector<uint8_t> attendu(size_t(plat::kVideoMaxWidth) * plat::kVideoMaxHeight);
    int largeur = 0, hauteur = 0;
    uint8_t palette[16][3];
    plat::videoRenderIndexed(attendu.data(), &largeur, &hauteur, palette);
    ASSERT_EQ(page.largeur, largeur);
    ASSERT_EQ(page.hauteur, hauteur);
    EXPECT_EQ(std::memcmp(page.indices.data(), attendu.data(), page.indices.size()), 0);
    EXPECT_EQ(std::memcmp(page.palette, palette, sizeof palette), 0);

    // 'a' as the page sends it: the key (USB usage 4, keycode 'a'), then the text typed.
    c.envoyer(webtest::kBinaire, {'K', 4, 0, 'a', 0, 0, 0, 0, 0});
    c.envoyer(webtest::kBinaire, {'T', 'a'});
    c.envoyer(webtest::kBinaire, {'U', 4, 0, 'a', 0, 0, 0, 0, 0});
    c.envoyer(webtest::kBinaire, {plat::web::kMsgMouse, 1, 0, 100, 0, 50, 0}); // left down
    uint16_t code = 0;
    int16_t x = 0, y = 0;
    uint16_t boutons = 0;
    for (int i = 0; i < 100 && boutons == 0; ++i) {
        plat::backend().pump(1000);
        plat::mousePosition(&x, &y, &boutons);
    }
    ASSERT_TRUE(plat::keyPeek(&code));
    EXPECT_EQ(code, 0x1E61) << "scan code of A, character a";
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(boutons, 1);
    c.envoyer(webtest::kBinaire, {plat::web::kMsgMouse, 2, 0, 100, 0, 50, 0}); // and up
    for (int i = 0; i < 100 && boutons != 0; ++i) {
        plat::backend().pump(1000);
        plat::mousePosition(&x, &y, &boutons);
    }
    EXPECT_EQ(boutons, 0);

    // The kernel lets the display go: the page is told.
    plat::backendReset();
    std::vector<uint8_t> m;
    while (c.message(m) && !m.empty() && m[0] != plat::web::kMsgFin) {}
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m[0], plat::web::kMsgFin);
}

// The application waits for a key while its page goes away without a word: the wait goes on
// (no input ending the program), and the key of the page opened next ends it.
TEST_F(ModuleWeb, AKeyWaitOutlivesItsPageAndTakesTheKeyOfTheNextOne) {
    ASSERT_EQ(nom, "web") << journal;
    const webtest::Adresse a = adresse();
    bool premiere = false, seconde = false;
    std::thread page([&] {
        {
            webtest::Client c(a.port);
            premiere = ouvrirPage(c, a);
            c.ecrire(std::string("\x82\x89K\x04", 4)); // half a key, then gone
        }
        // The kernel takes its time to see the first one go: the second may be refused first.
        for (int essai = 0; essai < 100 && !seconde; ++essai) {
            webtest::Client c(a.port);
            seconde = ouvrirPage(c, a);
            if (!seconde) continue;
            c.envoyer(webtest::kBinaire, {'K', 0x28, 0, 13, 0, 0, 0, 0, 0}); // Enter
            c.envoyer(webtest::kBinaire, {'U', 0x28, 0, 13, 0, 0, 0, 0, 0});
            std::vector<uint8_t> m;
            while (c.message(m) && !m.empty() && m[0] != plat::web::kMsgFin) {}
        }
    });
    const uint16_t code = plat::keyWait();
    plat::backendReset(); // the page that took over is told the end, and the thread ends
    page.join();
    EXPECT_TRUE(premiere);
    EXPECT_TRUE(seconde);
    EXPECT_EQ(code, 0x1C0D) << "Enter";
}

// A module built for another host table gives no backend, and the kernel does not use it.
TEST(ModuleWebContrat, AHostTableOfAnotherLayoutIsRefused) {
    plat::ModuleRefusal refus = plat::ModuleRefusal::None;
    void* module = plat::moduleOpen(plat::dataDirectory() + "/affichage_web.so",
                                    {plat::kBackendCreateEntry}, &refus);
    ASSERT_NE(module, nullptr) << plat::moduleRefusalText(refus);
    auto creer = reinterpret_cast<plat::BackendCreate>(
        plat::moduleSymbol(module, plat::kBackendCreateEntry));
    ASSERT_NE(creer, nullptr);
    plat::BackendHost autre = plat::backendHost();
    autre.layout = plat::kBackendLayout + 1;
    EXPECT_EQ(creer(&autre), nullptr);
    EXPECT_EQ(creer(nullptr), nullptr);
    const plat::Backend* b = creer(&plat::backendHost());
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "web");
    plat::moduleClose(module);
}

} // namespace

// The browser display backend on a host table of the test's own, with a page played by the
// tests' client over a loopback socket: the frames it sends rebuild the framebuffer exactly and
// only change what changed; keys, text and mouse reach the host as the page sent them; a page
// that goes away or comes back costs nothing; the end of the application is told to the page.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client_web.h"
#include "platform/plat_mouse.h"
#include "platform/plat_video.h"
#include "platform/web/web.h"
#include "platform/web/web_ecran.h"

namespace {

using plat::kBackendWeb;
using plat::PumpResult;
using webtest::Client;

// What the backend handed to the host.
struct Appel {
    std::string genre; // "down", "up", "text", "mouse"
    int a = 0;
    int32_t b = 0;
    int c = 0, d = 0;
    std::string texte;
    bool operator==(const Appel&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Appel& a) {
    return o << a.genre << "(" << a.a << ", " << a.b << ", " << a.c << ", " << a.d << ", '"
             << a.texte << "')";
}

struct Hote {
    std::unique_ptr<plat::VideoMemory> video = std::make_unique<plat::VideoMemory>();
    std::vector<Appel> appels;
    bool touchesEnAttente = false; // what deliverKeys answers
    plat::BackendHost table{};
};
Hote* gHote = nullptr;

void rendreIndices(uint8_t* indices, int* largeur, int* hauteur, uint8_t palette[16][3]) {
    const plat::VideoMemory& v = *gHote->video;
    *largeur = v.mode == plat::kVideoGraphics ? v.width : plat::kTextColumns * 8;
    *hauteur = v.mode == plat::kVideoGraphics ? v.height : plat::kTextRows * 16;
    const size_t n = size_t(*largeur) * size_t(*hauteur);
    if (v.mode == plat::kVideoGraphics)
        std::memcpy(indices, v.pixels, n);
    else
        std::memset(indices, 1, n); // a blue text screen is enough here
    std::memcpy(palette, v.palette, sizeof v.palette);
}

class BackendWeb : public ::testing::Test {
  protected:
    void SetUp() override {
        gHote = &hote;
        plat::VideoMemory& v = *hote.video;
        v.layout = plat::kVideoLayout;
        v.mode = plat::kVideoGraphics;
        v.width = 640;
        v.height = 480;
        std::memcpy(v.palette, plat::kEgaPalette, sizeof v.palette);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) v.pixels[y * 640 + x] = uint8_t((x / 8 + y / 16) % 16);
        plat::BackendHost& t = hote.table;
        t.layout = plat::kBackendLayout;
        t.video = hote.video.get();
        t.renderIndexed = rendreIndices;
        t.keyDown = [](int s, int32_t k, uint16_t m) {
            gHote->appels.push_back({"down", s, k, m});
        };
        t.keyUp = [](int s, int32_t k, uint16_t m) { gHote->appels.push_back({"up", s, k, m}); };
        t.text = [](const char* u) { gHote->appels.push_back({"text", 0, 0, 0, 0, u}); };
        t.deliverKeys = [] { return gHote->touchesEnAttente; };
        t.mouseEvent = [](uint16_t c, uint16_t b, int16_t x, int16_t y) {
            gHote->appels.push_back({"mouse", c, b, x, y});
        };
        plat::webAttach(&t);
        setenv("VEK_WEB", "127.0.0.1:0", 1);
        testing::internal::CaptureStderr();
        const bool ouvert = kBackendWeb.open();
        const std::string journal = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ouvert) << journal;
        const size_t u = journal.find("served at ");
        ASSERT_NE(u, std::string::npos) << journal;
        url = journal.substr(u + 10, journal.find('\n', u) - u - 10);
        adresse = webtest::lireUrl(url);
    }
    void TearDown() override {
        kBackendWeb.close();
        unsetenv("VEK_WEB");
        gHote = nullptr;
    }

    // A page that connects and says hello; the backend answers with the whole screen.
    std::unique_ptr<Client> page(plat::web::Image& image, std::string* genres = nullptr) {
        auto c = std::make_unique<Client>(adresse.port);
        const std::string hote = adresse.hote + ":" + std::to_string(adresse.port);
        EXPECT_EQ(c->poignee("/?t=" + adresse.jeton, hote, "http://" + hote), 101);
        c->envoyer(webtest::kBinaire, {plat::web::kMsgHello});
        EXPECT_EQ(kBackendWeb.pump(3000), PumpResult::Input);
        EXPECT_TRUE(c->image(image, genres));
        return c;
    }

    // The page's image is the host's screen, palette included.
    void memeImage(const plat::web::Image& image) {
        const plat::VideoMemory& v = *hote.video;
        ASSERT_EQ(image.largeur, v.width);
        ASSERT_EQ(image.hauteur, v.height);
        EXPECT_EQ(std::memcmp(image.indices.data(), v.pixels, image.indices.size()), 0);
        EXPECT_EQ(std::memcmp(image.palette, v.palette, sizeof v.palette), 0);
    }

    // Sends the page's messages and lets the backend take them.
    std::vector<Appel> recevoir(Client& c, const std::vector<std::vector<uint8_t>>& messages) {
        hote.appels.clear();
        for (const auto& m : messages) c.envoyer(webtest::kBinaire, m);
        // A last message of its own marks the end: every earlier one was taken by then.
        c.envoyer(webtest::kBinaire, {'T', '#'});
        for (int i = 0; i < 100; ++i) {
            kBackendWeb.pump(1000);
            if (!hote.appels.empty() && hote.appels.back() == Appel{"text", 0, 0, 0, 0, "#"}) {
                hote.appels.pop_back();
                return hote.appels;
            }
        }
        ADD_FAILURE() << "the page's messages did not all arrive";
        return {};
    }

    Hote hote;
    std::string url;
    webtest::Adresse adresse;
};

std::vector<uint8_t> touche(uint8_t genre, unsigned scancode, uint32_t code, unsigned mod) {
    return {genre,
            uint8_t(scancode),
            uint8_t(scancode >> 8),
            uint8_t(code),
            uint8_t(code >> 8),
            uint8_t(code >> 16),
            uint8_t(code >> 24),
            uint8_t(mod),
            uint8_t(mod >> 8)};
}

std::vector<uint8_t> souris(uint8_t genre, uint8_t bouton, int x, int y) {
    return {plat::web::kMsgMouse, genre,      bouton,         uint8_t(x),
            uint8_t(x >> 8),      uint8_t(y), uint8_t(y >> 8)};
}

TEST_F(BackendWeb, ThePageGetsTheScreenThenOnlyWhatChanged) {
    EXPECT_EQ(adresse.hote, "127.0.0.1");
    plat::web::Image image;
    std::string genres;
    auto c = page(image, &genres);
    EXPECT_EQ(genres.substr(0, 3), "MPR");
    memeImage(image);

    // A few pixels: a small rectangle, no mode, no palette.
    plat::VideoMemory& v = *hote.video;
    for (int y = 200; y < 210; ++y)
        for (int x = 300; x < 310; ++x) v.pixels[y * 640 + x] = 14;
    ++v.changes;
    kBackendWeb.settle();
    genres.clear();
    ASSERT_TRUE(c->image(image, &genres));
    EXPECT_EQ(genres, "RF");
    memeImage(image);

    // The palette alone.
    v.palette[14][0] = 0x12;
    ++v.changes;
    kBackendWeb.present();
    kBackendWeb.settle();
    genres.clear();
    ASSERT_TRUE(c->image(image, &genres));
    EXPECT_EQ(genres, "PF");
    memeImage(image);

    // A new mode: its size, then the whole screen.
    v.width = 320;
    v.height = 200;
    ++v.changes;
    kBackendWeb.settle();
    genres.clear();
    ASSERT_TRUE(c->image(image, &genres));
    EXPECT_EQ(genres[0], 'M');
    memeImage(image);

    // Nothing changed: nothing goes; the next message is the beep.
    kBackendWeb.settle();
    kBackendWeb.beep(2711, 18);
    std::vector<uint8_t> m;
    ASSERT_TRUE(c->message(m));
    EXPECT_EQ(m,
              (std::vector<uint8_t>{plat::web::kMsgBeep, 440 & 255, 440 >> 8, 989 & 255, 989 >> 8}))
        << "440 Hz for 18 ticks";
    kBackendWeb.beep(0, 65535); // the longest: divisor 0 is 65 536, the length is capped
    ASSERT_TRUE(c->message(m));
    EXPECT_EQ(m, (std::vector<uint8_t>{plat::web::kMsgBeep, 18, 0, 255, 255}));
}

TEST_F(BackendWeb, APageThatComesBackGetsTheWholeScreenAgain) {
    plat::web::Image image;
    {
        auto c = page(image);
        c->envoyer(webtest::kFermer, {0x03, 0xE8});
        EXPECT_TRUE(c->fermeParLeServeur());
    }
    // Drawn while no page looked: the next page gets it whole, and nothing stale.
    hote.video->pixels[0] = 15;
    ++hote.video->changes;
    kBackendWeb.settle();
    EXPECT_EQ(kBackendWeb.pump(0), PumpResult::Timeout);
    plat::web::Image nouvelle;
    std::string genres;
    auto c = page(nouvelle, &genres);
    EXPECT_EQ(genres.substr(0, 2), "MP");
    memeImage(nouvelle);
}

TEST_F(BackendWeb, APageThatVanishesMidDialogLeavesTheApplicationRunning) {
    plat::web::Image image;
    {
        auto c = page(image);
        c->ecrire(std::string("\x82\x89K", 3)); // half a key message, then gone
    }
    // The application goes on drawing and waiting as if nothing happened.
    for (int i = 0; i < 5; ++i) {
        hote.video->pixels[i] = uint8_t(i);
        ++hote.video->changes;
        kBackendWeb.settle();
        kBackendWeb.beep(1000, 1);
        EXPECT_NE(kBackendWeb.pump(10), PumpResult::Never);
    }
    EXPECT_TRUE(hote.appels.empty()) << hote.appels.front();
    plat::web::Image nouvelle;
    auto c = page(nouvelle);
    memeImage(nouvelle);
}

TEST_F(BackendWeb, KeysAndTextReachTheHostAsThePageSentThem) {
    plat::web::Image image;
    auto c = page(image);
    std::vector<uint8_t> texteLong(71, 'x');
    texteLong[0] = plat::web::kMsgText;
    const std::vector<std::vector<uint8_t>> envoyes = {
        touche('K', 4, 'a', 0x0001), // a with left Shift
        touche('U', 4, 'a', 0x0001),
        touche('K', 0x50, 0x40000050, 0),      // Left: a keycode above 16 bits
        touche('K', 0xE6, 0x400000E6, 0x0200), // right Alt, Alt Gr's modifier
        {'T', 0xC3, 0xA9},                     // é in UTF-8
        texteLong,                             // cut to 63 bytes
        {'T'},                                 // nothing typed
        {'K', 4, 0, 'a', 0, 0, 0, 0},          // one byte short
        {'U', 4, 0, 'a', 0, 0, 0, 0, 0, 0},    // one byte too many
        {'Z', 1, 2, 3},                        // no such message
        {},                                    // empty
    };
    const std::vector<Appel> attendus = {
        {"down", 4, 'a', 1},
        {"up", 4, 'a', 1},
        {"down", 0x50, 0x40000050, 0},
        {"down", 0xE6, 0x400000E6, 0x200},
        {"text", 0, 0, 0, 0, "\xC3\xA9"},
        {"text", 0, 0, 0, 0, std::string(63, 'x')},
        {"text", 0, 0, 0, 0, ""},
    };
    EXPECT_EQ(recevoir(*c, envoyes), attendus);
}

TEST_F(BackendWeb, AWaitEndsOnInputOrWhenItsTimeIsUp) {
    plat::web::Image image;
    auto c = page(image);
    EXPECT_EQ(kBackendWeb.pump(0), PumpResult::Timeout) << "nothing came";
    EXPECT_EQ(kBackendWeb.pump(5), PumpResult::Timeout);
    c->envoyer(webtest::kBinaire, {plat::web::kMsgMouse}); // malformed, but the page spoke
    EXPECT_EQ(kBackendWeb.pump(3000), PumpResult::Input);
    hote.touchesEnAttente = true; // keys typed ahead go into the buffer: that is input
    EXPECT_EQ(kBackendWeb.pump(0), PumpResult::Input);
}

TEST_F(BackendWeb, MouseEventsReachTheHostOnlyWhenTheyAreNewsAndOnTheScreen) {
    plat::web::Image image;
    auto c = page(image);
    using namespace plat;
    // From a known place with no button down (the state lasts as long as the module).
    recevoir(*c, {souris(0, 0, 123, 45), souris(2, 0, 123, 45), souris(2, 1, 123, 45)});
    const struct {
        const char* cas;
        std::vector<uint8_t> message;
        std::vector<Appel> attendus;
    } kCas[] = {
        {"a move", souris(0, 0, 10, 20), {{"mouse", kMouseMoved, 0, 10, 20}}},
        {"no move", souris(0, 0, 10, 20), {}},
        {"left down", souris(1, 0, 10, 20), {{"mouse", kMouseLeftDown, 1, 10, 20}}},
        {"left down again", souris(1, 0, 10, 20), {}},
        {"right down", souris(1, 1, 10, 20), {{"mouse", kMouseRightDown, 3, 10, 20}}},
        {"left up, moved",
         souris(2, 0, 11, 20),
         {{"mouse", kMouseLeftUp | kMouseMoved, 2, 11, 20}}},
        {"right up", souris(2, 1, 11, 20), {{"mouse", kMouseRightUp, 0, 11, 20}}},
        {"right up again", souris(2, 1, 11, 20), {}},
        {"the last pixel", souris(0, 0, 639, 479), {{"mouse", kMouseMoved, 0, 639, 479}}},
        {"past the right edge", souris(0, 0, 640, 0), {}},
        {"past the bottom", souris(0, 0, 0, 480), {}},
        {"left of the screen", souris(0, 0, -1, 0), {}},
        {"above the screen", souris(0, 0, 0, -1), {}},
        {"a third button", souris(1, 2, 5, 5), {}},
        {"no such event", souris(3, 0, 5, 5), {}},
        {"too short", {web::kMsgMouse, 0, 0, 5, 0, 5}, {}},
    };
    for (const auto& k : kCas) EXPECT_EQ(recevoir(*c, {k.message}), k.attendus) << k.cas;
    // On the text screen the page shows 80 x 25 cells of 8 x 16 pixels.
    hote.video->mode = kVideoText;
    EXPECT_EQ(recevoir(*c, {souris(0, 0, 639, 399)}),
              (std::vector<Appel>{{"mouse", kMouseMoved, 0, 639, 399}}));
    EXPECT_TRUE(recevoir(*c, {souris(0, 0, 639, 400)}).empty());
}

TEST_F(BackendWeb, ASlowPageGetsFewerFramesAndEndsWithTheLastOne) {
    plat::web::Image image;
    auto c = page(image);
    // Noise compresses badly: each frame is hundreds of kilobytes the page does not read.
    plat::VideoMemory& v = *hote.video;
    uint32_t x = 12345;
    const int kImages = 30;
    for (int n = 0; n < kImages; ++n) {
        for (int i = 0; i < 640 * 480; ++i) {
            x = x * 1103515245u + 12345u;
            v.pixels[i] = uint8_t(x >> 28);
        }
        ++v.changes;
        kBackendWeb.pump(0);
    }
    // The page catches up; the next wait sends what it has not seen.
    int images = 0;
    while (c->image(image)) {
        ++images;
        if (std::memcmp(image.indices.data(), v.pixels, image.indices.size()) == 0) break;
        kBackendWeb.pump(0);
    }
    EXPECT_LT(images, kImages) << "frames were dropped, not queued";
    memeImage(image);
}

TEST_F(BackendWeb, TheEndOfTheApplicationIsToldToThePage) {
    plat::web::Image image;
    auto c = page(image);
    hote.video->pixels[5] = 9;
    ++hote.video->changes; // drawn last, still shown
    kBackendWeb.close();
    std::vector<uint8_t> m;
    std::string genres;
    while (c->message(m) && !m.empty() && m[0] != plat::web::kMsgFin) {
        genres += char(m[0]);
        ASSERT_TRUE(webtest::appliquer(m, image));
    }
    EXPECT_EQ(genres, "RF");
    memeImage(image);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(std::string(m.begin() + 1, m.end()), "L'application est terminée.");
    webtest::Trame t;
    ASSERT_TRUE(c->lire(t));
    EXPECT_EQ(t.code, webtest::kFermer);
    EXPECT_TRUE(c->fermeParLeServeur());
    // Closed: nothing more goes out, and a second close is harmless.
    kBackendWeb.beep(1000, 1);
    kBackendWeb.present();
    kBackendWeb.settle();
    EXPECT_EQ(kBackendWeb.pump(0), PumpResult::Timeout);
    kBackendWeb.close();
}

TEST_F(BackendWeb, OpeningTwiceKeepsTheServer) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(kBackendWeb.open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    plat::web::Image image;
    page(image);
}

// The backend does not open where it cannot serve; the kernel then takes the next display.
TEST(BackendWebOuverture, ABusyPortOrABadAddressKeepsItClosed) {
    const int occupe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(occupe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(occupe, 1), 0);
    socklen_t n = sizeof a;
    getsockname(occupe, reinterpret_cast<sockaddr*>(&a), &n);
    plat::BackendHost table{};
    table.layout = plat::kBackendLayout;
    plat::webAttach(&table);
    const struct {
        std::string adresse, raison;
    } kCas[] = {
        {"127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "cannot listen"},
        {"127.0.0.1:huit", "bad address"},
    };
    for (const auto& c : kCas) {
        setenv("VEK_WEB", c.adresse.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kBackendWeb.open()) << c.adresse;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.raison), std::string::npos);
        EXPECT_EQ(kBackendWeb.pump(0), PumpResult::Timeout) << "closed, it waits for nothing";
    }
    unsetenv("VEK_WEB");
    close(occupe);
}

} // namespace

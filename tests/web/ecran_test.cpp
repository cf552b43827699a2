// The browser display's screen messages: which rectangles a change sends, and that what they
// carry rebuilds the image exactly.
#include "client_web.h"
#include "platform/web/web_ecran.h"
#include <gtest/gtest.h>

namespace {

using plat::web::Encodeur;
using plat::web::Image;
using plat::web::Rect;

Image image(int w, int h, uint8_t fond = 3) {
    Image im;
    im.largeur = w;
    im.hauteur = h;
    im.indices.assign(size_t(w) * h, fond);
    for (int i = 0; i < 16; ++i) im.palette[i][0] = uint8_t(i * 16);
    return im;
}

// Applies the messages to a page-side copy, as the page does.
void appliquer(const std::vector<std::vector<uint8_t>>& messages, Image& page) {
    for (const auto& m : messages) ASSERT_TRUE(webtest::appliquer(m, page)) << m.size();
}

TEST(WebEcran, ChangedTilesBecomeFewRectangles) {
    const struct {
        const char* cas;
        int largeur;
        std::vector<std::pair<int, int>> pixels; // changed pixels
        std::vector<Rect> attendus;
    } cas[] = {
        {"nothing changed", 640, {}, {}},
        {"one pixel: its tile", 640, {{17, 33}}, {{16, 32, 16, 16}}},
        {"two far pixels: two tiles",
         640,
         {{0, 0}, {600, 400}},
         {{0, 0, 16, 16}, {592, 400, 16, 16}}},
        {"a column of tiles: one rectangle", 640, {{5, 5}, {5, 20}, {5, 40}}, {{0, 0, 16, 48}}},
        {"a row of tiles: one rectangle", 640, {{5, 5}, {20, 5}, {40, 5}}, {{0, 0, 48, 16}}},
        {"the last tile", 640, {{639, 479}}, {{624, 464, 16, 16}}},
        {"a tile past the edge is cut to the image", 630, {{629, 0}}, {{624, 0, 6, 16}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Image avant = image(c.largeur, 480), apres = avant;
        for (auto [x, y] : c.pixels) apres.indices[size_t(y) * c.largeur + x] = 9;
        const std::vector<Rect> r = plat::web::rectanglesChanges(avant, apres);
        ASSERT_EQ(r.size(), c.attendus.size());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].x, c.attendus[i].x);
            EXPECT_EQ(r[i].y, c.attendus[i].y);
            EXPECT_EQ(r[i].w, c.attendus[i].w);
            EXPECT_EQ(r[i].h, c.attendus[i].h);
        }
    }
}

TEST(WebEcran, MessagesRebuildEveryImageOnThePage) {
    Encodeur e;
    Image page;
    Image ecran = image(640, 480);
    // First frame: mode, palette, the whole image, frame end.
    auto m = e.messages(ecran);
    ASSERT_GE(m.size(), 4u);
    EXPECT_EQ(m.front()[0], plat::web::kMsgMode);
    EXPECT_EQ(m.back(), std::vector<uint8_t>{plat::web::kMsgFrame});
    appliquer(m, page);
    EXPECT_EQ(page.indices, ecran.indices);
    // Nothing changed: nothing is sent.
    EXPECT_TRUE(e.messages(ecran).empty());
    // A typed character: a few cells change, and the message stays small.
    for (int y = 100; y < 116; ++y)
        for (int x = 200; x < 208; ++x) ecran.indices[size_t(y) * 640 + x] = uint8_t((x ^ y) & 15);
    m = e.messages(ecran);
    size_t octets = 0;
    for (const auto& x : m) octets += x.size();
    EXPECT_LT(octets, 1024u);
    appliquer(m, page);
    EXPECT_EQ(page.indices, ecran.indices);
    // Only the palette changed: the palette and a frame end.
    ecran.palette[3][1] = 0x77;
    m = e.messages(ecran);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0][0], plat::web::kMsgPalette);
    // A new mode: everything again.
    ecran = image(640, 350, 5);
    m = e.messages(ecran);
    appliquer(m, page);
    EXPECT_EQ(page.largeur, 640);
    EXPECT_EQ(page.hauteur, 350);
    EXPECT_EQ(page.indices, ecran.indices);
    // After oublier() (a page that came back) the whole image goes again.
    e.oublier();
    Image neuve;
    appliquer(e.messages(ecran), neuve);
    EXPECT_EQ(neuve.indices, ecran.indices);
}

TEST(WebEcran, AnImageThatDoesNotHoldItsSizeSendsNothing) {
    Encodeur e;
    Image faux = image(640, 480);
    faux.indices.resize(100);
    EXPECT_TRUE(e.messages(faux).empty());
    EXPECT_TRUE(e.messages(Image{}).empty());
}

} // namespace

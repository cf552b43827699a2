// The browser display backend: the kernel serves its screen to a web page (VEK_WEB, default
// 127.0.0.1:8080) and takes the page's keys and mouse as the window backend takes SDL's. Frames go
// out when drawing settles, at most about 60 a second, as the rectangles that changed. A module of
// its own: it sees the kernel only through the host table.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/plat_mouse.h"
#include "platform/plat_video.h"
#include "platform/web/web.h"
#include "platform/web/web_ecran.h"
#include "platform/web/web_page.h"
#include "platform/web/web_serveur.h"

namespace plat {
namespace {

constexpr int kIntervalleMs = 16;

struct Etat {
    const BackendHost* hote = nullptr;
    web::Serveur serveur;
    web::Encodeur encodeur;
    uint32_t montre = 0xFFFFFFFF; // change count last sent
    std::chrono::steady_clock::time_point dernierEnvoi{};
    int16_t x = 0, y = 0;
    uint16_t boutons = 0;
    bool ouvert = false;
};
Etat* g = nullptr;

web::Image imageActuelle() {
    web::Image im;
    im.indices.resize(size_t(kVideoMaxWidth) * kVideoMaxHeight);
    g->hote->renderIndexed(im.indices.data(), &im.largeur, &im.hauteur, im.palette);
    im.indices.resize(size_t(im.largeur) * size_t(im.hauteur));
    return im;
}

// Sends what changed since the last frame, when something did and the page has taken the last
// one (a slow page gets fewer, larger frames rather than a growing queue).
void envoyerImage(bool force) {
    if (!g->serveur.connecte()) return;
    if (g->serveur.nouvellePage()) { // a page (re)connected: everything again
        g->encodeur.oublier();
        force = true;
    } else if (g->serveur.enAttente() > 0) {
        return;
    }
    const uint32_t changes = g->hote->video->changes;
    if (!force && changes == g->montre) return;
    g->montre = changes;
    g->dernierEnvoi = std::chrono::steady_clock::now();
    for (const auto& m : g->encodeur.messages(imageActuelle())) g->serveur.envoyer(m);
}

uint16_t mot(const std::vector<uint8_t>& m, size_t i) { return uint16_t(m[i] | (m[i + 1] << 8)); }

void souris(const std::vector<uint8_t>& m) {
    if (m.size() != 7) return;
    const uint8_t genre = m[1], bouton = m[2];
    const int16_t x = int16_t(mot(m, 3)), y = int16_t(mot(m, 5));
    const VideoMemory& v = *g->hote->video;
    const int largeur = v.mode == kVideoGraphics ? v.width : kTextColumns * 8;
    const int hauteur = v.mode == kVideoGraphics ? v.height : kTextRows * 16;
    if (x < 0 || y < 0 || x >= largeur || y >= hauteur || bouton > 1 || genre > 2) return;
    uint16_t conditions = 0, boutons = g->boutons;
    const uint16_t bit = bouton == 0 ? 1 : 2;
    if (genre == 1 || genre == 2) {
        const bool bas = genre == 1;
        if (bas == ((g->boutons & bit) != 0)) return; // no news for the driver
        conditions = bouton == 0 ? (bas ? kMouseLeftDown : kMouseLeftUp)
                                 : (bas ? kMouseRightDown : kMouseRightUp);
        boutons = static_cast<uint16_t>(bas ? g->boutons | bit : g->boutons & ~bit);
    }
    if (x != g->x || y != g->y) conditions |= kMouseMoved;
    g->x = x;
    g->y = y;
    g->boutons = boutons;
    if (conditions != 0) g->hote->mouseEvent(conditions, boutons, x, y);
}

void touche(const std::vector<uint8_t>& m, bool bas) {
    if (m.size() != 9) return;
    const int scancode = mot(m, 1);
    const int32_t symbole = int32_t(uint32_t(mot(m, 3)) | (uint32_t(mot(m, 5)) << 16));
    const uint16_t mod = mot(m, 7);
    (bas ? g->hote->keyDown : g->hote->keyUp)(scancode, symbole, mod);
}

// The page's messages: keys into the keyboard buffer, mouse events to the driver. Anything
// malformed is dropped.
bool traiterRecus(int attenteMs) {
    bool entree = false;
    std::deque<std::vector<uint8_t>> recus;
    g->serveur.recevoir(attenteMs, recus);
    while (!recus.empty()) {
        std::vector<uint8_t> m = std::move(recus.front());
        recus.pop_front();
        if (m.empty()) continue;
        switch (m[0]) {
        case web::kMsgKeyDown:
        case web::kMsgKeyUp:
            touche(m, m[0] == web::kMsgKeyDown);
            entree = true;
            break;
        case web::kMsgText: {
            const std::string texte(m.begin() + 1, m.begin() + std::min<size_t>(m.size(), 64));
            g->hote->text(texte.c_str());
            entree = true;
            break;
        }
        case web::kMsgMouse:
            souris(m);
            entree = true;
            break;
        case web::kMsgHello: // the page is there: its whole frame goes now
            envoyerImage(false);
            entree = true;
            break;
        default:
            break;
        }
    }
    // Keys typed ahead wait in the kernel's queue for room in the keyboard buffer.
    if (g->hote->deliverKeys()) entree = true;
    return entree;
}

// The tone goes to the page, which plays it with the browser's audio.
void bip(uint16_t diviseur, uint16_t ticks) {
    if (g == nullptr || !g->ouvert) return;
    const unsigned frequence = 1193182u / (diviseur == 0 ? 65536u : diviseur);
    g->serveur.envoyer(web::messageBip(frequence, unsigned(ticks) * 10000u / 182u));
    g->serveur.vider(20);
}

void fermer();

bool ouvrir() {
    if (g == nullptr || g->hote == nullptr) return false;
    if (g->ouvert) return true;
    const char* adresse = std::getenv("VEK_WEB");
    if (!g->serveur.demarrer(adresse && *adresse ? adresse : "127.0.0.1:8080", std::string(kPageWeb)))
        return false;
    g->ouvert = true;
    std::fprintf(stderr, "vek: the screen is served at %s\n", g->serveur.url().c_str());
    static bool enregistre = false;
    if (!enregistre) std::atexit(fermer);
    enregistre = true;
    return true;
}

void fermer() {
    if (g == nullptr || !g->ouvert) return;
    envoyerImage(false);
    g->serveur.vider(200);
    g->serveur.envoyer(web::messageFin("L'application est terminée."));
    g->serveur.fermerPage("L'application est terminée.");
    g->serveur.arreter();
    g->ouvert = false;
    g->encodeur.oublier();
    g->montre = 0xFFFFFFFF;
}

void presenter() {
    if (g == nullptr || !g->ouvert) return;
    const auto ecoule = std::chrono::steady_clock::now() - g->dernierEnvoi;
    if (ecoule >= std::chrono::milliseconds(kIntervalleMs)) envoyerImage(false);
}

PumpResult pomper(int timeoutMs) {
    if (g == nullptr || !g->ouvert) return PumpResult::Timeout;
    envoyerImage(false);
    // Keys still waiting for room are not news: the wait sleeps as asked.
    bool entree = traiterRecus(0);
    const auto limite = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(timeoutMs < 0 ? 1000 : timeoutMs);
    while (!entree) {
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        if (reste.count() <= 0) break;
        entree = traiterRecus(int(reste.count()));
    }
    envoyerImage(false);
    // A page can always come (back): input is never over.
    return entree ? PumpResult::Input : PumpResult::Timeout;
}

void montrer() {
    if (g == nullptr || !g->ouvert) return;
    envoyerImage(false);
    g->serveur.vider(50);
}

} // namespace

const Backend kBackendWeb{"web", ouvrir, fermer, presenter, pomper, montrer, bip,
                          nullptr, nullptr, nullptr, nullptr, nullptr};

void webAttach(const BackendHost* hote) {
    if (g == nullptr) g = new Etat;
    g->hote = hote;
}

} // namespace plat

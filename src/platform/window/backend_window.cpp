// The SDL2 window backend: shows the video memory scaled by whole numbers (crisp pixels, also on
// high-DPI screens), as close to the 4:3 shape of the original monitor as whole factors allow
// (each axis has its own factor: 640 x 200 becomes 1280 x 800, 640 x 350 becomes 1280 x 700),
// through one streaming texture updated only when something changed, at most about 60 times a
// second. Built as its own module (loaded on demand); its input is in events_window.cpp.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace plat {
namespace {

constexpr uint32_t kIntervalleMs = 16;

struct Fenetre {
    SDL_Window* fenetre = nullptr;
    SDL_Renderer* rendu = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint8_t> rgb;
    uint32_t montre = 0xFFFFFFFF; // change count last shown
    bool enAttente = false;       // a change is waiting to be shown
    uint32_t depuis = 0;          // SDL_GetTicks of the oldest change not shown yet
    bool aRedessiner = true;      // the window was exposed or resized
    bool initSdl = false;
    int largeur = 0, hauteur = 0; // size of the image last shown
    SDL_Rect cible{0, 0, 0, 0};   // where it lies in the window, output pixels
    int sx = 1, sy = 1;           // its whole scale factors
    unsigned images = 0;          // frames shown since the window opened
};
Fenetre g;

// Asked by the program; they outlive the window.
std::string gTitre = "vek";
int gEchelle = 0;

// Whole factors (sx, sy) for an image of w x h in an area of aw x ah: the pair whose shape is
// nearest 4:3 (too wide and too tall weigh alike: the distance of the logarithms), then the
// largest; 1 x 1 when nothing fits.
void facteurs(int w, int h, int aw, int ah, int* sx, int* sy) {
    *sx = *sy = 1;
    double meilleur = 1e9;
    long surface = 0;
    for (int x = 1; x * w <= aw; ++x) {
        for (int y = 1; y * h <= ah; ++y) {
            double forme = double(x * w) / double(y * h);
            double ecart =
                std::round(std::fabs(std::log(forme * 3.0 / 4.0)) * 50.0); // steps of 2 %
            long s = long(x) * w * y * h;
            if (ecart < meilleur || (ecart == meilleur && s > surface)) {
                meilleur = ecart;
                surface = s;
                *sx = x;
                *sy = y;
            }
        }
    }
}

int SDLCALL surveiller(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && (e->window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        g.aRedessiner = true;
    if (e->type == SDL_KEYDOWN && !e->key.repeat && g.fenetre &&
        sdlIsFullscreenKey(e->key.keysym.sym, e->key.keysym.mod)) {
        const bool plein = (SDL_GetWindowFlags(g.fenetre) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(g.fenetre, plein ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        g.aRedessiner = true;
    }
    return 1;
}

// A new mode size: the window takes the best whole scale of it that fits the desktop.
void ajusterFenetre(int w, int h) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g.fenetre, &ww, &wh);
    SDL_GetRendererOutputSize(g.rendu, &ow, &oh);
    double densite = ww > 0 && ow > 0 ? double(ow) / ww : 1.0; // pixels per window point
    SDL_Rect bureau;
    int ecran = SDL_GetWindowDisplayIndex(g.fenetre);
    if (SDL_GetDisplayUsableBounds(ecran < 0 ? 0 : ecran, &bureau) != 0) return;
    int sx, sy;
    if (gEchelle > 0)
        facteurs(w, h, gEchelle * w, std::max(h, gEchelle * w * 3 / 4), &sx, &sy);
    else
        facteurs(w, h, int(bureau.w * 0.9 * densite), int(bureau.h * 0.9 * densite), &sx, &sy);
    SDL_SetWindowSize(g.fenetre, int(std::ceil(sx * w / densite)),
                      int(std::ceil(sy * h / densite)));
    SDL_SetWindowPosition(g.fenetre, SDL_WINDOWPOS_CENTERED_DISPLAY(ecran < 0 ? 0 : ecran),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(ecran < 0 ? 0 : ecran));
}

void dessiner() {
    int w = 0, h = 0;
    windowHost().render(g.rgb.data(), &w, &h);
    if (w != g.largeur || h != g.hauteur) {
        g.largeur = w;
        g.hauteur = h;
        ajusterFenetre(w, h);
    }
    SDL_Rect source{0, 0, w, h};
    SDL_UpdateTexture(g.texture, &source, g.rgb.data(),
                      w * 3); // rows are packed at the image width
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(g.rendu, &ow, &oh);
    int sx, sy;
    facteurs(w, h, ow, oh, &sx, &sy);
    SDL_Rect cible{(ow - w * sx) / 2, (oh - h * sy) / 2, w * sx, h * sy};
    g.cible = cible;
    g.sx = sx;
    g.sy = sy;
    SDL_SetRenderDrawColor(g.rendu, 0, 0, 0, 255);
    SDL_RenderClear(g.rendu);
    SDL_RenderCopy(g.rendu, g.texture, &source, &cible);
    SDL_RenderPresent(g.rendu);
    ++g.images;
    g.montre = windowHost().video->changes;
    g.enAttente = false;
    g.aRedessiner = false;
}

// A window position (points) to the mode's pixel under it, for the mouse.
void versMode(int wx, int wy, int* mx, int* my) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g.fenetre, &ww, &wh);
    SDL_GetRendererOutputSize(g.rendu, &ow, &oh);
    double px = ww > 0 ? double(wx) * ow / ww : wx, py = wh > 0 ? double(wy) * oh / wh : wy;
    *mx = int(std::floor((px - g.cible.x) / g.sx));
    *my = int(std::floor((py - g.cible.y) / g.sy));
}

void fermer() {
    windowAudioClose();
    sdlSetWindowToMode(nullptr);
    SDL_DelEventWatch(surveiller, nullptr);
    if (g.texture) SDL_DestroyTexture(g.texture);
    if (g.rendu) SDL_DestroyRenderer(g.rendu);
    if (g.fenetre) SDL_DestroyWindow(g.fenetre);
    if (g.initSdl) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g = Fenetre{};
}

bool ouvrir() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    g.initSdl = true;
    // Without a screen SDL falls back to drivers that show nothing: headless is better then,
    // unless the user asked SDL for one of them.
    const char* pilote = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && pilote &&
        (!std::strcmp(pilote, "offscreen") || !std::strcmp(pilote, "dummy") ||
         !std::strcmp(pilote, "evdev"))) {
        fermer();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Initial size: the largest whole scale of a 640 x 480 screen that fits most of the desktop.
    int w = 640, h = 480;
    SDL_Rect bureau;
    if (SDL_GetDisplayUsableBounds(0, &bureau) == 0) {
        int k = std::min(bureau.w * 9 / 10 / 640, bureau.h * 9 / 10 / 480);
        if (k > 1) {
            w *= k;
            h *= k;
        }
    }
    g.fenetre = SDL_CreateWindow(gTitre.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                 h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // No vsync: presenting is already limited, and drawing must not wait for the screen.
    if (g.fenetre) g.rendu = SDL_CreateRenderer(g.fenetre, -1, SDL_RENDERER_ACCELERATED);
    if (g.fenetre && !g.rendu) g.rendu = SDL_CreateRenderer(g.fenetre, -1, SDL_RENDERER_SOFTWARE);
    if (g.rendu)
        g.texture = SDL_CreateTexture(g.rendu, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      kVideoMaxWidth, kVideoMaxHeight);
    if (!g.texture) {
        fermer();
        return false;
    }
    g.rgb.assign(size_t(kVideoMaxWidth) * kVideoMaxHeight * 3, 0);
    SDL_AddEventWatch(surveiller, nullptr);
    sdlSetWindowToMode(versMode);
    SDL_StartTextInput();
    dessiner();
    return true;
}

// Called after every change. A drawing is shown when it settles: the pump shows it as soon as the
// program waits. Only a drawing that goes on for longer than the interval without a wait is
// shown from here, once per interval, so that a drawing never appears half done at its first call.
void presenter() {
    if (!g.rendu) return;
    if (windowHost().video->changes == g.montre && !g.aRedessiner) return;
    const uint32_t maintenant = SDL_GetTicks();
    if (!g.enAttente) {
        g.enAttente = true;
        g.depuis = maintenant;
        return;
    }
    if (maintenant - g.depuis < kIntervalleMs) return;
    dessiner();
}

void montrer() {
    if (g.rendu && (windowHost().video->changes != g.montre || g.aRedessiner)) dessiner();
}

PumpResult pomper(int timeoutMs) {
    montrer();
    const PumpResult r = sdlPump(timeoutMs);
    montrer();
    return r;
}

void titrer(const char* titre) {
    gTitre = titre;
    if (g.fenetre) SDL_SetWindowTitle(g.fenetre, titre);
}

void mettreAEchelle(int facteur) {
    gEchelle = facteur < 0 ? 0 : facteur;
    if (g.fenetre && g.largeur > 0) ajusterFenetre(g.largeur, g.hauteur);
}

unsigned images() { return g.images; }

// The calling thread lets go of the window's drawing context, so that another thread may draw
// next; the next drawing call takes it again on its own thread.
void lacher() {
    if (g.rendu && SDL_GL_GetCurrentContext() != nullptr) SDL_GL_MakeCurrent(g.fenetre, nullptr);
}

} // namespace

const Backend kBackendWindow{"sdl",      ouvrir,        fermer, presenter,      pomper, montrer,
                             windowBeep, windowSilence, titrer, mettreAEchelle, images, lacher};

} // namespace plat

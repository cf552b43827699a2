// The window's input: SDL events become the host's key and text events and mouse driver calls
// in the current mode's pixels.
#include <SDL.h>

#include "platform/plat_mouse.h"
#include "platform/window/window.h"

namespace plat {
namespace {

const BackendHost* gHote = nullptr;
SdlWindowToMode gConvertir = nullptr;
bool gFermee = false;
uint16_t gBoutons = 0;
int16_t gX = 0, gY = 0;
int gCurseurMontre = -1;

void versMode(int wx, int wy, int16_t* x, int16_t* y) {
    const VideoMemory& m = *windowHost().video;
    const bool graphique = m.mode == kVideoGraphics && m.width > 0 && m.height > 0;
    const int largeur = graphique ? m.width : kTextColumns * 8;
    const int hauteur = graphique ? m.height : 400;
    int mx = wx, my = wy;
    if (gConvertir) gConvertir(wx, wy, &mx, &my);
    *x = static_cast<int16_t>(mx < 0 ? 0 : mx >= largeur ? largeur - 1 : mx);
    *y = static_cast<int16_t>(my < 0 ? 0 : my >= hauteur ? hauteur - 1 : my);
}

void souris(int wx, int wy, uint16_t conditions, uint16_t boutons) {
    int16_t x = 0, y = 0;
    versMode(wx, wy, &x, &y);
    const bool bouge = x != gX || y != gY;
    gX = x;
    gY = y;
    gBoutons = boutons;
    if (bouge) conditions |= kMouseMoved;
    if (conditions != 0) windowHost().mouseEvent(conditions, boutons, x, y);
}

// The movements that come one after the other in one pump are given as one, at the last
// position (the buttons cannot change between them). A kernel busy for a while finds hundreds
// of movements at its next pump, more than its event queue holds: the release after them would
// be lost and the button seen held for good.
struct Mouvement {
    bool la = false;
    int x = 0, y = 0;
};
Mouvement gMouvement;

void mouvementDonner() {
    if (!gMouvement.la) return;
    gMouvement.la = false;
    souris(gMouvement.x, gMouvement.y, 0, gBoutons);
}

void traiter(const SDL_Event& e) {
    const BackendHost& h = windowHost();
    if (e.type != SDL_MOUSEMOTION) mouvementDonner();
    switch (e.type) {
    case SDL_QUIT:
        gFermee = true;
        break;
    case SDL_WINDOWEVENT:
        // A window that loses the focus with a button held (Alt+Tab in the middle of a drag)
        // never sees that button released: it is released here, or the kernel would go on
        // repeating it.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && gBoutons != 0) {
            const uint16_t conditions = static_cast<uint16_t>((gBoutons & 1 ? kMouseLeftUp : 0) |
                                                              (gBoutons & 2 ? kMouseRightUp : 0));
            gBoutons = 0;
            h.mouseEvent(conditions, 0, gX, gY);
        }
        break;
    case SDL_KEYDOWN:
        if (sdlIsFullscreenKey(e.key.keysym.sym, e.key.keysym.mod)) break; // the window's own
        h.keyDown(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
        break;
    case SDL_KEYUP:
        h.keyUp(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        h.text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        gMouvement = Mouvement{true, e.motion.x, e.motion.y};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool bas = e.type == SDL_MOUSEBUTTONDOWN;
        uint16_t bit = 0, conditions = 0;
        if (e.button.button == SDL_BUTTON_LEFT) {
            bit = 1;
            conditions = bas ? kMouseLeftDown : kMouseLeftUp;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            bit = 2;
            conditions = bas ? kMouseRightDown : kMouseRightUp;
        } else {
            break;
        }
        // A press the driver already counts as held (or a release of a free button) is not news.
        if (bas == ((gBoutons & bit) != 0)) break;
        souris(e.button.x, e.button.y, conditions,
               static_cast<uint16_t>(bas ? gBoutons | bit : gBoutons & ~bit));
        break;
    }
    default:
        break;
    }
}

} // namespace

void windowAttach(const BackendHost* host) {
    // A new host starts the pump afresh: no window closed, no button held, the pointer unknown.
    gHote = host;
    gFermee = false;
    gBoutons = 0;
    gX = gY = 0;
    gCurseurMontre = -1;
    gMouvement = Mouvement{};
}

const BackendHost& windowHost() { return *gHote; }

void sdlSetWindowToMode(SdlWindowToMode convert) { gConvertir = convert; }

bool sdlIsFullscreenKey(int32_t keycode, uint16_t mod) {
    return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0 &&
           (mod & (KMOD_CTRL | KMOD_SHIFT)) == 0;
}

PumpResult sdlPump(int timeoutMs) {
    // Keys that went into the buffer now are news: no sleep. Keys still waiting for room are
    // not (the buffer is full of keys the kernel has not read yet): the wait sleeps as asked.
    const bool livre = windowHost().deliverKeys();
    SDL_Event e;
    int recu = 0;
    if (timeoutMs > 0 && !livre)
        recu = SDL_WaitEventTimeout(&e, timeoutMs);
    else if (timeoutMs < 0 && !livre)
        recu = SDL_WaitEvent(&e);
    else
        recu = SDL_PollEvent(&e);
    const bool entree = livre || recu != 0;
    while (recu) {
        traiter(e);
        recu = SDL_PollEvent(&e);
    }
    mouvementDonner();
    windowHost().deliverKeys();
    const int montre = windowHost().pointerVisible() ? SDL_ENABLE : SDL_DISABLE;
    if (montre != gCurseurMontre) {
        SDL_ShowCursor(montre);
        gCurseurMontre = montre;
    }
    if (gFermee) return PumpResult::Never;
    return entree ? PumpResult::Input : PumpResult::Timeout;
}

} // namespace plat

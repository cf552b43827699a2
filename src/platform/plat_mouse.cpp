// The mouse driver stand-in: one handler with an event mask, the pointer's show counter, and the
// last position and buttons that the backend delivered.
#include "platform/plat_mouse.h"

namespace plat {
namespace {

bool present = true;
MouseHandler handler = nullptr;
uint16_t handlerMask = 0;
int showCounter = -1;
int16_t lastX = 0, lastY = 0;
uint16_t lastButtons = 0;

} // namespace

bool mouseInstall(MouseHandler h, uint16_t mask) {
    showCounter = -1;
    if (!present) {
        handler = nullptr;
        handlerMask = 0;
        return false;
    }
    handler = h;
    handlerMask = mask;
    return true;
}

void mouseRemove() {
    handler = nullptr;
    handlerMask = 0;
}

void mouseEvent(uint16_t conditions, uint16_t buttons, int16_t x, int16_t y) {
    lastX = x;
    lastY = y;
    lastButtons = buttons;
    if (handler && (conditions & handlerMask)) handler(conditions, buttons, x, y);
}

void mousePosition(int16_t* x, int16_t* y, uint16_t* buttons) {
    if (x) *x = lastX;
    if (y) *y = lastY;
    if (buttons) *buttons = lastButtons;
}

void mouseShowPointer(bool shown) {
    if (shown) {
        if (showCounter < 0) ++showCounter;
    } else {
        --showCounter;
    }
}

bool mousePointerVisible() { return handler != nullptr && showCounter == 0; }

void mouseSetPresent(bool p) { present = p; }

} // namespace plat

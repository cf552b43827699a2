// The mouse driver: the backend calls the installed handler with the condition mask, button state
// and pixel position in the current mode's coordinates.
#pragma once

#include <cstdint>

namespace plat {

// Condition mask bits as the DOS mouse driver gives them.
enum : uint16_t {
    kMouseMoved = 0x01,
    kMouseLeftDown = 0x02,
    kMouseLeftUp = 0x04,
    kMouseRightDown = 0x08,
    kMouseRightUp = 0x10,
};

using MouseHandler = void (*)(uint16_t conditions, uint16_t buttons, int16_t x, int16_t y);
bool mouseInstall(MouseHandler handler, uint16_t mask); // false: no mouse
void mouseRemove();
// Backends: deliver one event (calls the handler when its mask matches).
void mouseEvent(uint16_t conditions, uint16_t buttons, int16_t x, int16_t y);
void mousePosition(int16_t* x, int16_t* y, uint16_t* buttons);
void mouseShowPointer(bool shown);

} // namespace plat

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
// Resets the driver (pointer hidden, show counter -1) and registers the handler for the events
// of 'mask'; false when there is no mouse (nothing registered).
bool mouseInstall(MouseHandler handler, uint16_t mask); // false: no mouse
// The handler is no longer called.
void mouseRemove();
// Backends: deliver one event (calls the handler when its mask matches). The position and the
// buttons are remembered for mousePosition whether or not a handler is installed.
void mouseEvent(uint16_t conditions, uint16_t buttons, int16_t x, int16_t y);
void mousePosition(int16_t* x, int16_t* y, uint16_t* buttons);
// Show (true) or hide (false) the pointer. Like the DOS driver, it keeps a counter: hide counts
// down, show counts up to 0 at most; the pointer is visible when the counter is 0.
void mouseShowPointer(bool shown);
// Whether the pointer is visible now (a handler installed and the counter at 0). The SDL backend
// shows the system pointer over the window accordingly.
bool mousePointerVisible();
// Tests: a machine with (default) or without a mouse.
void mouseSetPresent(bool present);

} // namespace plat

// SDL input: SDL key, text and mouse events to BIOS key codes and mouse handler calls.
#pragma once

namespace plat {

// Waits at most timeoutMs (0 = poll) for SDL events and delivers them; false when the window was
// closed and no input can come again.
bool sdlPump(int timeoutMs);

} // namespace plat

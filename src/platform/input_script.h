// The headless input script (VEK_ENTREES): scripted keys, text, mouse events, clock steps and
// screenshots, fed to the kernel by the headless backend's pump.
#pragma once

namespace plat {

// Carry out scripted steps until one delivers input; false when the script is exhausted or absent.
bool scriptPump(int timeoutMs);

} // namespace plat

// The headless input script (VEK_ENTREES): scripted keys, text, mouse events, clock steps and
// screenshots, fed to the kernel by the headless backend's pump.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// A poll (timeoutMs 0) delivers nothing: scripted actions happen while the kernel waits. A wait
// carries out script lines up to and including the next one that delivers input or time passing
// (a clock step passes time in portions as long as the waits ask). False when the script is
// exhausted or absent: no input can ever come.
bool scriptPump(int timeoutMs);

// The kernel waits for a user action that can never come: ends the program with a clear message
// and exit code kExitNoInput.
[[noreturn]] void scriptEpuise();

// Tests: use this text as the script instead of the file VEK_ENTREES names; 'name' appears in
// error messages. A malformed line ends the program with kExitScriptError.
void scriptLoadText(const std::string& text, const char* name = "script");
// Checks a script without playing it: false with "ligne N: message" at the first malformed line.
bool scriptCheck(const std::string& text, std::string* error);
// Tests: forget the script; the next pump reads VEK_ENTREES again.
void scriptReset();
// Whether scripted steps (or time of a clock step) remain.
bool scriptPending();
// The script's name and the line of its first step not played yet (0 when none is left).
const std::string& scriptName();
int scriptNextLine();

// The BIOS key code of a key name of the kernel ("RC", "^F1", "!A", "_é" with the character in
// code page 850; "_" alone is the space bar); false when it names no key.
bool scriptKeyCode(const std::string& nameCp850, uint16_t* code);

constexpr int kExitScriptError = 4;

} // namespace plat

// DOS text output: code page 850 bytes to standard error (as UTF-8) and onto the display, the way
// the BIOS teletype would show them (text screen, or over the graphics screen).
#pragma once

#include <cstddef>

namespace plat {

void consoleWrite(const char* cp850, size_t n);
// The display work installs this to show console text on the text or graphics screen; null
// removes it. Standard error always receives the text.
void consoleSetDisplay(void (*show)(const char* cp850, size_t n));

} // namespace plat

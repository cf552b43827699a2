// DOS text output: code page 850 to standard error as UTF-8, and to the display when one listens.
#include "platform/plat_console.h"

#include "platform/plat_charset.h"
#include "platform/plat_interlude.h"

#include <cstdio>
#include <string_view>

namespace plat {
namespace {

void (*affichage)(const char*, size_t) = nullptr;

} // namespace

void consoleWrite(const char* cp850, size_t n) {
    if (n == 0) return;
    std::string utf8 = cp850ToUtf8(std::string_view(cp850, n));
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
    // During a text interlude standard error is the interlude's: its thread shows the text.
    if (affichage != nullptr && !interludeActive()) affichage(cp850, n);
}

void consoleSetDisplay(void (*show)(const char* cp850, size_t n)) { affichage = show; }

} // namespace plat

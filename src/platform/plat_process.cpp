// Ending the program: the backend gives back its window, output is flushed, then the exit.
#include "platform/plat_process.h"

#include "platform/plat_backend.h"
#include "platform/plat_interlude.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void processExit(int code) {
    // The interlude's console thread draws on the window: it stops before the window goes.
    interludeEnd();
    // Only a backend in use is closed: ending the program never opens a window of its own.
    backendReset();
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace plat

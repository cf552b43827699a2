// The designed ends of the program (a fatal stop, the input script running dry, the console's own
// end, the disk error box's Q) as an exception, for the fuzz targets that drive the kernel: the
// session stops where the program would have ended, and the fuzzer goes on. Included by one
// source file of each such target, whose processExit replaces the platform's.
#pragma once

#include "kernel/kernel.h"
#include "platform/plat_process.h"

struct FinProgramme {
    int code;
};

namespace plat {
[[noreturn]] void processExit(int code) { throw FinProgramme{code}; }
} // namespace plat

// Back to a kernel that was never started, after a session that ended the program.
inline void remettreNoyau() {
    NOYAU().refuse = false;
    try {
        CMDFIN(nullptr, nullptr);
    } catch (const FinProgramme&) {}
    NOYAU() = NoyauEtat{};
}

// Ending the program: closes the backend and exits with the code.
#pragma once

namespace plat {

[[noreturn]] void processExit(int code);

} // namespace plat

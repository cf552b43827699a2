// The headless input script.
#include "platform/input_script.h"

namespace plat {

bool scriptPump(int) { return false; }

} // namespace plat

// Private to the file layer: DOS names to Linux paths.
#pragma once

#include <string>

namespace plat {

// Maps a DOS name; false with *dosError set when the name cannot exist (empty, too long, a
// character DOS refuses, a drive that is not mapped).
bool mapName(const char* dosName, std::string* path, int* dosError);
// The drive of a DOS name (0 = A:), the current drive C: when it names none.
int driveOf(const char* dosName);
// After a failed lookup of 'path': file not found when its folder exists, else path not found.
int missingError(const std::string& path);

} // namespace plat

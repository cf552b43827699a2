// Watching a file for changes (inotify): the live preview of a screen source redraws when its
// author saves it. The folder is watched, not the file, so that an editor that saves by writing a
// new file and renaming it over the old one is seen too.
#pragma once

namespace plat {

// Starts watching the file at 'path'; a handle, or -1 when it cannot be watched.
int watchOpen(const char* path);
// Whether the file was written, replaced or created since the last call; never waits.
bool watchChanged(int handle);
void watchClose(int handle);

} // namespace plat

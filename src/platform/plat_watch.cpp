/*
 * Each handle is a non-blocking inotify descriptor on the file's folder, and the map ties it to
 * the bare name to look for. Opening adds the entry, polling drains queued events and compares
 * names, closing removes both.
 */
#include "platform/plat_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string>

namespace plat {
namespace {

// The file name that each handle watches in its folder.
std::map<int, std::string> gNoms;

} // namespace

int watchOpen(const char* path) {
    const std::string chemin = path;
    const size_t barre = chemin.rfind('/');
    // "a.txt" watches ".", "/a.txt" watches "/", and "dir/a.txt" watches "dir".
    const std::string dossier = barre == std::string::npos ? "." : barre == 0 ? "/" : chemin.substr(0, barre);
    const std::string nom = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
    if (nom.empty()) return -1;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (inotify_add_watch(fd, dossier.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        close(fd);
        return -1;
    }
    gNoms[fd] = nom;
    return fd;
}

bool watchChanged(int handle) {
    auto it = gNoms.find(handle);
    if (it == gNoms.end()) return false;
    bool change = false;
    // Holds one event with the longest name; read fails when the next event does not fit.
    alignas(inotify_event) char tampon[sizeof(inotify_event) + NAME_MAX + 1];
    // Draining continues after a match, so events already queued are not reported again by the
    // next call.
    for (;;) {
        const ssize_t n = read(handle, tampon, sizeof tampon);
        if (n <= 0) break; // EAGAIN: nothing more for now
        for (ssize_t i = 0; i + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(tampon + i);
            if (e->len > 0 && it->second == e->name) change = true;
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return change;
}

void watchClose(int handle) {
    // A handle absent from the map is left alone, so a second close cannot hit a reused
    // descriptor.
    if (gNoms.erase(handle) > 0) close(handle);
}

} // namespace plat

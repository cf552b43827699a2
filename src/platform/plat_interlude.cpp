// The text interlude's console: descriptors 1 and 2 redirected into pipes, a thread that passes
// every byte on to the real stream and shows it on the text screen.
#include "platform/plat_interlude.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/plat_backend.h"
#include "platform/plat_charset.h"
#include "platform/plat_video.h"

namespace plat {
namespace {

// One captured stream: its descriptor, a copy of the real one, the pipe's reading end and the
// start of a UTF-8 character cut by the end of the last read.
struct Flux {
    int fd;
    int reel = -1;
    int lecture = -1;
    bool place = false; // the pipe is on fd
    std::string reste;
};

struct Capture {
    Flux flux[2] = {{STDOUT_FILENO}, {STDERR_FILENO}};
    int reveil[2] = {-1, -1}; // wakes the thread when the capture ends
    std::thread fil;
    std::mutex verrou;
    std::condition_variable change;
    bool actif = false;
    bool occupe = false;   // the thread is passing on what it read
    bool aMontrer = false; // the text screen changed since the display last showed it
};
Capture& capture() {
    static Capture* c = new Capture; // never destroyed: the exit handler still uses it
    return *c;
}

void ecrireTout(int fd, const char* p, size_t n) {
    while (n > 0 && fd >= 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return; // the real stream is gone: the text screen still shows it
        p += k;
        n -= size_t(k);
    }
}

// Bytes at the end of 's' that begin a UTF-8 character not complete yet.
size_t inacheve(const std::string& s) {
    const size_t n = s.size();
    for (size_t k = 1; k <= 3 && k <= n; ++k) {
        const uint8_t c = uint8_t(s[n - k]);
        if ((c & 0xC0) == 0x80) continue; // continuation byte: look further back
        const size_t longueur = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return longueur > k ? k : 0;
    }
    return 0;
}

// Shows bytes written by the program: UTF-8 to code page 850, and a line feed as a new line (a
// DOS console needs the carriage return as well).
void montrer(Flux& f, const char* p, size_t n) {
    f.reste.append(p, n);
    const size_t garde = inacheve(f.reste);
    const std::string cp850 =
        utf8ToCp850(std::string_view(f.reste).substr(0, f.reste.size() - garde));
    f.reste.erase(0, f.reste.size() - garde);
    std::string texte;
    texte.reserve(cp850.size() + 16);
    for (char c : cp850) {
        if (c == '\n') texte += '\r';
        texte += c;
    }
    videoTeletypeWrite(texte.data(), texte.size());
}

// Reads what is there on one stream (the descriptors do not block); false at its end.
bool vider(Capture& c, Flux& f) {
    char tampon[4096];
    for (;;) {
        const ssize_t k = ::read(f.lecture, tampon, sizeof tampon);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (k == 0) return false;
        ecrireTout(f.reel, tampon, size_t(k));
        std::lock_guard<std::mutex> garde(c.verrou);
        montrer(f, tampon, size_t(k));
    }
}

// Programs started during an interlude and still writing after it: each stream they hold is passed
// on to the real stream by a thread of its own until they close it.
struct Trainards {
    std::mutex verrou;
    std::condition_variable fini;
    int nombre = 0;
};
Trainards& trainards() {
    static Trainards* t = new Trainards; // never destroyed: its threads may outlive main
    return *t;
}

void laisserCourir(Flux& f) {
    const int lecture = f.lecture, reel = f.reel >= 0 ? ::fcntl(f.reel, F_DUPFD_CLOEXEC, 3) : -1;
    ::fcntl(lecture, F_SETFL, 0);
    auto courir = [lecture, reel] {
        char tampon[4096];
        for (;;) {
            const ssize_t k = ::read(lecture, tampon, sizeof tampon);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) break;
            ecrireTout(reel, tampon, size_t(k));
        }
        ::close(lecture);
        if (reel >= 0) ::close(reel);
        Trainards& t = trainards();
        std::lock_guard<std::mutex> garde(t.verrou);
        --t.nombre;
        t.fini.notify_all();
    };
    Trainards& t = trainards();
    {
        std::lock_guard<std::mutex> garde(t.verrou);
        ++t.nombre;
    }
    try {
        std::thread(courir).detach();
    } catch (...) {
        if (reel >= 0) ::close(reel);
        std::lock_guard<std::mutex> garde(t.verrou);
        --t.nombre;
        t.fini.notify_all();
        return; // no thread: the stream is closed with the others
    }
    f.lecture = -1; // the thread's now
}

// The thread shows the text screen on the display itself, while the kernel's thread runs the
// application: at most once per interval, and once more when the output pauses.
constexpr int kIntervalleMs = 16;

int64_t maintenantMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void drainer(Capture* c) {
    bool ouverts[2] = {c->flux[0].lecture >= 0, c->flux[1].lecture >= 0};
    bool& aMontrer = c->aMontrer; // written by this thread only, under the lock
    int64_t montre = 0;
    int attente = -1;
    for (;;) {
        pollfd p[3] = {{c->flux[0].lecture, POLLIN, 0},
                       {c->flux[1].lecture, POLLIN, 0},
                       {c->reveil[0], POLLIN, 0}};
        for (int i = 0; i < 2; ++i)
            if (!ouverts[i]) p[i].fd = -1;
        // A failed poll (a signal, no memory for a moment) is only tried again: leaving would
        // let the pipes fill and block the writer.
        const int n = ::poll(p, 3, attente);
        if (aMontrer && maintenantMs() - montre >= kIntervalleMs) {
            backend().settle();
            montre = maintenantMs();
            {
                std::lock_guard<std::mutex> garde(c->verrou);
                aMontrer = false;
            }
            c->change.notify_all();
        }
        attente = aMontrer ? int(kIntervalleMs - (maintenantMs() - montre)) : -1;
        if (n <= 0) continue;
        {
            std::lock_guard<std::mutex> garde(c->verrou);
            c->occupe = true;
        }
        bool lu = false;
        for (int i = 0; i < 2; ++i)
            if (ouverts[i] && (p[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ouverts[i] = vider(*c, c->flux[i]);
                lu = true;
            }
        const bool fin = (p[2].revents & POLLIN) != 0;
        // The descriptors are back: take what is left and stop. A stream still open has a
        // writer left, a program started during the interlude: it goes on to the real stream.
        if (fin)
            for (int i = 0; i < 2; ++i)
                if (ouverts[i] && vider(*c, c->flux[i])) laisserCourir(c->flux[i]);
        {
            std::lock_guard<std::mutex> garde(c->verrou);
            c->occupe = false;
            if (lu && !fin) aMontrer = true;
        }
        if (aMontrer && attente < 0) attente = 0;
        c->change.notify_all();
        if (fin) break;
    }
    backendLetGo(); // the kernel's thread draws again
}

int enAttente(int fd) {
    int n = 0;
    return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

void fermer(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Puts the real descriptor back in place of the pipe (closes it when there was none).
void retablir(Flux& f) {
    if (!f.place) return;
    if (f.reel >= 0)
        ::dup2(f.reel, f.fd);
    else
        ::close(f.fd);
    f.place = false;
}

// Undoes a partly done start, or the finished capture once the thread has stopped.
void defaire(Capture& c) {
    for (Flux& f : c.flux) {
        retablir(f);
        fermer(f.reel);
        fermer(f.lecture);
        f.reste.clear();
    }
    fermer(c.reveil[0]);
    fermer(c.reveil[1]);
}

// Whether two descriptors write to the same place: one open file, or one terminal, pipe or socket.
bool memeDestination(int a, int b) {
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
    if (sa.st_dev != sb.st_dev || sa.st_ino != sb.st_ino) return false;
    if (!S_ISREG(sa.st_mode)) return true;
    // A regular file: only when they share the file position ("2>&1").
    return ::lseek(a, 0, SEEK_CUR) == ::lseek(b, 0, SEEK_CUR) &&
           (::fcntl(a, F_GETFL) & O_APPEND) == (::fcntl(b, F_GETFL) & O_APPEND);
}

// A pipe whose two ends stay clear of descriptors 0 to 2: with a real stream closed, the lowest
// free descriptor is that stream's, and the pipe would be replaced when the capture takes it.
bool tube(int t[2]) {
    if (::pipe2(t, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        if (t[i] > STDERR_FILENO) continue;
        const int haut = ::fcntl(t[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(t[i]);
        t[i] = haut;
    }
    if (t[0] >= 0 && t[1] >= 0) return true;
    fermer(t[0]);
    fermer(t[1]);
    return false;
}

} // namespace

bool interludeBegin() {
    Capture& c = capture();
    if (c.actif) return true;
    static const bool enregistre = std::atexit(interludeEnd) == 0;
    (void)enregistre;
    std::fflush(stdout);
    std::fflush(stderr);
    // The text screen is shown from here; the display is the thread's until the interlude ends.
    backend().settle();
    backendLetGo();
    if (!tube(c.reveil)) return false;
    // Both streams going to one place (a terminal, or "2>&1"): one pipe keeps their order.
    const bool ensemble = memeDestination(STDOUT_FILENO, STDERR_FILENO);
    bool pret = true;
    for (Flux& f : c.flux) {
        // A closed real stream is captured all the same; its bytes are only shown.
        f.reel = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 3);
        if (f.reel < 0 && errno != EBADF) pret = false;
        if (!pret) break;
        if (ensemble && f.fd == STDERR_FILENO) {
            f.place = ::dup2(STDOUT_FILENO, f.fd) == f.fd;
            pret = f.place;
            break;
        }
        int t[2];
        if (!tube(t)) {
            pret = false;
            break;
        }
        f.lecture = t[0];
        ::fcntl(f.lecture, F_SETFL, O_NONBLOCK);
        // The writing end on 1 or 2 loses close-on-exec: programs started now write there too.
        f.place = ::dup2(t[1], f.fd) == f.fd;
        ::close(t[1]);
        pret = f.place;
        if (!pret) break;
    }
    if (pret) {
        try {
            c.fil = std::thread(drainer, &c);
        } catch (...) {
            pret = false;
        }
    }
    if (!pret) {
        defaire(c);
        return false;
    }
    c.actif = true;
    return true;
}

void interludeEnd() {
    Capture& c = capture();
    if (!c.actif) return;
    std::fflush(stdout);
    std::fflush(stderr);
    // The real descriptors first: whatever is written from now on goes straight to them, and the
    // pipes hold a known end of what the program wrote during the interlude.
    for (Flux& f : c.flux) retablir(f);
    const char fin = 1;
    ecrireTout(c.reveil[1], &fin, 1);
    c.fil.join();
    defaire(c);
    c.aMontrer = false; // the graphics screen comes back: nothing of the text is left to show
    c.actif = false;
}

bool interludeActive() { return capture().actif; }

void interludeWaitStragglers() {
    Trainards& t = trainards();
    std::unique_lock<std::mutex> garde(t.verrou);
    t.fini.wait(garde, [&] { return t.nombre == 0; });
}

void interludeSync() {
    Capture& c = capture();
    if (!c.actif) return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::unique_lock<std::mutex> garde(c.verrou);
    c.change.wait(garde, [&] {
        return !c.occupe && !c.aMontrer && enAttente(c.flux[0].lecture) == 0 &&
               enAttente(c.flux[1].lecture) == 0;
    });
}

} // namespace plat

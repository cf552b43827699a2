// DOS files on Linux: small DOS-like handles over descriptors, DOS error codes, device-level
// failures routed to the installed critical-error handler, and the fault-injection seam.
#include "platform/plat_files.h"
#include "platform/plat_names.h"

#include "platform/plat_process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// Handles 0 to 4 are the standard DOS devices; files get 5 and up, as under DOS.
constexpr int kPremierHandle = 5;
constexpr int kHandlesMax = 1024;
// A handler that keeps answering "retry" to a failure that never clears is answered "fail" in the
// end, so that no automated handler can hang the program.
constexpr int kEssaisMax = 10000;

struct Fichier {
    int fd = -1;
    int lecteur = 2;
    bool ecriture = false;
    std::string chemin; // absolute path at opening, for fileDeleteOpen
};
std::vector<Fichier> fichiers;

CriticalHandler gestionnaire = nullptr;

struct Panne {
    bool active = false;
    int cible = 0;
    bool persistante = false;
    FaultKind genre = FaultKind::IoError;
};
Panne panne;
int operations = 0;

Fichier* fichierDe(int handle) {
    size_t i = static_cast<size_t>(handle - kPremierHandle);
    if (handle < kPremierHandle || i >= fichiers.size() || fichiers[i].fd < 0) return nullptr;
    return &fichiers[i];
}

int nouveauHandle(int fd, int lecteur, bool ecriture, std::string chemin = {}) {
    if (!chemin.empty() && chemin[0] != '/') {
        char courant[4096];
        if (getcwd(courant, sizeof courant) != nullptr)
            chemin = std::string(courant) + "/" + chemin;
    }
    for (size_t i = 0; i < fichiers.size(); ++i)
        if (fichiers[i].fd < 0) {
            fichiers[i] = {fd, lecteur, ecriture, std::move(chemin)};
            return kPremierHandle + static_cast<int>(i);
        }
    if (fichiers.size() >= static_cast<size_t>(kHandlesMax)) return -1;
    fichiers.push_back({fd, lecteur, ecriture, std::move(chemin)});
    return kPremierHandle + static_cast<int>(fichiers.size()) - 1;
}

// One failure as DOS would see it: the error returned to the caller and, for a device-level
// failure, the critical-error code passed to the handler (-1: not a critical error).
struct Defaut {
    int dos;
    int critique;
};

Defaut defautDeErrno(int e, bool ecriture, const std::string* chemin) {
    switch (e) {
    case EROFS:
        return {kDosWriteProtect, 0x00};
    case EIO:
        return {kDosGeneralFailure, ecriture ? 0x0A : 0x04};
    case ENOSPC:
    case EDQUOT:
        return {kDosDiskFull, 0x0A};
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
        return {kDosNotReady, 0x02};
    case EAGAIN:
    case EDEADLK:
        return {kDosLockViolation, 0x0E};
    case ENOENT:
        return {chemin ? missingError(*chemin) : kDosFileNotFound, -1};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return {kDosPathNotFound, -1};
    case EMFILE:
    case ENFILE:
        return {kDosTooManyFiles, -1};
    case EBADF:
        return {kDosInvalidHandle, -1};
    default:
        return {kDosAccessDenied, -1};
    }
}

// The system error an injected fault stands for, so that it takes the route of the real one.
int errnoInjecte(FaultKind genre) {
    switch (genre) {
    case FaultKind::ReadOnly:
        return EROFS;
    case FaultKind::DiskFull:
        return ENOSPC;
    case FaultKind::NotReady:
        return ENXIO;
    case FaultKind::Locked:
        return EAGAIN;
    case FaultKind::IoError:
        break;
    }
    return EIO;
}

// Counts one file operation; true when the injected fault strikes it.
bool panneFrappe() {
    ++operations;
    if (!panne.active) return false;
    if (operations == panne.cible) {
        if (!panne.persistante) panne.active = false;
        return true;
    }
    return panne.persistante && operations > panne.cible;
}

[[noreturn]] void quitter() {
    std::fputs("\nvek: erreur de disque, arret demande par l'utilisateur (Quitter).\n"
               "vek: disk error, the user chose to quit.\n",
               stderr);
    processExit(kExitCriticalQuit);
}

enum class Reponse { Reessayer, Ignorer, Echouer };

// The handler's answer to a critical failure; without a handler the call simply fails.
Reponse demander(const Defaut& d, bool ecriture, int lecteur, int essai) {
    if (d.critique < 0 || gestionnaire == nullptr) return Reponse::Echouer;
    // AH: disk error (bit 7 clear), data area, fail, retry and ignore allowed; bit 0 for a write.
    uint8_t ah = static_cast<uint8_t>(0x3E | (ecriture ? 1 : 0));
    uint8_t reponse =
        gestionnaire(ah, static_cast<uint8_t>(lecteur), static_cast<uint16_t>(d.critique));
    switch (reponse) {
    case 0:
        return Reponse::Ignorer;
    case 1:
        return essai < kEssaisMax ? Reponse::Reessayer : Reponse::Echouer;
    case 2:
        quitter();
    default:
        return Reponse::Echouer;
    }
}

// Runs one file operation with the critical-error protocol. 'essayer' makes one real attempt and
// returns >= 0 or -1 with errno set; 'ignore' is what an ignored failure answers (-1: cannot be
// ignored, it fails).
template <typename F>
int64_t executer(bool ecriture, int lecteur, int* error, int64_t ignore, const std::string* chemin,
                 F essayer) {
    for (int essai = 0;; ++essai) {
        int e = 0;
        if (panneFrappe()) {
            e = errnoInjecte(panne.genre);
        } else {
            errno = 0;
            int64_t r = essayer();
            if (r >= 0) {
                *error = kDosOk;
                return r;
            }
            e = errno;
        }
        Defaut d = defautDeErrno(e, ecriture, chemin);
        switch (demander(d, ecriture, lecteur, essai)) {
        case Reponse::Reessayer:
            continue;
        case Reponse::Ignorer:
            if (ignore >= 0) {
                *error = kDosOk;
                return ignore;
            }
            [[fallthrough]];
        case Reponse::Echouer:
            *error = d.dos;
            return -1;
        }
    }
}

int ouvrirFd(const std::string& chemin, int drapeaux, mode_t droits) {
    // Non-blocking open so that a FIFO or device cannot hang the call; only regular files are
    // DOS files.
    int fd = open(chemin.c_str(), drapeaux | O_CLOEXEC | O_NONBLOCK, droits);
    if (fd < 0) {
        // Only a special file answers ENXIO to an open (a socket, a device without its driver):
        // no DOS file, refused as the others below rather than taken for a drive not ready.
        if (errno == ENXIO) errno = EACCES;
        return -1;
    }
    struct stat s {};
    // A file opened without following links must also have no other name: a hard link would
    // lead there as surely as a symbolic one.
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) ||
        ((drapeaux & O_NOFOLLOW) && s.st_nlink != 1)) {
        close(fd);
        errno = S_ISDIR(s.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int ouvrirAvec(const char* dosName, int drapeaux, bool ecriture, int* error, mode_t droits = 0666) {
    std::string chemin;
    int lecteur = driveOf(dosName);
    if (!mapName(dosName, &chemin, error)) {
        // A name that cannot exist is refused like any DOS call, and counts as one.
        ++operations;
        return -1;
    }
    int64_t fd = executer(ecriture, lecteur, error, -1, &chemin,
                          [&]() -> int64_t { return ouvrirFd(chemin, drapeaux, droits); });
    if (fd < 0) return -1;
    int handle = nouveauHandle(static_cast<int>(fd), lecteur, ecriture, chemin);
    if (handle < 0) {
        close(static_cast<int>(fd));
        *error = kDosTooManyFiles;
    }
    return handle;
}

// Creates or opens for writing: a name that is missing there means that its folder is.
int creerAvec(const char* dosName, int drapeaux, int* error, mode_t droits) {
    int handle = ouvrirAvec(dosName, O_RDWR | O_CREAT | drapeaux, true, error, droits);
    if (handle < 0 && *error == kDosFileNotFound) *error = kDosPathNotFound;
    return handle;
}

// One operation on an open handle with the critical-error protocol: 'essayer' gets the file; a
// handle that holds none fails with an invalid handle (on the current drive), still counting as
// an operation.
template <typename F>
int64_t executerSur(int handle, bool ecriture, int* error, int64_t ignore, F essayer) {
    Fichier* f = fichierDe(handle);
    return executer(ecriture, f ? f->lecteur : 2, error, ignore, nullptr, [&]() -> int64_t {
        if (f == nullptr) {
            errno = EBADF;
            return -1;
        }
        return essayer(*f);
    });
}

} // namespace

int fileOpen(const char* dosName, OpenMode mode, int* error) {
    bool ecriture = mode == OpenMode::ReadWrite;
    return ouvrirAvec(dosName, ecriture ? O_RDWR : O_RDONLY, ecriture, error);
}

int fileCreate(const char* dosName, int* error) {
    return creerAvec(dosName, O_TRUNC, error, 0666);
}

int fileCreateExclusive(const char* dosName, int* error) {
    // Readable by its owner alone: the swap file holds the application's data.
    return creerAvec(dosName, O_EXCL | O_NOFOLLOW, error, 0600);
}

int fileOpenNoLink(const char* dosName, int* error) {
    // Readable by all, writable by its owner: it holds only the texts shown on the screen, and
    // whoever supports the application reads it.
    return creerAvec(dosName, O_NOFOLLOW, error, 0644);
}

bool fileClose(int handle) {
    int erreur = 0;
    int64_t r = executerSur(handle, true, &erreur, 0, [](Fichier& f) -> int64_t {
        int fd = f.fd;
        f.fd = -1;
        // The descriptor is released whatever close answers; a late write error is reported.
        if (close(fd) != 0 && errno != EINTR) return -1;
        return 0;
    });
    return r >= 0;
}

int64_t fileSeek(int handle, int64_t offset, int* error) {
    return executerSur(handle, false, error, offset,
                       [&](Fichier& f) -> int64_t { return lseek(f.fd, offset, SEEK_SET); });
}

int64_t fileSeekEnd(int handle, int* error) {
    return executerSur(handle, false, error, -1,
                       [](Fichier& f) -> int64_t { return lseek(f.fd, 0, SEEK_END); });
}

namespace {

// Repeats 'etape' (one system call that moves bytes from 'faits' on, returning how many) until n
// bytes are moved; the bytes moved so far, or -1. 'faits' keeps the count across retries: a write
// that stops short (disk full) is an error, and a retry writes the rest. A read stops at the end
// of the file.
template <typename Etape>
int64_t repeter(bool ecriture, size_t n, size_t& faits, Etape etape) {
    while (faits < n) {
        ssize_t k = etape(faits);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return -1;
        if (k == 0) {
            if (!ecriture) break;
            errno = ENOSPC;
            return -1;
        }
        faits += static_cast<size_t>(k);
    }
    return static_cast<int64_t>(faits);
}

// Moves n bytes between the buffer and the file, at the position (or, when it is negative, at
// the file's own position, which then advances).
int64_t transferer(int fd, bool ecriture, void* buffer, size_t n, int64_t position, size_t& faits) {
    return repeter(ecriture, n, faits, [&](size_t fait) -> ssize_t {
        char* p = static_cast<char*>(buffer) + fait;
        const off_t ici = off_t(position + int64_t(fait));
        if (ecriture) return position < 0 ? write(fd, p, n - fait) : pwrite(fd, p, n - fait, ici);
        return position < 0 ? read(fd, p, n - fait) : pread(fd, p, n - fait, ici);
    });
}

// Writes n bytes of the buffer and then zeros up to 'total' bytes at the position, the bytes and
// (up to 4 KiB of) the zeros in one system call.
int64_t ecrireCompletes(int fd, const void* buffer, size_t n, size_t total, int64_t position,
                        size_t& faits) {
    static const char kZeros[4096] = {};
    return repeter(true, total, faits, [&](size_t fait) -> ssize_t {
        iovec morceaux[2];
        int nombre = 0;
        if (fait < n)
            morceaux[nombre++] = {const_cast<char*>(static_cast<const char*>(buffer)) + fait,
                                  n - fait};
        const size_t zerosFaits = fait > n ? fait - n : 0;
        const size_t zeros = std::min(total - n - zerosFaits, sizeof kZeros);
        if (zeros > 0) morceaux[nombre++] = {const_cast<char*>(kZeros), zeros};
        return pwritev(fd, morceaux, nombre, off_t(position + int64_t(fait)));
    });
}

long lireA(int handle, void* buffer, size_t n, int64_t position, int* error) {
    size_t lus = 0;
    return static_cast<long>(executerSur(handle, false, error, static_cast<int64_t>(n), [&](Fichier& f) {
        return transferer(f.fd, false, buffer, n, position, lus);
    }));
}

long ecrireA(int handle, const void* buffer, size_t n, int64_t position, int* error) {
    size_t ecrits = 0;
    return static_cast<long>(
        executerSur(handle, true, error, static_cast<int64_t>(n), [&](Fichier& f) -> int64_t {
            if (n == 0 && position < 0) {
                // As DOS: a write of no bytes sets the end of the file at the current position.
                off_t ici = lseek(f.fd, 0, SEEK_CUR);
                if (ici < 0 || ftruncate(f.fd, ici) != 0) return -1;
                return 0;
            }
            return transferer(f.fd, true, const_cast<void*>(buffer), n, position, ecrits);
        }));
}

} // namespace

long fileRead(int handle, void* buffer, size_t n, int* error) {
    return lireA(handle, buffer, n, -1, error);
}

long fileWrite(int handle, const void* buffer, size_t n, int* error) {
    return ecrireA(handle, buffer, n, -1, error);
}

long fileReadAt(int handle, void* buffer, size_t n, int64_t offset, int* error) {
    return lireA(handle, buffer, n, offset < 0 ? 0 : offset, error);
}

long fileWriteAt(int handle, const void* buffer, size_t n, int64_t offset, int* error) {
    return ecrireA(handle, buffer, n, offset < 0 ? 0 : offset, error);
}

long fileWriteAtPadded(int handle, const void* buffer, size_t n, size_t total, int64_t offset,
                       int* error) {
    if (total <= n) return fileWriteAt(handle, buffer, n, offset, error); // nothing to pad
    size_t ecrits = 0;
    return static_cast<long>(
        executerSur(handle, true, error, static_cast<int64_t>(total), [&](Fichier& f) {
            return ecrireCompletes(f.fd, buffer, n, total, offset < 0 ? 0 : offset, ecrits);
        }));
}

bool fileDelete(const char* dosName, int* error) {
    std::string chemin;
    if (!mapName(dosName, &chemin, error)) {
        ++operations;
        return false;
    }
    int64_t r = executer(true, driveOf(dosName), error, 0, &chemin, [&]() -> int64_t {
        struct stat s {};
        if (lstat(chemin.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) {
            errno = EACCES;
            return -1;
        }
        return unlink(chemin.c_str());
    });
    return r >= 0;
}

bool fileDeleteOpen(int handle, int* error) {
    int64_t r = executerSur(handle, true, error, 0, [](Fichier& f) -> int64_t {
        struct stat ouvert {};
        struct stat nomme {};
        if (f.chemin.empty() || fstat(f.fd, &ouvert) != 0) {
            errno = EBADF;
            return -1;
        }
        // Only the file this handle holds: a name that now names another file is left alone.
        if (lstat(f.chemin.c_str(), &nomme) != 0 || nomme.st_dev != ouvert.st_dev ||
            nomme.st_ino != ouvert.st_ino) {
            errno = ENOENT;
            return -1;
        }
        return unlink(f.chemin.c_str());
    });
    return r >= 0;
}

bool fileLock(int handle, int* error) {
    int64_t r = executerSur(handle, true, error, 0, [](Fichier& f) -> int64_t {
        // A lock of the open file description: another descriptor of the same file closed
        // elsewhere in this process does not drop it.
        struct flock verrou {};
        verrou.l_type = f.ecriture ? F_WRLCK : F_RDLCK;
        verrou.l_whence = SEEK_SET;
        if (fcntl(f.fd, F_OFD_SETLK, &verrou) == 0) return 0;
        if (errno == EACCES || errno == EAGAIN) {
            errno = EAGAIN;
            return -1;
        }
        if (errno != EINVAL) return -1;
        if (flock(f.fd, (f.ecriture ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
        if (errno == EWOULDBLOCK) errno = EAGAIN;
        return -1;
    });
    return r >= 0;
}

bool fileIsRegular(int handle) {
    Fichier* f = fichierDe(handle);
    struct stat s {};
    return f != nullptr && fstat(f->fd, &s) == 0 && S_ISREG(s.st_mode);
}

bool fileIsLink(const char* dosName) {
    std::string chemin;
    int erreur = 0;
    struct stat s {};
    return mapName(dosName, &chemin, &erreur) && lstat(chemin.c_str(), &s) == 0 &&
           S_ISLNK(s.st_mode);
}

CriticalHandler setCriticalHandler(CriticalHandler handler) {
    CriticalHandler avant = gestionnaire;
    gestionnaire = handler;
    return avant;
}

void faultInject(int nth, FaultKind kind, bool persistent) {
    operations = 0;
    panne = {nth >= 1, nth, persistent, kind};
}

void faultClear() {
    operations = 0;
    panne = {};
}

int faultOperationCount() { return operations; }

} // namespace plat

// DOS files on Linux: DOS names mapped to paths, handles, DOS error codes, critical errors routed
// to the installed disk error handler, and the fault-injection seam used by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// DOS error codes (INT 21h) returned by the file calls below.
enum DosError : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosWriteProtect = 19,
    kDosNotReady = 21,
    kDosGeneralFailure = 31,
    kDosSharingViolation = 32,
    kDosLockViolation = 33,
    kDosDiskFull = 39,
};

// Handles are small integers from 5 up (below 0x8000), never the standard devices 0 to 4.

// The DOS name of a file to its Linux path: "\" to "/", drive letters through VEK_LECTEUR_C ...,
// a leading "\" on the current drive, "C:\VEK3\" to the kernel's data folder unless VEK_LECTEUR_C
// is set, code page 850 to UTF-8, and each component matched case-insensitively when the exact
// name does not exist.
std::string mapDosName(const char* dosName);
// The kernel's data folder (drivers, icon strips, palettes, developer screens): VEK_DONNEES, or the
// build tree's folder next to libvek.so, or the installed one.
const std::string& dataDirectory();

// One search that probes several candidate names in a row: between nameSearchBegin and its
// nameSearchEnd (they nest), the matching of names without regard to case reads each folder
// once and keeps what it read, instead of reading the same folders again for every candidate.
// Outside of one, every lookup reads the folder as it is then.
void nameSearchBegin();
void nameSearchEnd();
class NameSearch {
  public:
    NameSearch() { nameSearchBegin(); }
    ~NameSearch() { nameSearchEnd(); }
    NameSearch(const NameSearch&) = delete;
    NameSearch& operator=(const NameSearch&) = delete;
};

enum class OpenMode { Read, ReadWrite };
// Open an existing file; handle >= 0, or -1 with *error set.
int fileOpen(const char* dosName, OpenMode mode, int* error);
// Create (or empty) a file for reading and writing.
int fileCreate(const char* dosName, int* error);
// Create a file that must not exist yet, refusing symbolic links (used for the swap file).
int fileCreateExclusive(const char* dosName, int* error);
// Open a file for reading and writing, creating it (mode 0644) when it is missing, but never
// through a symbolic link and only when it is a regular file with no other name (used for the
// message log, which anyone who can write to its folder could otherwise point at another file).
int fileOpenNoLink(const char* dosName, int* error);
bool fileClose(int handle);
// Position from the start; returns the new position or -1.
int64_t fileSeek(int handle, int64_t offset, int* error);
int64_t fileSeekEnd(int handle, int* error);
// Returns the bytes transferred, or -1 with *error set.
long fileRead(int handle, void* buffer, size_t n, int* error);
long fileWrite(int handle, const void* buffer, size_t n, int* error);
// The same at a position from the start, without moving the file's own position (one system
// call per transfer instead of a seek and a transfer).
long fileReadAt(int handle, void* buffer, size_t n, int64_t offset, int* error);
long fileWriteAt(int handle, const void* buffer, size_t n, int64_t offset, int* error);
// Writes n bytes of the buffer followed by zeros up to 'total' bytes at the position, in one
// system call (a block padded without copying it first); returns 'total', or -1.
long fileWriteAtPadded(int handle, const void* buffer, size_t n, size_t total, int64_t offset,
                       int* error);
bool fileDelete(const char* dosName, int* error);
// Delete the file that an open handle holds, by the absolute path it was opened under (so a change
// of current directory since does not matter), and only while that path still names it.
bool fileDeleteOpen(int handle, int* error);
// Lock the whole file for this open file description (kept until it is closed); false when another
// running copy holds it.
bool fileLock(int handle, int* error);
// True when the handle refers to a regular file (not a link, device or folder).
bool fileIsRegular(int handle);
// True when the DOS name is a symbolic link (dangling or not).
bool fileIsLink(const char* dosName);

// Critical errors: a device-level failure (write protect, not ready, I/O error, disk full, locked)
// calls the installed handler with the DOS interface and obeys it (retry, ignore, fail, terminate).
// ah: bit 7 clear (a disk), bit 0 set for a write (create, write, delete, lock, close), 3Eh
// otherwise; al: the drive (0 = A:, C: when the name has none); di: 00h write protect, 02h not
// ready, 04h data error (I/O error while reading), 0Ah write fault (I/O error while writing, disk
// full), 0Eh lock violation (locked by another running copy). Retry makes the call again (it
// counts as a new operation; after 10000 retries the call fails), ignore reports success (a read
// or write then answers the requested count without transferring), fail returns the DOS error,
// terminate ends the program with kExitCriticalQuit. Without a handler the call simply fails.
using CriticalHandler = uint8_t (*)(uint8_t ah, uint8_t al, uint16_t di);
constexpr int kExitCriticalQuit = 100;
CriticalHandler setCriticalHandler(CriticalHandler handler); // returns the previous one

// Fault injection (tests): the n-th file operation from now (1 = the next one) fails with the
// given DOS error; once, or that one and every later one. The failure takes the critical-error
// route above exactly as a real device error. Every call of fileOpen, fileCreate,
// fileCreateExclusive, fileOpenNoLink, fileClose, fileSeek, fileSeekEnd, fileRead, fileWrite,
// fileReadAt, fileWriteAt, fileWriteAtPadded, fileDelete and fileLock is one operation (a retry
// is another); mapDosName, fileIsRegular and fileIsLink are not.
enum class FaultKind { ReadOnly, IoError, DiskFull, NotReady, Locked };
void faultInject(int nth, FaultKind kind, bool persistent);
void faultClear();
// File operations counted since the last faultInject or faultClear.
int faultOperationCount();

} // namespace plat

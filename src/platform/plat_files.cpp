// DOS files on Linux (first version: every call refuses).
#include "platform/plat_files.h"

namespace plat {

std::string mapDosName(const char* dosName) { return dosName ? dosName : ""; }
const std::string& dataDirectory() {
    static std::string d = ".";
    return d;
}
int fileOpen(const char*, OpenMode, int* error) { *error = kDosFileNotFound; return -1; }
int fileCreate(const char*, int* error) { *error = kDosAccessDenied; return -1; }
int fileCreateExclusive(const char*, int* error) { *error = kDosAccessDenied; return -1; }
bool fileClose(int) { return false; }
int64_t fileSeek(int, int64_t, int* error) { *error = kDosInvalidHandle; return -1; }
int64_t fileSeekEnd(int, int* error) { *error = kDosInvalidHandle; return -1; }
long fileRead(int, void*, size_t, int* error) { *error = kDosInvalidHandle; return -1; }
long fileWrite(int, const void*, size_t, int* error) { *error = kDosInvalidHandle; return -1; }
bool fileDelete(const char*, int* error) { *error = kDosFileNotFound; return false; }
bool fileLock(int, int* error) { *error = kDosInvalidHandle; return false; }
bool fileIsRegular(int) { return false; }
CriticalHandler setCriticalHandler(CriticalHandler) { return nullptr; }
void faultInject(int, FaultKind, bool) {}
void faultClear() {}
int faultOperationCount() { return 0; }

} // namespace plat

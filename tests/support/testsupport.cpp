// Shared test support.
#include "testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vektest {

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, so it needs a writable string that lives until path_
    // copies the result.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vektest-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (made == nullptr) std::abort();
    path_ = made;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // The error_code overloads keep a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

SavedEnv::SavedEnv(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* before = std::getenv(name);
        // The value is copied before unsetenv can invalidate it, and the flag tells an empty
        // variable from an unset one. The name is kept as a pointer, so it must outlive the
        // object.
        saved_.push_back({name, before ? before : "", before != nullptr});
        unsetenv(name);
    }
}

SavedEnv::~SavedEnv() {
    for (const Saved& s : saved_) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

} // namespace vektest

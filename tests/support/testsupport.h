// Shared test support: a fresh temporary folder as the current directory for a test.
#pragma once

#include <string>

namespace vektest {

// Creates a new empty folder under the system's temporary folder, makes it the current directory
// for the object's lifetime and removes it afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file (relative to the folder) with the given bytes.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

  private:
    std::string path_;
    std::string previous_;
};

} // namespace vektest

// Shared test support: a fresh temporary folder as the current directory for a test.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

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

// Saves the environment variables named and unsets them for the object's lifetime, then puts
// back what was there before (unset again those that were not set).
class SavedEnv {
  public:
    explicit SavedEnv(std::initializer_list<const char*> names);
    ~SavedEnv();
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

  private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

} // namespace vektest

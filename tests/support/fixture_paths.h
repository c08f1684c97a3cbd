// Where the committed test fixtures live, and scratch folders for tests that touch the disk.
#pragma once

#include <string>

// Absolute path of a file below tests/fixtures/.
std::string fixture_path(const std::string &relative);

// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// object goes out of scope.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

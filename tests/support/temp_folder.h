// A fresh, empty folder under the test temp folder, removed with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Builds each path from the process id and a counter, so parallel test processes and several
// folders in one process get different names. The constructor clears the path before creating it,
// since process ids recur. The two file helpers use binary streams, so text comes back byte for
// byte.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    _path = ::testing::TempDir() + "velmora-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    // A filesystem error lands in ec instead of throwing out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return _path; }
  std::string operator/(const std::string& name) const {
    return (std::filesystem::path(_path) / name).string();
  }

 private:
  std::string _path;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace testing_support

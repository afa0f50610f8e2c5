#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Every byte of the file at `path`; empty where it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Every regular file under `root`, as sorted relative paths; none where
// there is no `root`.
std::vector<std::string> FilesUnder(const std::filesystem::path& root);

}  // namespace testing_support

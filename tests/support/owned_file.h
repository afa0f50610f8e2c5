#pragma once
// A file of another owner, as a test that gives files away (as root) makes it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace testing_support {

// `name` in `d`, holding `bytes`, of `uid` and `gid`, with `mode`.
inline void OwnedFile(TempDir& d, const std::string& name, const std::vector<uint8_t>& bytes, mode_t mode, uid_t uid,
                      gid_t gid) {
  std::ofstream(d.File(name), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(::chown(d.File(name).c_str(), uid, gid), 0);
  EXPECT_EQ(::chmod(d.File(name).c_str(), mode), 0);  // after chown, which clears set-id bits
}

// open/t.kora of `uid` and `gid`, holding `bytes`, in a folder anyone may
// write: its path, as saved to and as read back.
inline std::pair<std::string, std::string> FileInOpenFolder(TempDir& d, const std::vector<uint8_t>& bytes, mode_t mode,
                                                            uid_t uid, gid_t gid) {
  std::filesystem::create_directory(d.File("open"));
  EXPECT_EQ(::chmod(d.File("open").c_str(), 0777), 0);
  OwnedFile(d, "open/t.kora", bytes, mode, uid, gid);
  return {d.File("open/t.kora"), d.File("open/t.kora")};
}

}  // namespace testing_support

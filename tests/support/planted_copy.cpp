/*
 * Plants a kept copy and its path record with controlled modes, age and completeness, and reads
 * the device and inode that name a file's folder of copies. PlantCopy prepares the folders first,
 * then the copy, then the optional record.
 */
#include "support/planted_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

std::string IdentityOf(const std::string& file) {
  const struct stat st = StatOf(file);
  return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

void PlantCopy(const std::string& folder, const std::string& name, std::string_view copySuffix,
               const std::vector<uint8_t>& bytes, const std::optional<std::string>& recorded, int age,
               bool finished) {
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(fs::path(folder).parent_path().c_str(), 0700), 0);  // the state folder
  const std::string copy = folder + "/" + name + std::string(copySuffix);
  {
    std::ofstream out(copy, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + copy);
  }
  // Set explicitly, since the mode at creation depends on the umask.
  ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
  // The times are set after the stream has closed, because a later write would make the copy look
  // new again.
  const timespec times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  if (!recorded) return;
  // A one-character std::string carries the zero byte; streaming the literal "\0" would write
  // nothing.
  std::ofstream(folder + "/" + name + ".path", std::ios::binary) << *recorded << (finished ? std::string(1, '\0') : "");
}

}  // namespace testing_support

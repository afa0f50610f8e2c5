// A save whose folder makes unnamed files but will not link one to a name
// replaces the file through a named temporary file instead.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/file_calls.h"
#include "files/file_replace.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace files;

// The name the new file has while it is named before the rename.
constexpr TemporaryName kUnfinished{".unnamed-test-unfinished-", ""};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The members depend on their order: dir comes first because fd opens dir.path(), and fd is closed
// before dir is destroyed. A fresh Folder holds one entry, t.kora, with the content "old".
struct Folder {
  testing_support::TempDir dir;
  UniqueFd fd{::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  const std::vector<uint8_t> bytes{'n', 'e', 'w'};
  Folder() { std::ofstream(dir.File("t.kora"), std::ios::binary) << "old"; }
  ino_t Inode() const { return fs::status(dir.File("t.kora")).type() == fs::file_type::regular ? InodeOf() : 0; }
  // The stat structure starts zeroed, so a failed stat gives 0.
  ino_t InodeOf() const {
    struct stat st {};
    ::stat(dir.File("t.kora").c_str(), &st);
    return st.st_ino;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    return names;
  }
};

// Only linkat is replaced and the other calls stay real, so a save fails at the naming step alone.
// The lambda holds links by reference, so the caller's counter must outlive the returned calls.
FileCalls LinkFails(int error, int& links) {
  FileCalls c = RealFileCalls();
  c.linkat = [error, &links](int, const char*, int, const char*, int) {
    ++links;
    // The comma expression sets errno first and then returns -1, as a failing system call does.
    return errno = error, -1;
  };
  return c;
}

TEST(UnnamedFileNaming, ASaveWhoseNewFileCannotBeNamedReplacesTheFileThroughANamedOne) {
  // Each error gets its own Folder and counter, so an already replaced t.kora cannot make the next
  // round pass.
  for (const int error : {EPERM, EXDEV, EOPNOTSUPP, ENOSYS, ENOENT}) {
    SCOPED_TRACE(std::strerror(error));
    Folder f;
    const ino_t old = f.InodeOf();
    int links = 0;
    bool saved = false;
    {
      const ScopedFileCalls calls(LinkFails(error, links));
      saved = ReplaceFileAt(f.fd.get(), "t.kora", f.bytes, Durability::Now, kUnfinished);
    }
    EXPECT_TRUE(saved);
    // A count of 1 shows that the unnamed way was tried and that the fallback named its file
    // without a second linkat.
    EXPECT_EQ(links, 1) << "the unnamed file was not tried";
    EXPECT_EQ(Read(f.dir.File("t.kora")), "new");
    // Written in place, t.kora would keep its inode number. A new file made while the old one
    // still exists must have another.
    EXPECT_NE(f.InodeOf(), old) << "not replaced";
    EXPECT_EQ(f.Entries(), std::vector<std::string>{"t.kora"}) << "a temporary file was left";
  }
}

TEST(UnnamedFileNaming, AnyOtherFailureToNameTheNewFileFailsTheSaveAtThatStep) {
  Folder f;
  int links = 0;
  ReplaceState state;
  // Starts as true, so the check for false below proves that the call set it.
  bool saved = true;
  {
    const ScopedFileCalls calls(LinkFails(EIO, links));
    saved = ReplaceFileWith(f.fd.get(), "t.kora", [&](int fd) { return WriteAllAt(fd, f.bytes); }, Durability::Now,
                            kUnfinished, -1, &state);
  }
  // errno is copied at once, because the checks and file reads below may overwrite it.
  const int error = errno;
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, EIO);
  EXPECT_EQ(std::string(WriteStepText(state.failed)), "naming the new file");
  EXPECT_TRUE(state.unnamed) << "unnamed files were given up for a failure of this one";
  // Unlike the five errors above, EIO does not lead to the named way: the old content stays and no
  // second entry appears.
  EXPECT_EQ(Read(f.dir.File("t.kora")), "old");
  EXPECT_EQ(f.Entries(), std::vector<std::string>{"t.kora"});
}

}  // namespace

// A kept copy belongs to its file by the file's identity, not by its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/kept_copy.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using namespace save_process;
using testing_support::StateHomeSet;
using testing_support::TempDir;

// A copy's record holds the file's birth: the copy follows the file to
// another name, where the path it was kept for leads nowhere.
TEST(KeptCopyIdentity, ARecordHoldsTheBirthOfItsFile) {
  TempDir dir;
  const std::string file = dir.File("t.kora"), moved = dir.File("moved.kora");
  WriteBytes(file, kOldBytes, 0644);
  const StateHomeSet home(dir.File("state"));
  {
    const UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
    KeptCopy copy;
    std::string why;
    ASSERT_TRUE(copy.Make(kSaveNames, fd.get(), st, file, why)) << why;
    copy.Keep();
    ASSERT_EQ(::pwrite(fd.get(), kNewBytes.data(), kNewBytes.size(), 0), static_cast<ssize_t>(kNewBytes.size()));
  }
  ASSERT_EQ(::rename(file.c_str(), moved.c_str()), 0);

  const UniqueFd fd(::open(moved.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  ASSERT_EQ(::fstat(fd.get(), &st), 0);
  EXPECT_EQ(FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {}).newestFirst.size(), 1u)
      << "the copy does not follow its file to another name";
}

}  // namespace
}  // namespace files

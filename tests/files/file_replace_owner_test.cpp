// The owner a replacement of another owner's file takes: the old file's,
// exactly, or as far as the user who replaces it may give it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "files/file_replace.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/owned_file.h"
#include "support/temp_dir.h"
#include "support/test_users.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;
using testing_support::BecomeUser;
using testing_support::FileInOpenFolder;
using testing_support::kOtherTuner;
using testing_support::kThirdTuner;
using testing_support::kTuner;
using testing_support::kTunerInOtherGroup;
using testing_support::StatOf;
using testing_support::TempDir;

// A replacement made by a user who may not give it the old file's owner:
// Tuneconv replacing its output keeps the old file's group where the user is
// in it; one that must take the owner (a save) fails, the file unchanged.
TEST(ReplaceFileAt, TakesTheOwnerOfAnotherOwnersFileAsFarAsItsCallerAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  for (const OwnerTaken owner : {OwnerTaken::AsFarAsAllowed, OwnerTaken::Exactly}) {
    const bool exactly = owner == OwnerTaken::Exactly;
    SCOPED_TRACE(exactly ? "exactly" : "as far as allowed");
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string target = FileInOpenFolder(dir, kOldBytes, 0664, kThirdTuner, kOtherTuner).first;
    const struct stat before = StatOf(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!BecomeUser(kTunerInOtherGroup)) ::_exit(4);
      const UniqueFd folder(::open(dir.File("open").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const UniqueFd existing(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
      const std::vector<uint8_t> bytes(100, 0x42);
      ReplaceState state;
      if (ReplaceFileAt(folder.get(), "t.kora", bytes, Durability::Now, kUnfinishedSave, existing.get(), owner, &state)) ::_exit(0);
      ::_exit(state.failed == WriteStep::TakingOwner ? 1 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), exactly ? 1 : 0) << "0: replaced, 1: failed taking the owner, 3: failed elsewhere";
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_ino == before.st_ino, exactly);
    EXPECT_EQ(after.st_uid, exactly ? kThirdTuner : kTuner);
    EXPECT_EQ(after.st_gid, kOtherTuner);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
  }
}

}  // namespace
}  // namespace files

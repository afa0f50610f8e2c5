// A run by a user who is not root, over an output file of another owner that
// the user may write: the file is replaced, and the new file, the user's own,
// keeps the old file's group, which the user is in.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Converter/converter.h"
#include "files/effective_user.h"
#include "legacy_fixture.h"
#include "platform/doubles/recording_message_box.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kTuner = 5001;
constexpr gid_t kTunersGroup = 5001, kOtherGroup = 5002;
constexpr uid_t kOtherOwner = 5003;

TEST(OtherOwnersOutput, IsReplacedKeepingItsGroupWhereTheUserIsInIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  legacy_fixture::SmallTree tree;
  const fs::path out = tree.root / "out";
  platform::RecordingMessageBox messages;
  converter::Converter conv({&messages, nullptr, nullptr});
  legacy_fixture::RunConverter(conv, tree.src, out, false);
  ASSERT_EQ(conv.filesFailed(), 0);
  const fs::path note = out / "note.txt";
  for (const auto& e : fs::recursive_directory_iterator(tree.root))
    ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
  ASSERT_EQ(::chmod(tree.root.c_str(), 0755), 0);
  ASSERT_EQ(::chown(note.c_str(), kOtherOwner, kOtherGroup), 0);
  ASSERT_EQ(::chmod(note.c_str(), 0664), 0);
  struct stat before {};
  ASSERT_EQ(::stat(note.c_str(), &before), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    const gid_t groups[] = {kOtherGroup};
    if (::setgroups(1, groups) != 0 || ::setresgid(kTunersGroup, kTunersGroup, kTunersGroup) != 0 ||
        ::setresuid(kTuner, kTuner, kTuner) != 0)
      ::_exit(2);
    files::ForgetEffectiveUser();
    legacy_fixture::RunConverter(conv, tree.src, out, false);
    ::_exit(conv.filesFailed() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a file failed, 2: could not become the user";
  struct stat after {};
  ASSERT_EQ(::stat(note.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(after.st_uid, kTuner);
  EXPECT_EQ(after.st_gid, kOtherGroup);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(legacy_fixture::ReadFile(note), (std::vector<uint8_t>{'n', 'o', 't', 'e'}));
}

}  // namespace

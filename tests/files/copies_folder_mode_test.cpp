// The folders a save makes to keep a copy in are the user's alone from the
// moment they are made, whatever the umask: the state folder, the file's
// folder of copies, and any folder missing above them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

// The umask `mask` for its lifetime.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : was_(::umask(mask)) {}
  ~UmaskSet() { ::umask(was_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t was_;
};

TEST(CopiesFolderMode, FoldersAreMadeForTheUserAloneWhateverTheUmask) {
  for (const mode_t mask : {0000, 0002, 0022, 0077}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, kOldBytes, 0644);
    // Neither the state folder's home nor the folder above it is there yet.
    const StateHomeSet home(dir.File("above/state"));
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
    KeptCopy copy;
    std::string why;
    {
      const UmaskSet umask(mask);
      ASSERT_TRUE(copy.Make(kSaveNames, fd.get(), st, file, why)) << why;
    }

    const std::string own = copy.path().substr(0, copy.path().rfind('/'));
    const std::string state = own.substr(0, own.rfind('/'));
    for (const std::string& folder : {dir.File("above"), dir.File("above/state"), state, own}) {
      struct stat made {};
      ASSERT_EQ(::stat(folder.c_str(), &made), 0) << folder;
      EXPECT_EQ(made.st_mode & 07777, 0700u) << folder;
    }
  }
}

}  // namespace
}  // namespace files

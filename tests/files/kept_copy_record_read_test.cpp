// A kept copy's record, read when the copies of a file are looked for: a read
// of it interrupted by a signal before it read anything is tried again, so
// the copy is found as it is without the interruption.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/kept_copies_lookup.h"
#include "files/unique_fd.h"
#include "save_process.h"
#include "support/planted_copy.h"
#include "support/state_home_set.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using namespace save_process;
using testing_support::IdentityOf;
using testing_support::PlantCopy;
using testing_support::StateHomeSet;
using testing_support::StatOf;
using testing_support::TempDir;

// The first `times` reads of the file `record` fail with EINTR before they
// read anything; `seen` counts them.
FileCalls RecordReadInterrupted(const struct stat& record, int times, const std::shared_ptr<int>& seen) {
  FileCalls c = RealFileCalls();
  c.read = [record, times, seen](int fd, void* into, size_t count) -> ssize_t {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_dev == record.st_dev && st.st_ino == record.st_ino && ++*seen <= times) {
      return errno = EINTR, -1;
    }
    return ::read(fd, into, count);
  };
  return c;
}

TEST(KeptCopyRecordRead, AnInterruptedReadOfTheRecordIsTriedAgain) {
  for (const int interruptions : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(interruptions) + " interruptions");
    TempDir dir;
    const std::string file = dir.File("t.kora");
    WriteBytes(file, kOldBytes, 0644);
    const StateHomeSet home(dir.File("state"));
    const std::string own = dir.File("state/") + std::string(kSaveNames.stateFolder) + "/" + IdentityOf(file);
    PlantCopy(own, "copy", kSaveNames.copySuffix, kNewBytes, file);
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    const struct stat st = StatOf(file);
    auto seen = std::make_shared<int>(0);

    const KeptCopies found = [&] {
      const ScopedFileCalls calls(RecordReadInterrupted(StatOf(own + "/copy.path"), interruptions, seen));
      return FindKeptCopies(kSaveNames, fd.get(), st, Tidy::No, {});
    }();

    EXPECT_GT(*seen, interruptions) << "the record was not read";
    ASSERT_EQ(found.newestFirst.size(), 1u) << "the copy was not found";
    EXPECT_EQ(found.newestFirst.front().path, own + "/copy" + std::string(kSaveNames.copySuffix));
  }
}

}  // namespace
}  // namespace files

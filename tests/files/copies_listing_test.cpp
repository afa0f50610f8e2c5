// A listing of a folder of copies that fails part-way says why with the error
// of the read that failed, not of whatever call came after it: the entries of
// the batches read before are given, with that read's error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/copies_listing.h"
#include "files/file_calls.h"
#include "files/folder_entries.h"
#include "files/unique_fd.h"
#include "support/temp_dir.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The folder's first batch of entries read as the system gives it, then
// every read fails with `error`; `batches` counts the reads.
FileCalls FailsAfterTheFirstBatch(int error, std::shared_ptr<int> batches) {
  FileCalls c = RealFileCalls();
  c.readFolder = [error, batches](int folder, void* buffer, size_t size) -> ssize_t {
    if (++*batches > 1) return errno = error, -1;
    return RealFileCalls().readFolder(folder, buffer, size);
  };
  return c;
}

struct Folder {
  TempDir dir;
  UniqueFd folder;
  explicit Folder(const std::vector<std::string>& names) {
    for (const std::string& name : names) std::ofstream(dir.File(name)) << name;
    folder.Reset(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
};

TEST(KeptCopiesListing, AFolderThatFailsAfterItsFirstBatchGivesThatBatchAndTheReadsError) {
  for (const int error : {EIO, ENOMEM, ESTALE}) {
    SCOPED_TRACE(std::strerror(error));
    const Folder l({"a.copy", "a.path", "b.copy"});
    auto batches = std::make_shared<int>(0);
    const ScopedFileCalls calls(FailsAfterTheFirstBatch(error, batches));
    size_t given = 0;

    errno = 0;
    const bool whole = ForEachFolderEntry(l.folder.get(), [&](const dirent64&) { ++given; });

    EXPECT_EQ(errno, error);
    EXPECT_FALSE(whole);
    EXPECT_EQ(given, 3u);
    EXPECT_EQ(*batches, 2);
  }
}

// The copies listed are read for their status after the listing: one that
// went meanwhile (no such file) must not put its error in the listing's place.
TEST(KeptCopiesListing, TheCopiesListedKeepTheListingsError) {
  for (const int error : {EIO, ENOMEM}) {
    SCOPED_TRACE(std::strerror(error));
    const Folder l({"a.copy", "a.path", "gone.copy", "b.copy"});
    auto batches = std::make_shared<int>(0);
    FileCalls c = FailsAfterTheFirstBatch(error, batches);
    c.fstatat = [](int folder, const char* name, struct stat* st, int flags) {
      if (std::string_view(name) == "gone.copy") return errno = ENOENT, -1;
      return ::fstatat(folder, name, st, flags);
    };
    const ScopedFileCalls calls(c);
    bool whole = true;
    int listingError = 0;

    const std::vector<Listed> listed = CopiesNewestFirst(l.folder.get(), ".copy", whole, &listingError);

    EXPECT_EQ(listingError, error);
    EXPECT_FALSE(whole);
    EXPECT_EQ(listed.size(), 2u);
  }
}

// A listing starts at the folder's start, so that a second one through the
// same descriptor sees every name again; where the descriptor cannot be
// taken back to the start, the listing says so with that call's error.
TEST(KeptCopiesListing, EachListingStartsAtTheFoldersStart) {
  for (const bool seekFails : {false, true}) {
    SCOPED_TRACE(seekFails ? "the seek fails" : "the seek works");
    const Folder l({"a.copy", "a.path"});
    bool whole = false;
    ASSERT_EQ(NamesIn(l.folder.get(), whole).size(), 2u);
    FileCalls c = RealFileCalls();
    if (seekFails) c.seek = [](int, off_t, int) -> off_t { return errno = EIO, -1; };
    const ScopedFileCalls calls(c);
    int error = 0;

    const std::vector<std::string> again = NamesIn(l.folder.get(), whole, &error);

    EXPECT_EQ(whole, !seekFails);
    EXPECT_EQ(error, seekFails ? EIO : 0);
    EXPECT_EQ(again.size(), seekFails ? 0u : 2u);
  }
}

// A listing a signal cut short starts again from the folder's start, and
// gives each name once: what the cut-short listing had read is not kept.
TEST(KeptCopiesListing, AListingStartedAgainGivesEachNameOnce) {
  const std::vector<std::string> names = {"a.copy", "a.path", "b.copy"};
  const Folder l(names);
  auto batches = std::make_shared<int>(0);
  FileCalls c = RealFileCalls();
  // The second read (after the first batch) is interrupted, once.
  c.readFolder = [batches](int folder, void* buffer, size_t size) -> ssize_t {
    if (++*batches == 2) return errno = EINTR, -1;
    return RealFileCalls().readFolder(folder, buffer, size);
  };
  const ScopedFileCalls calls(c);
  bool whole = false;

  std::vector<std::string> listed = NamesIn(l.folder.get(), whole);

  EXPECT_TRUE(whole);
  EXPECT_GT(*batches, 2) << "the listing was not started again";
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, names);
}

}  // namespace
}  // namespace files

// What a save leaves beside its file is named as the program that saves says
// (SaveNames), never by a name built in: the new file, while it is named
// before it replaces the file, and the copy an in-place save keeps, with its
// record, in the program's own folder of the user's state folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/file_save.h"
#include "save_process.h"
#include "support/state_home_set.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace save_process;

// Two programs of their own, so that neither one's names can pass for built in.
constexpr SaveNames kFirst{"first-program", ".one", {".first-unfinished-", ""}};
constexpr SaveNames kSecond{"second-program", ".two", {".second-unfinished-", ".part"}};

using testing_support::FilesUnder;

TEST(SaveNames, TheNewFileIsNamedAsTheProgramSays) {
  for (const SaveNames* names : {&kFirst, &kSecond}) {
    for (const bool unnamed : {true, false}) {
      SCOPED_TRACE(std::string(names->stateFolder) + (unnamed ? ", unnamed files" : ", no unnamed files"));
      TempDir d;
      WriteBytes(d.File("t.kora"), kOldBytes, 0640);
      std::vector<std::string> beforeRename;
      FileCalls calls = unnamed ? RealFileCalls() : WithoutUnnamedFiles(RealFileCalls());
      calls.beforeRename = [&](int) { beforeRename = FilesUnder(d.path()); };
      SaveResult saved;
      {
        const ScopedFileCalls scoped(calls);
        saved = SaveFile(*names, d.File("t.kora"), kNewBytes);
      }
      EXPECT_EQ(saved.outcome, SaveResult::Outcome::Saved);
      ASSERT_EQ(beforeRename.size(), 2u) << "the file and its new file, before the rename";
      const std::string& fresh = beforeRename[0] == "t.kora" ? beforeRename[1] : beforeRename[0];
      EXPECT_TRUE(names->unfinished.Matches(fresh)) << fresh;
      EXPECT_EQ(FilesUnder(d.path()), std::vector<std::string>{"t.kora"});
    }
  }
}

TEST(SaveNames, AnInPlaceSaveKeepsItsCopyInTheProgramsOwnStateFolder) {
  for (const SaveNames* names : {&kFirst, &kSecond}) {
    SCOPED_TRACE(names->stateFolder);
    TempDir d;
    fs::create_directory(d.File("state"));
    const testing_support::StateHomeSet home(d.File("state"));
    WriteBytes(d.File("t.kora"), kOldBytes, 0640);
    struct stat st {};
    ASSERT_EQ(::stat(d.File("t.kora").c_str(), &st), 0);
    // No new file may be made in the folder, so the file is written in place;
    // what the state folder holds is seen as the file is cut to its length.
    std::vector<std::string> whileWritten;
    FileCalls calls = InPlaceOnly(RealFileCalls());
    calls.truncate = [&, real = calls.truncate](int fd, off_t length) {
      whileWritten = FilesUnder(d.File("state"));
      return real(fd, length);
    };
    SaveResult saved;
    {
      const ScopedFileCalls scoped(calls);
      saved = SaveFile(*names, d.File("t.kora"), kNewBytes);
    }
    EXPECT_EQ(saved.outcome, SaveResult::Outcome::Saved);
    EXPECT_TRUE(ReadWholeFile(d.File("t.kora")) == kNewBytes);
    const std::string own =
        std::string(names->stateFolder) + "/" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "/";
    ASSERT_EQ(whileWritten.size(), 2u) << "the copy and its record";
    const bool recordFirst = whileWritten[0].ends_with(".path");
    const std::string& record = whileWritten[recordFirst ? 0 : 1];
    const std::string& copy = whileWritten[recordFirst ? 1 : 0];
    EXPECT_TRUE(copy.starts_with(own) && copy.ends_with(names->copySuffix)) << copy;
    EXPECT_EQ(record, copy.substr(0, copy.size() - names->copySuffix.size()) + ".path");
    EXPECT_EQ(FilesUnder(d.File("state")), std::vector<std::string>{}) << "the copy outlived the save";
  }
}

}  // namespace
}  // namespace files

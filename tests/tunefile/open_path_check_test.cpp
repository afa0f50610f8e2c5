// Open's path check: a path of the wrong kind, or one that leads to no file,
// is "not a valid global config folder"; a path that leads to something the
// reader cannot read is "could not be read". Whether the path leads anywhere
// is asked only of a path the open could not take.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tunefile/kvx.h"
#include "files/file_calls.h"
#include "platform/doubles/recording_message_box.h"
#include "platform/doubles/scripted_file_dialog.h"
#include "support/temp_dir.h"

namespace tune {
namespace {

using namespace files;

using testing_support::TempDir;

const std::string kInvalid = "Invalid Global Config: This is not a valid global config folder.";
std::string NotRead(const std::string& path) {
  return "Config Not Read: The KORA config " + path + " could not be read.";
}

TEST(OpenPathCheck, EachPathGetsTheMessageItAlwaysGot) {
  struct Case {
    const char* name;
    std::function<std::string(TempDir&)> make;  // the path chosen
    bool invalid;                               // else: could not be read
    const char* why = nullptr;                  // what stands there, where it is not a file
  };
  const Case cases[] = {
      {"missing file", [](TempDir& d) { return d.File("missing.kora"); }, true},
      {"missing folder", [](TempDir& d) { return d.File("none/t.kora"); }, true},
      {"a file in place of a folder",
       [](TempDir& d) {
         CKVX().SaveAs(d.File("file.kora"));
         return d.File("file.kora/t.kora");
       },
       true},
      {"dangling link",
       [](TempDir& d) {
         std::filesystem::create_symlink(d.File("gone.kora"), d.File("link.kora"));
         return d.File("link.kora");
       },
       true},
      {"link loop",
       [](TempDir& d) {
         std::filesystem::create_symlink(d.File("b.kora"), d.File("a.kora"));
         std::filesystem::create_symlink(d.File("a.kora"), d.File("b.kora"));
         return d.File("a.kora");
       },
       true},
      {"wrong ending, file there",
       [](TempDir& d) {
         CKVX().SaveAs(d.File("t.kor"));
         return d.File("t.kor");
       },
       true},
      {"ending only", [](TempDir&) { return std::string(".kora"); }, true},
      {"folder", [](TempDir& d) {
         std::filesystem::create_directory(d.File("dir.kora"));
         return d.File("dir.kora");
       },
       false, "It is a folder, not a tune file."},
      {"fifo", [](TempDir& d) {
         EXPECT_EQ(::mkfifo(d.File("f.kora").c_str(), 0644), 0);
         return d.File("f.kora");
       },
       false, "It is a FIFO, not a tune file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    platform::RecordingMessageBox box;
    platform::ScriptedFileDialog dialog;
    CKVX kvx({&box, &dialog});
    const std::string chosen = c.make(dir);
    dialog.Script(chosen);
    EXPECT_FALSE(kvx.Open());
    ASSERT_EQ(box.shown.size(), 1u);
    // One box, with what stands at the path where it is not a file.
    EXPECT_EQ(box.shown[0].caption + ": " + box.shown[0].text,
              c.invalid ? kInvalid : NotRead(chosen) + (c.why ? std::string("\n\n") + c.why : ""));
    EXPECT_EQ(kvx.loaded, 0);
    EXPECT_TRUE(kvx.path.empty());
  }
}

// A file that opens is never looked up a second time by its path.
TEST(OpenPathCheck, AFileThatOpensIsNotLookedUpAgain) {
  TempDir dir;
  const std::string file = dir.File("t.kora");
  ASSERT_TRUE(CKVX().SaveAs(file));
  int lookups = 0;
  FileCalls calls = RealFileCalls();
  calls.faccessat = [&lookups](int folder, const char* name, int mode, int flags) {
    if (mode == F_OK) ++lookups;
    return ::faccessat(folder, name, mode, flags);
  };
  const ScopedFileCalls scoped(calls);
  platform::RecordingMessageBox box;
  platform::ScriptedFileDialog dialog;
  CKVX kvx({&box, &dialog});
  dialog.Script(file);
  EXPECT_TRUE(kvx.Open());
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(lookups, 0);
}

}  // namespace
}  // namespace tune

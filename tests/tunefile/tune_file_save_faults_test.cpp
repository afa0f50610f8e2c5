// A save writes the file the user means, or nothing: never the wrong file,
// never a read-only file, never a half-written one, and no temporary file is
// left behind. Each save runs in a child process, so that a case can limit the
// size of the files it may write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Comparison/tunefile/kvx.h"
#include "Comparison/tunefile/tune_file_format.h"
#include "platform/doubles/recording_message_box.h"
#include "support/temp_dir.h"
#include "support/tune_file_builder.h"

namespace tune {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWholeFile;
using testing_support::TempDir;

const std::vector<uint8_t> kOldBytes(400000, 0xCC);

void WriteOld(const std::string& path, mode_t mode) {
  testing_support::TuneFileBuilder().Raw(kOldBytes).WriteTo(path);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// What the child's SaveAs did.
struct Outcome {
  bool result = false;
  uint8_t modified = 0;
  std::string text, caption;
};

// SaveAs of a blank tune with `modified` set, in a child process whose files
// may grow to `fileSizeLimit` bytes at most.
Outcome SaveInChild(const std::string& path, std::optional<rlim_t> fileSizeLimit) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      const rlimit lim{*fileSizeLimit, *fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    platform::RecordingMessageBox box;
    CKVX kvx({&box});
    kvx.modified = 1;
    const bool ok = kvx.SaveAs(path);
    std::string out = std::string(1, ok ? '1' : '0') + std::string(1, static_cast<char>('0' + kvx.modified));
    for (const auto& m : box.shown) out += "\n" + m.text + "\n" + m.caption;
    const ssize_t w = ::write(fds[1], out.data(), out.size());
    ::_exit(w == static_cast<ssize_t>(out.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saving " << path;
  Outcome o;
  if (got.size() < 2) return o;
  o.result = got[0] == '1';
  o.modified = static_cast<uint8_t>(got[1] - '0');
  const auto first = got.find('\n');
  if (first != std::string::npos) {
    const auto second = got.find('\n', first + 1);
    o.text = got.substr(first + 1, second - first - 1);
    o.caption = second == std::string::npos ? "" : got.substr(second + 1);
  }
  return o;
}

struct SaveCase {
  const char* name;
  // Makes the files; returns {the path saved to, the file that must hold the result}.
  std::function<std::pair<std::string, std::string>(TempDir&)> setup;
  bool saved;
  std::optional<rlim_t> fileSizeLimit;
  std::vector<std::string> links;  // names in the folder that must still be symbolic links
};

const SaveCase kSaves[] = {
    {"regular file, mode kept",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0640);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     true, {}, {}},
    {"a write fails after the temporary file exists",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0644);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, rlim_t{1000}, {}},
    {"through a relative link to a file in another folder",
     [](TempDir& d) {
       fs::create_directory(d.File("real"));
       WriteOld(d.File("real/t.kora"), 0600);
       fs::create_symlink("real/t.kora", d.File("link.kora"));
       return std::pair{d.File("link.kora"), d.File("real/t.kora")};
     },
     true, {}, {"link.kora"}},
    {"through a chain of links, one absolute",
     [](TempDir& d) {
       fs::create_directory(d.File("real"));
       WriteOld(d.File("real/t.kora"), 0644);
       fs::create_symlink(d.File("real/t.kora"), d.File("b.kora"));
       fs::create_symlink("b.kora", d.File("a.kora"));
       return std::pair{d.File("a.kora"), d.File("real/t.kora")};
     },
     true, {}, {"a.kora", "b.kora"}},
    {"a dangling link creates the file it names",
     [](TempDir& d) {
       fs::create_symlink("new.kora", d.File("link.kora"));
       return std::pair{d.File("link.kora"), d.File("new.kora")};
     },
     true, {}, {"link.kora"}},
    {"a loop of links is refused",
     [](TempDir& d) {
       fs::create_symlink("b.kora", d.File("a.kora"));
       fs::create_symlink("a.kora", d.File("b.kora"));
       return std::pair{d.File("a.kora"), std::string()};
     },
     false, {}, {"a.kora", "b.kora"}},
    {"read-only file",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0444);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, {}, {}},
    {"owner may not write though others may",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0466);
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     false, {}, {}},
    {"read-only file through a link",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0444);
       fs::create_symlink("t.kora", d.File("link.kora"));
       return std::pair{d.File("link.kora"), d.File("t.kora")};
     },
     false, {}, {"link.kora"}},
    {"a name of 255 bytes",
     [](TempDir& d) {
       const std::string name = std::string(250, 'n') + ".kora";
       WriteOld(d.File(name), 0644);
       return std::pair{d.File(name), d.File(name)};
     },
     true, {}, {}},
    {"owner and group kept where they can be set",
     [](TempDir& d) {
       WriteOld(d.File("t.kora"), 0664);
       // Succeeds for root (as in CI); elsewhere the file stays the user's own.
       if (::chown(d.File("t.kora").c_str(), 4321, 4322) != 0) {
         EXPECT_NE(::geteuid(), 0u);
       }
       return std::pair{d.File("t.kora"), d.File("t.kora")};
     },
     true, {}, {}},
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFaultTable : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFaultTable, ResultMessageTargetAndNoTemporaryFile) {
  const SaveCase& c = GetParam();
  TempDir dir;
  const auto [savePath, target] = c.setup(dir);
  struct stat before {};
  const bool existed = !target.empty() && ::stat(target.c_str(), &before) == 0;

  const Outcome o = SaveInChild(savePath, c.fileSizeLimit);

  EXPECT_EQ(o.result, c.saved);
  if (c.saved) {
    EXPECT_EQ(o.modified, 0);
    EXPECT_EQ(o.text, "");
  } else {
    EXPECT_EQ(o.modified, 1);
    EXPECT_EQ(o.text, "There was a problem saving " + savePath + ".");
    EXPECT_EQ(o.caption, "DWX Not Saved");
  }
  if (!target.empty()) {
    CKVX blank;
    const std::vector<uint8_t> expected = c.saved ? SerializeTune(blank.data) : kOldBytes;
    EXPECT_TRUE(ReadWholeFile(target) == expected) << "the target holds the " << (c.saved ? "new" : "old") << " bytes";
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    if (existed) {
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
  }
  for (const std::string& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename().string().rfind(".tune-", 0), std::string::npos) << "left behind: " << e.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaultTable, ::testing::ValuesIn(kSaves), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
}  // namespace tune

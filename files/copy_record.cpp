#include "files/copy_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/folder_entries.h"

namespace files {
namespace {

constexpr char kRecordSuffix[] = ".path";
constexpr char kMarkSuffix[] = ".saved";
constexpr size_t kLongestPath = 4096;   // the longest path the kernel takes
constexpr size_t kLongestBirth = 64;    // far more than BirthOf writes

}  // namespace

std::string RecordOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kRecordSuffix;
}

std::string MarkOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kMarkSuffix;
}

bool IsCopyName(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() && name.ends_with(suffix);
}

std::vector<std::string> NamesIn(int fd, bool& whole, int* error) {
  std::vector<std::string> names;
  whole = ForEachFolderEntry(fd, [&](const dirent64& e) { names.emplace_back(e.d_name); });
  // Nothing runs between the read of the folder that failed and this.
  if (!whole && error != nullptr) *error = errno;
  return names;
}

UniqueFd OpenOwnFile(int folder, const std::string& name) {
  UniqueFd fd(
      Calls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd) return fd;
  struct stat st {};
  if (FileStatus(fd.get(), st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EPERM;
    return UniqueFd();
  }
  return fd;
}

std::string RecordBytes(const std::string& path, const std::string& birth) {
  std::string bytes = path + '\0';
  if (!birth.empty()) bytes += birth + '\0';
  return bytes;
}

SmallFile ReadSmallFile(int folder, const std::string& name, size_t longest, std::string& bytes) {
  const UniqueFd fd = OpenOwnFile(folder, name);
  if (!fd) {
    if (errno == ENOENT) return SmallFile::Missing;
    return errno == EPERM || errno == ELOOP ? SmallFile::Unusable : SmallFile::Unreadable;
  }
  bytes.assign(longest + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = RetryInterrupted([&] { return Calls().read(fd.get(), bytes.data() + got, bytes.size() - got); });
    if (n == 0) break;
    if (n < 0) return SmallFile::Unreadable;
    got += static_cast<size_t>(n);
  }
  if (got > longest) return SmallFile::Unusable;
  bytes.resize(got);
  return SmallFile::Read;
}

RecordRead ReadRecord(int folder, const std::string& name) {
  RecordRead r;
  std::string bytes;
  const SmallFile read = ReadSmallFile(folder, name, kLongestPath + kLongestBirth + 2, bytes);
  if (read != SmallFile::Read) {
    if (read == SmallFile::Missing) r.state = Record::Missing;
    if (read == SmallFile::Unreadable) r.state = Record::Unreadable;
    return r;
  }
  if (bytes.empty() || bytes.back() != '\0') {
    r.state = Record::Unfinished;
    return r;
  }
  bytes.pop_back();
  const size_t zero = bytes.find('\0');
  r.path = bytes.substr(0, zero);
  if (zero != std::string::npos) r.birth = bytes.substr(zero + 1);
  const bool usable = !r.path.empty() && r.path.size() <= kLongestPath &&
                      (!r.birth || (!r.birth->empty() && r.birth->size() <= kLongestBirth &&
                                    r.birth->find('\0') == std::string::npos));
  r.state = usable ? Record::Complete : Record::Unusable;
  return r;
}

bool IsFolderMarkName(const std::string& name) {
  return name == kFolderMarkName ||
         (name.starts_with(std::string(kFolderMarkName) + "-") && name.ends_with(".new"));
}

bool NamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth) {
  if (r.birth && !birth.empty() && r.birth->front() == birth.front()) return *r.birth == birth;
  struct stat named {};
  return Calls().fstatat(AT_FDCWD, r.path.c_str(), &named, 0) == 0 && SameFile(named, st);
}

bool RemoveCopy(int folder, const std::string& name, std::string_view suffix) {
  const auto gone = [folder](const std::string& n) {
    return Calls().unlinkat(folder, n.c_str(), 0) == 0 || errno == ENOENT;
  };
  (void)gone(MarkOf(name, suffix));
  return gone(RecordOf(name, suffix)) && gone(name);
}

std::vector<Listed> CopiesNewestFirst(int copies, std::string_view suffix, bool& whole, int* error) {
  std::vector<Listed> listed;
  for (std::string& name : NamesIn(copies, whole, error)) {
    struct stat copySt {};
    if (!IsCopyName(name, suffix) || Calls().fstatat(copies, name.c_str(), &copySt, AT_SYMLINK_NOFOLLOW) != 0) continue;
    listed.push_back({copySt.st_mtim, std::move(name)});
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

}  // namespace files

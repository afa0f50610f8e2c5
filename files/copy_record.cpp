#include "files/copy_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/folder_entries.h"

namespace files {
namespace {

constexpr char kRecordSuffix[] = ".path";
constexpr char kMarkSuffix[] = ".saved";
constexpr size_t kLongestPath = 4096;   // the longest path the kernel takes
constexpr size_t kLongestBirth = 64;    // far more than BirthOf writes
constexpr size_t kLongestContent = 40;  // "<size>-<hash>"
constexpr char kNoBirth[] = "-";        // in a record with content, where the file has no birth

// "<size>-<16 hex digits>", strictly.
std::optional<CopyContent> ParseContent(std::string_view text) {
  const size_t dash = text.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 20 || text.size() - dash - 1 != 16 ||
      (dash > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  CopyContent c;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const bool digit = ch >= '0' && ch <= '9';
    if (i < dash ? !digit : i > dash && !digit && !(ch >= 'a' && ch <= 'f')) return std::nullopt;
  }
  const auto [sizeEnd, sizeError] = std::from_chars(text.data(), text.data() + dash, c.size);
  const auto [hashEnd, hashError] = std::from_chars(text.data() + dash + 1, text.data() + text.size(), c.hash, 16);
  if (sizeError != std::errc() || sizeEnd != text.data() + dash || hashError != std::errc()) return std::nullopt;
  return c;
}

}  // namespace

std::string RecordOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kRecordSuffix;
}

std::string MarkOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kMarkSuffix;
}

bool IsCopyMarkName(const std::string& name) {
  return name.size() > sizeof kMarkSuffix - 1 && name.ends_with(kMarkSuffix);
}

bool IsCopyName(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() && name.ends_with(suffix);
}

std::vector<std::string> NamesIn(int fd, bool& whole, int* error) {
  std::vector<std::string> names;
  // From the folder's start, whatever an earlier listing through `fd` read;
  // where a signal cut it short, again from the start.
  whole = RetryInterrupted([&] {
            names.clear();
            if (Calls().seek(fd, 0, SEEK_SET) != 0) return -1;
            return ForEachFolderEntry(fd, [&](const dirent64& e) { names.emplace_back(e.d_name); }) ? 0 : -1;
          }) == 0;
  // Nothing runs between the read of the folder that failed and this.
  if (!whole && error != nullptr) *error = errno;
  return names;
}

UniqueFd OpenOwnFile(int folder, const std::string& name, struct stat* status) {
  UniqueFd fd(RetryInterrupted([&] {
    return Calls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  }));
  if (!fd) return fd;
  struct stat st {};
  if (RetryInterrupted([&] { return FileStatus(fd.get(), st); }) != 0) return UniqueFd();  // with that read's errno
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EPERM;
    return UniqueFd();
  }
  if (status != nullptr) *status = st;
  return fd;
}

std::string RecordBytes(const std::string& path, const std::string& birth,
                        const std::optional<CopyContent>& content) {
  std::string bytes = path + '\0';
  if (content) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(content->hash));
    bytes += (birth.empty() ? std::string(kNoBirth) : birth) + '\0';
    bytes += std::to_string(content->size) + "-" + hash + '\0';
  } else if (!birth.empty()) {
    bytes += birth + '\0';
  }
  return bytes;
}

SmallFile ReadSmallFile(int folder, const std::string& name, size_t longest, std::string& bytes, int* error) {
  const auto unreadable = [error] {
    if (error != nullptr) *error = errno;
    return SmallFile::Unreadable;
  };
  struct stat st {};
  const UniqueFd fd = OpenOwnFile(folder, name, &st);
  if (!fd) {
    if (errno == ENOENT) return SmallFile::Missing;
    return errno == EPERM || errno == ELOOP ? SmallFile::Unusable : unreadable();
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > longest) return SmallFile::Unusable;
  bytes.assign(longest + 1, '\0');
  size_t got = 0;
  // To the size it has (a file of this user's own that no save writes now),
  // or to an early end; no read more to find the end.
  while (got < bytes.size() && got < static_cast<size_t>(st.st_size)) {
    const ssize_t n = RetryInterrupted([&] { return Calls().read(fd.get(), bytes.data() + got, bytes.size() - got); });
    if (n == 0) break;
    if (n < 0) return unreadable();
    got += static_cast<size_t>(n);
  }
  if (got > longest) return SmallFile::Unusable;
  bytes.resize(got);
  return SmallFile::Read;
}

RecordRead ReadRecord(int folder, const std::string& name, int* error) {
  std::string bytes;
  const SmallFile read = ReadSmallFile(folder, name, kLongestPath + kLongestBirth + kLongestContent + 3, bytes, error);
  if (read == SmallFile::Read) return RecordFromBytes(std::move(bytes));
  RecordRead r;
  if (read == SmallFile::Missing) r.state = Record::Missing;
  if (read == SmallFile::Unreadable) r.state = Record::Unreadable;
  return r;
}

RecordRead RecordFromBytes(std::string bytes) {
  RecordRead r;
  if (bytes.empty() || bytes.back() != '\0') {
    r.state = Record::Unfinished;
    return r;
  }
  bytes.pop_back();
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t zero = bytes.find('\0', at);
    fields.push_back(bytes.substr(at, zero - at));
    if (zero == std::string::npos) break;
    at = zero + 1;
  }
  r.path = fields[0];
  bool usable = fields.size() <= 3 && !r.path.empty() && r.path.size() <= kLongestPath;
  if (usable && fields.size() >= 2 && !(fields.size() == 3 && fields[1] == kNoBirth)) {
    r.birth = fields[1];
    usable = !r.birth->empty() && r.birth->size() <= kLongestBirth;
  }
  if (usable && fields.size() == 3) {
    r.content = ParseContent(fields[2]);
    usable = r.content.has_value();
  }
  r.state = usable ? Record::Complete : Record::Unusable;
  return r;
}

bool IsFolderMarkName(const std::string& name) {
  return name == kFolderMarkName ||
         (name.starts_with(std::string(kFolderMarkName) + "-") && name.ends_with(".new"));
}

bool NamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth, int* error) {
  if (r.birth && !birth.empty() && r.birth->front() == birth.front()) return *r.birth == birth;
  struct stat named {};
  if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, r.path.c_str(), &named, 0); }) == 0) {
    return SameFile(named, st);
  }
  if (error != nullptr && errno != ENOENT && errno != ENOTDIR) *error = errno;
  return false;
}

bool RemoveCopy(int folder, const std::string& name, std::string_view suffix) {
  const auto gone = [folder](const std::string& n) {
    return Calls().unlinkat(folder, n.c_str(), 0) == 0 || errno == ENOENT;
  };
  (void)gone(MarkOf(name, suffix));
  return gone(RecordOf(name, suffix)) && gone(name);
}

std::vector<Listed> CopiesNewestFirst(int copies, std::string_view suffix, bool& whole, int* error,
                                      std::vector<Unstated>* unstated) {
  std::vector<Listed> listed;
  for (std::string& name : NamesIn(copies, whole, error)) {
    if (!IsCopyName(name, suffix)) continue;
    struct stat copySt {};
    if (RetryInterrupted([&] { return Calls().fstatat(copies, name.c_str(), &copySt, AT_SYMLINK_NOFOLLOW); }) != 0) {
      // One gone since the listing is no copy; one that could not be looked at may be.
      if (errno != ENOENT && unstated != nullptr) unstated->push_back({std::move(name), errno});
      continue;
    }
    listed.push_back({copySt.st_mtim, std::move(name), copySt});
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

}  // namespace files

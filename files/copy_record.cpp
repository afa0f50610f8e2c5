/*
 * Writes and parses the small record kept beside a copy, and uses it to tell whose copy that is.
 * RecordBytes joins the fields, each closed by a zero byte; RecordFromBytes splits them again and
 * grades the result, and ReadRecord feeds it from disk. A Complete result can then go to
 * NamesTheFile, which tries the birth before the path.
 */
#include "files/copy_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

#include "files/content_hash.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/small_file.h"

namespace files {
namespace {

constexpr char kRecordSuffix[] = ".path";
constexpr char kMarkSuffix[] = ".saved";  // an earlier version's (IsCopyMarkName)
constexpr size_t kLongestPath = 4096;   // the longest path the kernel takes
constexpr size_t kLongestContent = 40;  // "<size>-x3:<hash>"

// "<size>-<HashText>", strictly.
std::optional<CopyContent> ParseContent(std::string_view text) {
  const size_t dash = text.find('-');
  // 20 digits hold the largest 64-bit size. A leading zero is refused except in "0" itself, so
  // each size has one spelling: "0-" may go on, "007-" may not.
  if (dash == 0 || dash == std::string_view::npos || dash > 20 || (dash > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  for (const char ch : text.substr(0, dash)) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  const std::optional<ContentHash> hash = HashFromText(text.substr(dash + 1));
  if (!hash) return std::nullopt;
  CopyContent c;
  c.hash = *hash;
  // The digits are already checked, so this catches overflow: 99999999999999999999 has 20 digits
  // but does not fit.
  const auto [sizeEnd, sizeError] = std::from_chars(text.data(), text.data() + dash, c.size);
  if (sizeError != std::errc() || sizeEnd != text.data() + dash) return std::nullopt;
  return c;
}

}  // namespace

std::string RecordOf(const std::string& copyName, std::string_view suffix) {
  // `copyName` must end in `suffix`: for a shorter name the subtraction would wrap and the whole
  // name be kept.
  return copyName.substr(0, copyName.size() - suffix.size()) + kRecordSuffix;
}

bool IsCopyMarkName(const std::string& name) {
  return name.size() > sizeof kMarkSuffix - 1 && name.ends_with(kMarkSuffix);
}

bool IsCopyName(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() && name.ends_with(suffix);
}

std::string RecordBytes(const std::string& path, const std::string& birth,
                        const std::optional<CopyContent>& content) {
  std::string bytes = path + '\0';
  if (content) {
    // Written even without a birth, since the reader knows the content only by its place as third
    // field.
    bytes += BirthText(birth) + '\0';
    bytes += std::to_string(content->size) + "-" + HashText(content->hash) + '\0';
  } else if (!birth.empty()) {
    bytes += birth + '\0';
  }
  return bytes;
}

RecordRead ReadRecord(int folder, const std::string& name, int* error) {
  std::string bytes;
  // The 3 is for the zero bytes that end the fields.
  const SmallFile read = ReadSmallFile(folder, name, kLongestPath + kLongestBirthText + kLongestContent + 3, bytes, error);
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
  // Without its last zero, "/a\0-\0" splits into two fields and not into a third, empty one.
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
  if (usable && fields.size() >= 2) {
    std::optional<std::string> birth = BirthFromText(fields[1]);
    usable = birth.has_value();
    // `birth` is never set to an empty string; NamesTheFile relies on that when it calls front().
    if (usable && !birth->empty()) r.birth = std::move(*birth);
  }
  if (usable && fields.size() == 3) {
    r.content = ParseContent(fields[2]);
    usable = r.content.has_value();
  }
  r.state = usable ? Record::Complete : Record::Unusable;
  return r;
}

bool IsFolderMarkName(const std::string& name) {
  return name == kFolderMarkName || kUnfinishedMark.Matches(name);
}

bool NamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth, int* error) {
  // The first character tells the kind. Within one kind the answer is final, even if the path
  // still leads to `st`.
  if (r.birth && !birth.empty() && r.birth->front() == birth.front()) return *r.birth == birth;
  struct stat named {};
  if (RetryInterrupted([&] { return Calls().fstatat(AT_FDCWD, r.path.c_str(), &named, 0); }) == 0) {
    return SameFile(named, st);
  }
  // `error` is left untouched otherwise, so a caller must clear it first.
  if (error != nullptr && errno != ENOENT && errno != ENOTDIR) *error = errno;
  return false;
}

bool RemoveCopy(int folder, const std::string& name, std::string_view suffix) {
  const auto gone = [folder](const std::string& n) {
    return Calls().unlinkat(folder, n.c_str(), 0) == 0 || errno == ENOENT;
  };
  // If the record cannot be removed, the copy is not tried. One already gone counts as removed, so
  // a repeated call can finish.
  return gone(RecordOf(name, suffix)) && gone(name);
}

}  // namespace files

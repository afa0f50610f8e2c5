#include "files/save_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "files/content_hash.h"
#include "files/copies_folder.h"
#include "files/copies_listing.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_replace.h"
#include "files/small_file.h"

namespace files {
namespace {

// A mark of a version that also wrote the file's status change time holds a
// "changed" line: it does not parse and counts as no mark, so until the next
// save no copy is called older than the save that left it.
// The hash line names its hash (HashText): one of an earlier version holds
// the earlier hash, untagged, and is read as it was written.
constexpr char kVersionLine[] = "kept copies mark 1";
constexpr char kEndLine[] = "end";

std::string TimeText(const struct timespec& t) {
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09ld", static_cast<long>(t.tv_nsec));
  return std::to_string(t.tv_sec) + "." + nanoseconds;
}

// Digits only, no sign, no leading zero but in "0", within range.
bool ParseNumber(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text.front() == '0')) return false;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// "<seconds>.<nine digits of nanoseconds>".
bool ParseTime(std::string_view text, struct timespec& t) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot - 1 != 9) return false;
  uint64_t seconds = 0, nanoseconds = 0;
  const std::string_view ns = text.substr(dot + 1);
  for (const char ch : ns) {
    if (ch < '0' || ch > '9') return false;
  }
  if (!ParseNumber(text.substr(0, dot), seconds) || seconds > static_cast<uint64_t>(INT64_MAX)) return false;
  std::from_chars(ns.data(), ns.data() + ns.size(), nanoseconds);
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>(nanoseconds);
  return true;
}

}  // namespace

std::string SaveMarkBytes(const SaveMark& m) {
  std::string text = std::string(kVersionLine) + "\n";
  text += "read " + TimeText(m.tuneRead) + "\n";
  text += "ended " + TimeText(m.ended) + "\n";
  text += "dev " + std::to_string(static_cast<uint64_t>(m.file.dev)) + "\n";
  text += "ino " + std::to_string(static_cast<uint64_t>(m.file.ino)) + "\n";
  text += "birth " + BirthText(m.file.birth) + "\n";
  text += "size " + std::to_string(m.size) + "\n";
  text += "hash " + HashText(m.hash) + "\n";
  text += std::string(kEndLine) + "\n";
  return text;
}

std::optional<SaveMark> ParseSaveMark(std::string_view bytes) {
  if (bytes.size() > kLongestSaveMark || bytes.empty() || bytes.back() != '\n') return std::nullopt;
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\n', at);
    lines.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  static constexpr const char* kKeys[] = {"read", "ended", "dev", "ino", "birth", "size", "hash"};
  constexpr size_t kFacts = std::size(kKeys);
  if (lines.size() != kFacts + 2 || lines.front() != kVersionLine || lines.back() != kEndLine) return std::nullopt;
  std::string_view value[kFacts];
  for (size_t i = 0; i < kFacts; ++i) {
    const std::string_view line = lines[i + 1];
    const std::string_view key = kKeys[i];
    if (line.size() <= key.size() + 1 || !line.starts_with(key) || line[key.size()] != ' ') return std::nullopt;
    value[i] = line.substr(key.size() + 1);
  }
  SaveMark m;
  uint64_t dev = 0, ino = 0;
  std::optional<std::string> birth = BirthFromText(value[4]);
  std::optional<ContentHash> hash = HashFromText(value[6]);
  if (!ParseTime(value[0], m.tuneRead) || !ParseTime(value[1], m.ended) || !ParseNumber(value[2], dev) ||
      !ParseNumber(value[3], ino) || !birth || !ParseNumber(value[5], m.size) || !hash) {
    return std::nullopt;
  }
  m.file.birth = std::move(*birth);
  m.hash = *hash;
  // A tune read after its save ended is no save's.
  if (IsLater(m.tuneRead, m.ended)) return std::nullopt;
  m.file.dev = static_cast<dev_t>(dev);
  m.file.ino = static_cast<ino_t>(ino);
  return m;
}

std::optional<SaveMark> ReadSaveMark(int folder) {
  std::string bytes;
  if (ReadSmallFile(folder, kFolderMarkName, kLongestSaveMark, bytes) != SmallFile::Read) return std::nullopt;
  return ParseSaveMark(bytes);
}

bool WriteSaveMark(int folder, const SaveMark& mark) {
  std::string name;
  const UniqueFd fd = CreateExclusive(folder, std::string(kUnfinishedMark.prefix),
                                      std::string(kUnfinishedMark.suffix), 0600, name);
  if (!fd) return false;
  const std::string bytes = SaveMarkBytes(mark);
  if (!WriteAllAt(fd.get(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) ||
      Calls().renameat(folder, name.c_str(), folder, kFolderMarkName) != 0) {
    (void)Calls().unlinkat(folder, name.c_str(), 0);
    return false;
  }
  return true;
}

void RemoveSaveMark(int folder) { (void)Calls().unlinkat(folder, kFolderMarkName, 0); }

void RemoveUnfinishedMarks(int folder, const std::vector<std::string>& entries) {
  for (const std::string& name : entries) {
    struct stat st {};
    if (!kUnfinishedMark.Matches(name) || Calls().fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
      continue;
    }
    (void)Calls().unlinkat(folder, name.c_str(), 0);
  }
}

void MarkSaveWorked(const SaveNames& names, int file, const struct stat& st, std::span<const uint8_t> written,
                    std::optional<FileMoment> tuneRead) {
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) return;
  // One mark per save, and only where copies are left for it to speak of:
  // where none is, the mark of the save before goes too (the folder stays).
  bool listedAll = false;
  const std::vector<std::string> entries = NamesIn(copies.get(), listedAll);
  if (listedAll && RemoveMarksWhereNoCopyIsLeft(copies.get(), entries, names.copySuffix)) return;
  // A mark a save was killed while writing is never read, and would stay
  // until no copy is left. Only from a whole listing, as the marks above.
  if (listedAll) RemoveUnfinishedMarks(copies.get(), entries);
  const FileMoment ended = FileMomentNow();
  struct stat now {};
  if (!tuneRead || IsLater(tuneRead->earliest, ended.latest) || FileStatus(file, now) != 0) {
    RemoveSaveMark(copies.get());
    return;
  }
  // Only the bound each comparison uses is kept (SaveMark).
  const FileMoment span = Spanning(*tuneRead, ended);
  SaveMark m;
  m.tuneRead = span.earliest;
  m.ended = span.latest;
  m.file = FileIdOf(file, now);
  m.size = written.size();
  m.hash = HashOf(written);
  (void)WriteSaveMark(copies.get(), m);
}

}  // namespace files

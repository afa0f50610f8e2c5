#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"

namespace files {
namespace {

// Reads up to `count` bytes at `at` in full; false on an error or an early end.
bool ReadAllAt(int fd, char* bytes, size_t count, off_t at) {
  for (size_t got = 0; got < count;) {
    const ssize_t n = Calls().pread(fd, bytes + got, count - got, at + static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Whether the open copy `copy` holds what `compare` names (the bytes of the
// open file `file`, or the bytes given), compared in bounded memory.
bool SameBytes(int copy, int file, const CompareWith& compare) {
  if (compare.kind == CompareWith::Kind::Nothing) return false;
  const bool bytes = compare.kind == CompareWith::Kind::Bytes;
  struct stat sc {}, sf {};
  if (FileStatus(copy, sc) != 0) return false;
  const off_t size = bytes ? static_cast<off_t>(compare.bytes.size()) : FileStatus(file, sf) == 0 ? sf.st_size : -1;
  if (sc.st_size != size) return false;
  constexpr size_t kChunk = 64 * 1024;
  const auto mine = std::make_unique_for_overwrite<char[]>(kChunk);
  const auto theirs = std::make_unique_for_overwrite<char[]>(kChunk);
  for (off_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<off_t>(size - at, kChunk));
    if (!ReadAllAt(copy, mine.get(), n, at)) return false;
    const char* other = theirs.get();
    if (bytes) {
      other = reinterpret_cast<const char*>(compare.bytes.data()) + at;
    } else if (!ReadAllAt(file, theirs.get(), n, at)) {
      return false;
    }
    if (std::memcmp(mine.get(), other, n) != 0) return false;
    at += static_cast<off_t>(n);
  }
  return true;
}

}  // namespace

const KeptCopies::Copy* KeptCopies::NewestWhole() const {
  for (const Copy& c : newestFirst) {
    if (c.reads == Reads::Whole) return &c;
  }
  return nullptr;
}

KeptCopies FindKeptCopies(const SaveNames& names, int file, const struct stat& st, Tidy tidy,
                          const ReadsWholeCheck& readsWhole, CompareWith compare) {
  KeptCopies found;
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) return found;
  const std::string_view suffix = names.copySuffix;
  bool listedAll = false;
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), suffix, listedAll);
  const std::string birth = BirthOf(file);
  struct stat now {};
  const bool changedKnown = FileStatus(file, now) == 0;
  if (changedKnown) found.fileChanged = now.st_mtim;
  // A save that worked leaves the copies that differ from what it wrote
  // marked as older than it.
  const bool savedNow = compare.kind == CompareWith::Kind::Bytes && changedKnown;
  found.folder = own;
  const auto until = Calls().now() + kCopiesReadFor;
  bool wholeFound = false;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (Calls().now() >= until) {
      for (; i < listed.size(); ++i) {
        found.unread.push_back({own + "/" + listed[i].name, listed[i].name, KeptCopies::Reads::NotChecked,
                                listed[i].made, std::nullopt, false});
      }
      break;
    }
    const Listed& l = listed[i];
    const UniqueFd copy = OpenOwnFile(copies.get(), l.name);
    if (!copy) continue;
    const RecordRead record = ReadRecord(copies.get(), RecordOf(l.name, suffix));
    if (record.state == Record::Missing || record.state == Record::Unfinished) {
      // Its save was stopped before the record was complete, before the file
      // was written; none runs now.
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), l.name, suffix);
      continue;
    }
    if (record.state != Record::Complete || !NamesTheFile(record, st, birth)) continue;
    if (SameBytes(copy.get(), file, compare)) {
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), l.name, suffix);
      continue;
    }
    KeptCopies::Copy c{own + "/" + l.name, l.name, KeptCopies::Reads::NotChecked, l.made, std::nullopt, false};
    if (savedNow) {
      WriteMark(copies.get(), l.name, suffix, now.st_mtim);
      c.savedAfter = now.st_mtim;
    } else {
      c.savedAfter = ReadMark(copies.get(), l.name, suffix);
    }
    c.changedSince = c.savedAfter && changedKnown && IsLater(now.st_mtim, *c.savedAfter);
    if (!wholeFound) {
      wholeFound = readsWhole && readsWhole(copy.get());
      c.reads = wholeFound ? KeptCopies::Reads::Whole : KeptCopies::Reads::NotWhole;
    }
    found.newestFirst.push_back(std::move(c));
  }
  return found;
}

}  // namespace files

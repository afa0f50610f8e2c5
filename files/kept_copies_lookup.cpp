#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "files/bytes_hash.h"
#include "files/copies_folder.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/save_mark.h"
#include "platform/path_text.h"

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

// Whether the open file `file` (`st` its status, `id` its identity) is not
// the file the save of `mark` left, or does not hold the bytes it wrote: by
// what other programs cannot set back, never by the file's times. Bytes that
// cannot be read are not said to be the save's.
bool ChangedSince(int file, const struct stat& st, const FileId& id, const SaveMark& mark) {
  if (!IsSameFile(id, mark.file) || static_cast<uint64_t>(st.st_size) != mark.size) return true;
  const std::optional<uint64_t> hash = HashOfFile(file, st.st_size);
  return !hash || *hash != mark.hash;
}

// The facts of the save that worked which the copies are judged by: this
// save's own, where it was just made and knew when its tune was read;
// otherwise the folder's mark, where it parses and its save did not end later
// than now. None where no such save is known.
std::optional<SaveMark> SaveFacts(int copies, int file, const struct stat& now, bool nowKnown,
                                  const CompareWith& compare) {
  const struct timespec clock = FileClockNow();
  if (compare.kind == CompareWith::Kind::Bytes) {
    if (!compare.tuneRead || !nowKnown || IsLater(*compare.tuneRead, clock)) return std::nullopt;
    SaveMark m;
    m.tuneRead = *compare.tuneRead;
    m.ended = clock;
    m.file = FileIdOf(file, now);
    m.size = compare.bytes.size();
    m.hash = HashOf(compare.bytes);
    m.changed = now.st_ctim;
    return m;
  }
  std::optional<SaveMark> mark = ReadSaveMark(copies);
  if (mark && IsLater(mark->ended, clock)) return std::nullopt;
  return mark;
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
  if (!copies) {
    // A folder that is there but cannot be opened, or not trusted, is not listed.
    if (!why.empty()) {
      found.folder = own;
      found.unlisted = why;
    }
    return found;
  }
  const std::string_view suffix = names.copySuffix;
  bool listedAll = false;
  int listError = 0;
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), suffix, listedAll, &listError);
  if (!listedAll) found.unlisted = "listing " + platform::PathText(own) + ": " + std::strerror(listError);
  const std::string birth = BirthOf(file);
  struct stat now {};
  const bool nowKnown = FileStatus(file, now) == 0;
  if (nowKnown) found.fileChanged = now.st_ctim;
  found.folder = own;
  const std::optional<SaveMark> saved = SaveFacts(copies.get(), file, now, nowKnown, compare);
  // Whether the file changed since that save: judged once, where a copy is
  // called older than it.
  std::optional<bool> changed;
  const auto changedSince = [&] {
    if (!changed) changed = !nowKnown || ChangedSince(file, now, FileIdOf(file, now), *saved);
    return *changed;
  };
  const auto until = Calls().now() + kCopiesReadFor;
  bool wholeFound = false;
  for (size_t i = 0; i < listed.size(); ++i) {
    if (Calls().now() >= until) {
      for (; i < listed.size(); ++i) {
        found.unread.push_back({own + "/" + listed[i].name, listed[i].name, KeptCopies::Reads::NotChecked,
                                listed[i].made, std::nullopt, false, false});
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
    KeptCopies::Copy c{own + "/" + l.name, l.name, KeptCopies::Reads::NotChecked, l.made, std::nullopt, false, false};
    // A save that ended before the copy was kept says nothing of it. Only a
    // copy kept before the saved tune was read is older than that save; one
    // kept from then until the save ended may hold what the file lacks.
    if (saved && !IsLater(l.made, saved->ended)) {
      if (IsLater(saved->tuneRead, l.made)) {
        c.savedAfter = saved->ended;
        c.changedSince = changedSince();
      } else {
        c.mayHoldMore = true;
      }
    }
    if (!wholeFound) {
      wholeFound = readsWhole && readsWhole(copy.get());
      c.reads = wholeFound ? KeptCopies::Reads::Whole : KeptCopies::Reads::NotWhole;
    }
    found.newestFirst.push_back(std::move(c));
  }
  if (compare.kind == CompareWith::Kind::Bytes) {
    // One mark per save, whatever the number of copies, and only where
    // copies are left for it to speak of. A save that did not know when its
    // tune was read takes away the mark of the one before: it is no longer
    // the newest.
    if (!saved) {
      RemoveSaveMark(copies.get());
    } else if (!found.empty() || !listedAll) {
      (void)WriteSaveMark(copies.get(), *saved);
    }
  }
  return found;
}

}  // namespace files

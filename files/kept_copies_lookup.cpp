#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "files/bytes_hash.h"
#include "files/copies_folder.h"
#include "files/copies_listing.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copy.h"
#include "files/same_bytes.h"
#include "files/save_mark.h"
#include "files/small_file.h"
#include "platform/path_text.h"

namespace files {
namespace {

// What the copies are compared with (the bytes of the open file `file`,
// where `compare` names them, `now` its status as the lookup read it): its
// size and its hash, each taken once, the hash only where a copy's record
// needs it.
class Compared {
 public:
  Compared(int file, const CompareWith& compare, const struct stat* now) : file_(file) {
    if (compare.kind == CompareWith::Kind::TheFile && now != nullptr) size_ = now->st_size;
  }
  // None where nothing is compared (CompareWith::Nothing), or the file's
  // size is not known.
  std::optional<off_t> Size() const { return size_; }
  std::optional<uint64_t> Hash() {
    if (!hashed_) {
      hashed_ = true;
      if (size_) hash_ = HashOfFile(file_, *size_);
    }
    return hash_;
  }
  int file() const { return file_; }

 private:
  int file_;
  std::optional<off_t> size_;
  bool hashed_ = false;
  std::optional<uint64_t> hash_;
};

// Whether the copy `listed` may hold what `with` names: it is of that size,
// and, where its record says what it held when it was kept and its size is
// still that, of that hash (an equal hash is not trusted alone: the bytes are
// then compared). The copy is not opened.
bool MayHoldTheSame(const struct stat& listed, const std::optional<CopyContent>& content, Compared& with) {
  const std::optional<off_t> size = with.Size();
  if (!size || listed.st_size != *size) return false;
  if (content && content->size == static_cast<uint64_t>(listed.st_size)) {
    const std::optional<uint64_t> hash = with.Hash();
    if (hash && *hash != content->hash) return false;
  }
  return true;
}

// Whether the open copy `copy` holds what `with` names, compared byte by
// byte in bounded memory.
bool SameBytes(int copy, const Compared& with) { return with.Size() && CompareBytes(copy, with.file()).same; }

// Whether the open file `file` (`st` its status, `id` its identity) is not
// the file the save of `mark` left, or does not hold the bytes it wrote: by
// what other programs cannot set back, never by the file's times. Bytes that
// cannot be read are not said to be the save's.
bool ChangedSince(int file, const struct stat& st, const FileId& id, const SaveMark& mark) {
  if (!IsSameFile(id, mark.file) || static_cast<uint64_t>(st.st_size) != mark.size) return true;
  const std::optional<uint64_t> hash = HashOfFile(file, st.st_size);
  return !hash || *hash != mark.hash;
}

// The facts of the newest save that worked, which the copies are judged by:
// the folder's mark, where it parses, names the file the folder `copies` is
// named after (the file `st`: a mark linked in from another file's folder
// speaks of that file), and its save did not end later than now (both the
// fine clock's bounds). None where no such save is known.
std::optional<SaveMark> SaveFacts(int copies, const struct stat& st) {
  std::optional<SaveMark> mark = ReadSaveMark(copies);
  if (mark && (mark->file.dev != st.st_dev || mark->file.ino != st.st_ino)) return std::nullopt;
  if (mark && IsLater(mark->ended, FileMomentNow().latest)) return std::nullopt;
  return mark;
}

}  // namespace

const KeptCopies::Copy* KeptCopies::NewestWhole() const {
  for (const Copy& c : newestFirst) {
    if (c.reads == Reads::Whole) return &c;
  }
  return nullptr;
}

namespace {

// Counts a copy in the folder that could not be read as unreadable, with
// why the first such could not be (`step` on `name`, errno `error`).
void CouldNotRead(KeptCopies& found, const std::string& step, const std::string& name, int error) {
  if (found.unreadable++ == 0) {
    found.unreadableWhy = step + " " + platform::PathText(name) + ": " + std::strerror(error);
  }
}

}  // namespace

KeptCopies FindKeptCopies(const SaveNames& names, int file, const struct stat& st, Tidy tidy,
                          const ReadsWholeCheck& readsWhole, CompareWith compare) {
  KeptCopies found;
  std::string own, why;
  // Once per lookup: a process may act as another user from one to the next.
  const uid_t self = ::geteuid();
  const UniqueFd copies = OpenCopiesFolder(names, st, self, own, why);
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
  std::vector<Unstated> unstated;
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), suffix, listedAll, &listError, &unstated);
  if (!listedAll) found.unlisted = "listing " + platform::PathText(own) + ": " + std::strerror(listError);
  for (const Unstated& u : unstated) CouldNotRead(found, "reading the status of", u.name, u.error);
  const std::string birth = BirthOf(file);
  struct stat now {};
  const bool nowKnown = RetryInterrupted([&] { return FileStatus(file, now); }) == 0;
  if (nowKnown) found.fileChanged = now.st_ctim;
  found.folder = own;
  Compared compared(file, compare, nowKnown ? &now : nullptr);
  const std::optional<SaveMark> saved = SaveFacts(copies.get(), st);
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
    // Only this user's own regular files are copies; one is opened only where
    // its bytes are read (OpenOwnFile checks it again).
    if (!S_ISREG(l.st.st_mode) || l.st.st_uid != self) continue;
    UniqueFd copy;
    const auto opened = [&] {
      if (!copy) copy = OpenOwnFile(copies.get(), l.name);
      return copy.valid();
    };
    const std::string recordName = RecordOf(l.name, suffix);
    int error = 0;
    const RecordRead record = ReadRecord(copies.get(), recordName, &error);
    if (record.state == Record::Missing || record.state == Record::Unfinished) {
      // Its save was stopped before the record was complete, before the file
      // was written; none runs now.
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), l.name, suffix);
      continue;
    }
    // A record that is there but could not be read may name the file; one
    // that is not this user's, or no record, names none.
    if (record.state == Record::Unreadable) {
      CouldNotRead(found, "reading", recordName, error);
      continue;
    }
    if (record.state != Record::Complete) continue;
    error = 0;
    if (!NamesTheFile(record, st, birth, &error)) {
      if (error != 0) CouldNotRead(found, "reading the status of", record.path, error);
      continue;
    }
    const bool mayBeSame = MayHoldTheSame(l.st, record.content, compared);
    // A copy that cannot be opened where it must be read is counted as not
    // read; one gone meanwhile, or no longer this user's own, is no copy.
    if ((mayBeSame || (!wholeFound && readsWhole)) && !opened()) {
      if (errno != ENOENT && errno != EPERM && errno != ELOOP) CouldNotRead(found, "opening", l.name, errno);
      continue;
    }
    if (mayBeSame && SameBytes(copy.get(), compared)) {
      if (tidy == Tidy::Yes) RemoveCopy(copies.get(), l.name, suffix);
      continue;
    }
    KeptCopies::Copy c{own + "/" + l.name, l.name, KeptCopies::Reads::NotChecked, l.made, std::nullopt, false, false};
    // A save that certainly ended before the copy was kept says nothing of
    // it. Only a copy certainly kept before the saved tune was read is older
    // than that save; one kept from then until the save ended, or too near
    // either to tell, may hold what the file lacks.
    if (saved && !StampedAfter(l.made, saved->Span())) {
      if (StampedBefore(l.made, saved->Span())) {
        c.savedAfter = saved->ended;
        c.changedSince = changedSince();
      } else {
        c.mayHoldMore = true;
      }
    }
    if (!wholeFound) {
      errno = 0;
      wholeFound = readsWhole && readsWhole(copy.get());
      // A copy whose read failed is not known to read whole or not: it is
      // counted as not read, and the next one is tried.
      if (readsWhole && !wholeFound && errno != 0) {
        CouldNotRead(found, "reading", l.name, errno);
        continue;
      }
      c.reads = wholeFound ? KeptCopies::Reads::Whole : KeptCopies::Reads::NotWhole;
    }
    found.newestFirst.push_back(std::move(c));
  }
  // A tidy that left no copy of the file: the folder goes where nothing
  // else is left in it either, so that the next lookup costs one failed
  // lookup. Listed again, since a copy of another file, or one made since,
  // keeps it.
  if (tidy == Tidy::Yes && listedAll && found.empty()) {
    bool again = false;
    const std::vector<std::string> entries = NamesIn(copies.get(), again);
    if (again) (void)RemoveWhereNoCopyIsLeft(copies.get(), own, entries, suffix);
  }
  return found;
}

void MarkSaveWorked(const SaveNames& names, int file, const struct stat& st, std::span<const uint8_t> written,
                    std::optional<FileMoment> tuneRead) {
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) return;
  // One mark per save, and only where copies are left for it to speak of:
  // where none is, the folder goes, with the mark of the save before.
  bool listedAll = false;
  const std::vector<std::string> entries = NamesIn(copies.get(), listedAll);
  if (listedAll && RemoveWhereNoCopyIsLeft(copies.get(), own, entries, names.copySuffix)) return;
  // A mark a save was killed while writing is never read, and would stay
  // until the folder goes. Only from a whole listing, as the marks above.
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

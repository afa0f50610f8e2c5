#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "files/copies_folder.h"
#include "files/content_hash.h"
#include "files/copies_listing.h"
#include "files/copy_record.h"
#include "files/file_calls.h"
#include "files/file_identity.h"
#include "files/kept_copies_lookup.h"
#include "files/same_bytes.h"
#include "files/save_mark.h"
#include "files/small_file.h"
#include "platform/path_text.h"

namespace files {
namespace {

// What the copies are compared with (the bytes of the open file `file`,
// where `compare` names them, `now` its status as the lookup read it): its
// size and its hash, each taken once, the hash only where a copy's record
// needs it, of the kind that record holds.
class Compared {
 public:
  Compared(int file, const CompareWith& compare, const struct stat* now) : file_(file) {
    if (compare.kind == CompareWith::Kind::TheFile && now != nullptr) size_ = now->st_size;
  }
  // None where nothing is compared (CompareWith::Nothing), or the file's
  // size is not known.
  std::optional<off_t> Size() const { return size_; }
  std::optional<ContentHash> Hash(HashKind kind) {
    Taken& t = kind == HashKind::Xxh3 ? xxh3_ : earlier_;
    if (!t.hashed) {
      t.hashed = true;
      if (size_) t.hash = HashOfFile(file_, *size_, kind);
    }
    return t.hash;
  }
  int file() const { return file_; }

 private:
  int file_;
  std::optional<off_t> size_;
  struct Taken {
    bool hashed = false;
    std::optional<ContentHash> hash;
  };
  Taken xxh3_, earlier_;
};

// Whether the copy `listed` may hold what `with` names: it is of that size,
// and, where its record says what it held when it was kept and its size is
// still that, of that hash (an equal hash is not trusted alone: the bytes are
// then compared). The copy is not opened.
bool MayHoldTheSame(const struct stat& listed, const std::optional<CopyContent>& content, Compared& with) {
  const std::optional<off_t> size = with.Size();
  if (!size || listed.st_size != *size) return false;
  if (content && content->size == static_cast<uint64_t>(listed.st_size)) {
    const std::optional<ContentHash> hash = with.Hash(content->hash.kind);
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
  const std::optional<ContentHash> hash = HashOfFile(file, st.st_size, mark.hash.kind);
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

// What one lookup is given: the file, what the lookup may do, and the
// folder of its copies, which the caller opened and checked.
struct LookupInputs {
  int file = -1;             // the open file whose copies are looked for; -1: known by `st` alone
  struct stat st {};         // its status as the caller read it
  Tidy tidy = Tidy::No;
  ReadsWholeCheck readsWhole;
  CompareWith compare;
  int copies = -1;           // the open folder of its copies
  std::string own;           // that folder's path
  std::string_view suffix;   // the copies' ending (SaveNames::copySuffix)
  uid_t self = 0;            // the running user, read once per lookup
};

// One lookup of the copies of a file in the folder of its copies, listed to
// `listed`: each step decides one thing of a copy (whose it is, whether it
// holds what the file holds, what the newest save says of it, whether it
// reads whole), and the copies are taken newest first until the time bound.
class Lookup {
 public:
  // A file known by its status alone is told by its path (NamesTheFile,
  // with no birth), compared with nothing and judged by no save: what it
  // holds is not known.
  Lookup(LookupInputs in, KeptCopies& found)
      : in_(std::move(in)), birth_(FileOpen() ? BirthOf(in_.file) : std::string()), found_(found),
        nowKnown_(FileOpen() ? RetryInterrupted([&] { return FileStatus(in_.file, now_); }) == 0 : KnownAsGiven()),
        compared_(in_.file, in_.compare, nowKnown_ ? &now_ : nullptr),
        saved_(FileOpen() ? SaveFacts(in_.copies, in_.st) : std::nullopt) {
    if (nowKnown_) found_.fileChanged = now_.st_ctim;
    found_.folder = in_.own;
  }

  // Judges the copies newest first, for kCopiesReadFor at most; the rest
  // are named unread.
  void JudgeAll(const std::vector<Listed>& listed) {
    const auto until = Calls().now() + kCopiesReadFor;
    for (size_t i = 0; i < listed.size(); ++i) {
      if (Calls().now() >= until) {
        for (; i < listed.size(); ++i) {
          found_.unread.push_back({in_.own + "/" + listed[i].name, listed[i].name, KeptCopies::Reads::NotChecked,
                                   listed[i].made, std::nullopt, false, false});
        }
        return;
      }
      Judge(listed[i]);
    }
  }

 private:
  void Judge(const Listed& l) {
    // Only this user's own regular files are copies.
    if (!S_ISREG(l.st.st_mode) || l.st.st_uid != in_.self) return;
    const std::optional<RecordRead> record = RecordOfTheFile(l);
    if (!record) return;
    // A copy is opened only where its bytes are read: compared with the
    // file's, or read whole.
    const bool mayBeSame = MayHoldTheSame(l.st, record->content, compared_);
    UniqueFd copy;
    if ((mayBeSame || (!wholeFound_ && in_.readsWhole)) && !Opened(l, copy)) return;
    // One that holds what the file holds holds nothing the file lacks.
    if (mayBeSame && SameBytes(copy.get(), compared_)) {
      if (in_.tidy == Tidy::Yes) RemoveCopy(in_.copies, l.name, in_.suffix);
      return;
    }
    Take(l, copy);
  }

  // The copy's record, where it names this file. A copy without a finished
  // record is tidied: its save was stopped before the file was written, and
  // none runs now. A record that could not be read, or the path it names
  // whose status could not be, is counted: it may name the file.
  std::optional<RecordRead> RecordOfTheFile(const Listed& l) {
    const std::string recordName = RecordOf(l.name, in_.suffix);
    int error = 0;
    RecordRead record = ReadRecord(in_.copies, recordName, &error);
    if (record.state == Record::Missing || record.state == Record::Unfinished) {
      if (in_.tidy == Tidy::Yes) RemoveCopy(in_.copies, l.name, in_.suffix);
      return std::nullopt;
    }
    if (record.state == Record::Unreadable) {
      CouldNotRead(found_, "reading", recordName, error);
      return std::nullopt;
    }
    if (record.state != Record::Complete) return std::nullopt;
    error = 0;
    if (!NamesTheFile(record, in_.st, birth_, &error)) {
      if (error != 0) CouldNotRead(found_, "reading the status of", record.path, error);
      return std::nullopt;
    }
    return record;
  }

  bool FileOpen() const { return in_.file >= 0; }
  bool KnownAsGiven() {
    now_ = in_.st;
    return true;
  }

  // Opens the copy into `copy` (OpenOwnFile checks it again); one that
  // cannot be opened is counted as not read, and one gone meanwhile, or no
  // longer this user's own, is no copy.
  bool Opened(const Listed& l, UniqueFd& copy) {
    copy = OpenOwnFile(in_.copies, l.name);
    if (copy) return true;
    if (errno != ENOENT && errno != EPERM && errno != ELOOP) CouldNotRead(found_, "opening", l.name, errno);
    return false;
  }

  // Takes the copy among those of the file, with what the newest save says
  // of it and, until one does, whether it reads whole.
  void Take(const Listed& l, const UniqueFd& copy) {
    KeptCopies::Copy c{in_.own + "/" + l.name, l.name, KeptCopies::Reads::NotChecked, l.made, std::nullopt, false, false};
    DateBySave(c);
    if (!wholeFound_) {
      errno = 0;
      wholeFound_ = in_.readsWhole && in_.readsWhole(copy.get());
      // A copy whose read failed is not known to read whole or not: it is
      // counted as not read, and the next one is tried.
      if (in_.readsWhole && !wholeFound_ && errno != 0) {
        CouldNotRead(found_, "reading", l.name, errno);
        return;
      }
      c.reads = wholeFound_ ? KeptCopies::Reads::Whole : KeptCopies::Reads::NotWhole;
    }
    found_.newestFirst.push_back(std::move(c));
  }

  // A save that certainly ended before the copy was kept says nothing of
  // it. Only a copy certainly kept before the saved tune was read is older
  // than that save; one kept from then until the save ended, or too near
  // either to tell, may hold what the file lacks.
  void DateBySave(KeptCopies::Copy& c) {
    if (!saved_ || StampedAfter(c.kept, saved_->Span())) return;
    if (!StampedBefore(c.kept, saved_->Span())) {
      c.mayHoldMore = true;
      return;
    }
    c.savedAfter = saved_->ended;
    // Whether the file changed since that save: judged once.
    if (!changed_) changed_ = !nowKnown_ || ChangedSince(in_.file, now_, FileIdOf(in_.file, now_), *saved_);
    c.changedSince = *changed_;
  }

  const LookupInputs in_;
  std::string birth_;
  KeptCopies& found_;
  // Two statuses of the one file: `in_.st`, as the caller read it, tells the
  // file as its folder of copies, their records and the mark know it (its
  // device and inode); `now_`, read again here, tells what the file holds
  // now (its size, its last change, whether it changed since a save), which
  // a save may have written since the caller's read (a lookup after an
  // in-place write that failed midway).
  struct stat now_ {};
  bool nowKnown_;
  Compared compared_;
  std::optional<SaveMark> saved_;
  std::optional<bool> changed_;
  bool wholeFound_ = false;
};

}  // namespace

KeptCopies FindKeptCopies(const SaveNames& names, const struct stat& st, const ReadsWholeCheck& readsWhole) {
  return FindKeptCopies(names, -1, st, Tidy::No, readsWhole, CompareWith::Nothing());
}

KeptCopies FindKeptCopies(const SaveNames& names, int file, const struct stat& st, Tidy tidy,
                          const ReadsWholeCheck& readsWhole, CompareWith compare) {
  KeptCopies found;
  std::string own, why;
  // Once per lookup: a process may act as another user from one to the next.
  const uid_t self = EffectiveUser();
  const UniqueFd copies = OpenCopiesFolder(names, st, self, own, why);
  if (!copies) {
    // A folder that is there but cannot be opened, or not trusted, is not listed.
    if (!why.empty()) {
      found.folder = own;
      found.unlisted = why;
    }
    return found;
  }
  bool listedAll = false;
  int listError = 0;
  std::vector<Unstated> unstated;
  std::vector<std::string> entries = NamesIn(copies.get(), listedAll, &listError);
  if (!listedAll) found.unlisted = "listing " + platform::PathText(own) + ": " + std::strerror(listError);
  const bool marked = std::any_of(entries.begin(), entries.end(),
                                  [](const std::string& n) { return IsFolderMarkName(n) || IsCopyMarkName(n); });
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), std::move(entries), names.copySuffix, &unstated);
  for (const Unstated& u : unstated) CouldNotRead(found, "reading the status of", u.name, u.error);
  found.folder = own;
  // A folder without copies (its last one gone, the folder kept) is judged
  // by nothing: no record, mark or status of the file is read.
  if (!listed.empty()) {
    Lookup({file, st, tidy, readsWhole, compare, copies.get(), own, names.copySuffix, self}, found).JudgeAll(listed);
  }
  // A tidy that left no copy of the file takes the marks, which speak only
  // of copies, where no other copy is left either. Listed again, since a
  // copy of another file, or one made since, keeps them.
  if (tidy == Tidy::Yes && listedAll && found.empty() && marked) {
    bool again = false;
    const std::vector<std::string> left = NamesIn(copies.get(), again);
    if (again) (void)RemoveMarksWhereNoCopyIsLeft(copies.get(), left, names.copySuffix);
  }
  return found;
}

}  // namespace files

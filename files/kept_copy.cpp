#include "files/kept_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/file_calls.h"
#include "files/file_contents_copy.h"
#include "files/file_identity.h"
#include "files/file_replace.h"
#include "files/folder_entries.h"
#include "platform/path_text.h"

namespace files {
namespace {

constexpr char kRecordSuffix[] = ".path";
constexpr char kMarkSuffix[] = ".saved";
constexpr size_t kLongestPath = 4096;   // the longest path the kernel takes
constexpr size_t kLongestBirth = 64;    // far more than BirthOf writes
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The folder of one file's copies: only digits and a dash of this program's
// own making, whatever the file is called.
std::string IdentityOf(const struct stat& st) { return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino); }

// A copy's record and mark are named after the copy, less its ending
// (`suffix`, SaveNames::copySuffix).
std::string RecordOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kRecordSuffix;
}

std::string MarkOf(const std::string& copyName, std::string_view suffix) {
  return copyName.substr(0, copyName.size() - suffix.size()) + kMarkSuffix;
}

bool IsCopyName(const std::string& name, std::string_view suffix) {
  return name.size() > suffix.size() && name.ends_with(suffix);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The step that failed, and why (errno as it is when called).
std::string Failed(const std::string& step) { return step + ": " + std::strerror(errno); }

// The open folder `fd` is this user's own and no one else may reach into it:
// one of the user's own that is open to others is closed first. Otherwise
// `why` says which it is not.
bool OwnAndClosed(int fd, const std::string& path, std::string& why) {
  struct stat st {};
  if (FileStatus(fd, st) != 0) {
    why = Failed("reading the status of " + platform::PathText(path));
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    why = platform::PathText(path) + " is another user's folder";
    return false;
  }
  if ((st.st_mode & 077) != 0 && Calls().chmod(fd, 0700) != 0) {
    why = platform::PathText(path) + " is open to other users";
    return false;
  }
  return true;
}

// Whether the folder itself may be a link (its parents always may).
enum class FolderLink { Followed, Refused };

// Opens the folder `path` (relative to the open folder `at`; `shown` its
// full path, for a message), making it 0700 with whatever of its parents is
// missing; a folder's parent is synced only when a folder was made in it.
UniqueFd OpenOrMakeFolder(int at, const std::string& path, const std::string& shown, FolderLink link,
                          std::string& why) {
  const int flags = kFolderFlags | (link == FolderLink::Refused ? O_NOFOLLOW : 0);
  UniqueFd fd(Calls().openat(at, path.c_str(), flags, 0));
  if (!fd && link == FolderLink::Refused && (errno == ELOOP || errno == ENOTDIR)) {
    why = platform::PathText(shown) + " is a link or not a folder";
    return fd;
  }
  if (fd || errno != ENOENT) {
    if (!fd) why = Failed("opening " + platform::PathText(shown));
    return fd;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  UniqueFd parent;
  if (slash == std::string::npos) {
    parent.Reset(Calls().openat(at, ".", kFolderFlags, 0));
  } else {
    const std::string above = slash == 0 ? "/" : path.substr(0, slash);
    parent = OpenOrMakeFolder(at, above, above, FolderLink::Followed, why);
    if (!parent) return parent;
  }
  if (!parent) {
    why = Failed("opening the folder of " + platform::PathText(shown));
    return parent;
  }
  if (Calls().mkdirat(parent.get(), name.c_str(), 0700) == 0) {
    if (Calls().syncFolder(parent.get()) != 0) {
      why = Failed("syncing the folder that holds " + platform::PathText(shown));
      return UniqueFd();
    }
  } else if (errno != EEXIST) {
    why = Failed("making " + platform::PathText(shown));
    return UniqueFd();
  }
  fd.Reset(Calls().openat(parent.get(), name.c_str(), flags, 0));
  if (!fd) why = Failed("opening " + platform::PathText(shown));
  return fd;
}

// The names in the open folder `fd` other than "." and ".."; `whole` says
// whether the folder could be read to its end.
std::vector<std::string> NamesIn(int fd, bool& whole) {
  std::vector<std::string> names;
  whole = ForEachFolderEntry(fd, [&](const dirent64& e) { names.emplace_back(e.d_name); });
  return names;
}

// A file of this user's own in the open folder `folder`, opened for reading.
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

// What a copy's record holds: the path, then what tells the file from a
// later one with its number (BirthOf), each ended by a zero byte (which no
// path holds), so that a record its save was stopped while writing shows as
// unfinished. A record of an earlier version holds the path alone.
// Unreadable: the record is there, but could not be opened or read (an I/O
// error, no descriptor left); Unusable: it is not a record of this user's.
enum class Record { Missing, Unfinished, Complete, Unusable, Unreadable };

struct RecordRead {
  Record state = Record::Unusable;
  std::string path;
  std::optional<std::string> birth;  // none in a record of the path alone
};

// The bytes of a record: `path`, then `birth` where there is one.
std::string RecordBytes(const std::string& path, const std::string& birth) {
  std::string bytes = path + '\0';
  if (!birth.empty()) bytes += birth + '\0';
  return bytes;
}

// Reads this user's own regular file `name` whole into `bytes`, `longest`
// bytes at most. Unusable where it is longer or not this user's own regular
// file; Unreadable where it cannot be opened or read.
enum class SmallFile { Read, Missing, Unusable, Unreadable };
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

// Reads the record `name` in bounded memory. Unusable when it is not this
// user's own regular file, cannot be read, is too long or is not a record.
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

// A copy's mark holds the time a save of its file that worked left on the
// file, as "<seconds>.<nanoseconds>". A mark that is not one is no mark.
constexpr size_t kLongestMark = 48;

std::optional<struct timespec> ReadMark(int folder, const std::string& copyName, std::string_view suffix) {
  std::string bytes;
  if (ReadSmallFile(folder, MarkOf(copyName, suffix), kLongestMark, bytes) != SmallFile::Read) return std::nullopt;
  const size_t dot = bytes.find('.');
  if (dot == 0 || dot == std::string::npos || dot + 1 == bytes.size() || dot + 10 < bytes.size() ||
      bytes.find_first_not_of("0123456789.") != std::string::npos || bytes.find('.', dot + 1) != std::string::npos) {
    return std::nullopt;
  }
  struct timespec t {};
  t.tv_sec = static_cast<time_t>(std::strtoll(bytes.c_str(), nullptr, 10));
  t.tv_nsec = std::strtol(bytes.c_str() + dot + 1, nullptr, 10);
  if (t.tv_nsec >= 1000000000L) return std::nullopt;
  return t;
}

// Marks the copy `copyName` as older than a save that worked and left the
// file last changed at `saved`. A mark that cannot be written is left out:
// the box then says less, never more.
void WriteMark(int folder, const std::string& copyName, std::string_view suffix, const struct timespec& saved) {
  const UniqueFd fd(Calls().openat(folder, MarkOf(copyName, suffix).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!fd) return;
  const std::string bytes = std::to_string(saved.tv_sec) + "." + std::to_string(saved.tv_nsec);
  (void)WriteAllAt(fd.get(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// Whether the record names the file `st` in whose folder it lies, whose
// BirthOf is `birth`: by that where both have one of one kind (a birth time,
// or a generation); otherwise, as a record of the path alone is matched, by a
// path that is still that file, so that a birth time the file system did not
// give once hides no copy.
bool NamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth) {
  if (r.birth && !birth.empty() && r.birth->front() == birth.front()) return *r.birth == birth;
  struct stat named {};
  return Calls().fstatat(AT_FDCWD, r.path.c_str(), &named, 0) == 0 && SameFile(named, st);
}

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

// Removes a copy with its mark and record, the copy last: a copy left
// without a record goes at the next tidy, and no mark outlives its copy.
// False where the copy or its record stays.
bool RemoveCopy(int folder, const std::string& name, std::string_view suffix) {
  const auto gone = [folder](const std::string& n) {
    return Calls().unlinkat(folder, n.c_str(), 0) == 0 || errno == ENOENT;
  };
  (void)gone(MarkOf(name, suffix));
  return gone(RecordOf(name, suffix)) && gone(name);
}

// Newest first by the time each copy was made, to the nanosecond; by name
// only where the times are equal.
struct Listed {
  struct timespec made;
  std::string name;
  bool operator<(const Listed& o) const {
    if (made.tv_sec != o.made.tv_sec) return made.tv_sec > o.made.tv_sec;
    if (made.tv_nsec != o.made.tv_nsec) return made.tv_nsec > o.made.tv_nsec;
    return name > o.name;
  }
};

// The folder that holds the state folder ($XDG_STATE_HOME, ~/.local/state),
// or where that is not there yet the nearest folder above it that is, held
// open from one lookup to the next, so that a file without copies costs a
// lookup of a few names from it rather than a walk of the whole path. Opened
// again when the path changes or the folder held was removed; a save that
// keeps a copy lets it go, so that the folders it made are looked up afresh.
class StateParent {
 public:
  // The open folder for `path`, and the names below it that lead to `path`
  // ("" or ending in '/'); -1 when not even the root opens.
  int At(const std::string& path, std::string& below) {
    struct stat st {};
    if (!fd_ || path != path_ || FileStatus(fd_.get(), st) != 0 || st.st_nlink == 0) Open(path);
    below = below_;
    return fd_.get();
  }
  void Forget() {
    fd_.Reset();
    path_.clear();
  }

 private:
  void Open(const std::string& path) {
    path_ = path;
    below_.clear();
    std::string at = path;
    for (;;) {
      fd_.Reset(Calls().openat(AT_FDCWD, at.c_str(), kFolderFlags, 0));
      const size_t slash = at.rfind('/');
      if (fd_ || errno != ENOENT || slash == std::string::npos || at == "/") return;
      below_.insert(0, at.substr(slash + 1) + "/");
      at = slash == 0 ? "/" : at.substr(0, slash);
    }
  }

  std::string path_, below_;
  UniqueFd fd_;
};

StateParent& HeldStateParent() {
  static StateParent held;
  return held;
}

// The folder that holds the state folder: $XDG_STATE_HOME, or
// ~/.local/state; nothing when neither variable holds an absolute path.
std::optional<std::string> StateHome() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return WithoutTrailingSlashes(state);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home) + "/.local/state";
  return std::nullopt;
}

std::string StateFolderIn(const std::string& home, const SaveNames& names) {
  return home + "/" + std::string(names.stateFolder);
}

// Whether the folder of copies `identity` in the state folder in `home` may
// be there: false only when a lookup from the folder held finds nothing by that name.
bool MayHoldCopies(const std::string& home, const SaveNames& names, const std::string& identity) {
  std::string below;
  const int held = HeldStateParent().At(home, below);
  if (held < 0) return true;
  const std::string relative = below + std::string(names.stateFolder) + "/" + identity;
  // A status lookup, not an open: a failed open costs a file made and freed.
  struct stat st {};
  return Calls().fstatat(held, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

}  // namespace

std::optional<std::string> KeptCopiesFolder(const SaveNames& names) {
  const std::optional<std::string> home = StateHome();
  if (!home) return std::nullopt;
  return StateFolderIn(*home, names);
}

KeptCopy::~KeptCopy() {
  if (!kept_) Drop();
}

bool KeptCopy::Make(const SaveNames& names, int file, const struct stat& st, const std::string& filePath,
                    std::string& why) {
  // errno is read for `why` before the copy made so far is removed.
  const auto fail = [&](const std::string& step) {
    why = Failed(step);
    Drop();
    return false;
  };
  HeldStateParent().Forget();
  const std::optional<std::string> folder = KeptCopiesFolder(names);
  if (!folder) {
    why = "there is no home folder: neither XDG_STATE_HOME nor HOME is set";
    return false;
  }
  const UniqueFd state = OpenOrMakeFolder(AT_FDCWD, *folder, *folder, FolderLink::Refused, why);
  if (!state || !OwnAndClosed(state.get(), *folder, why)) return false;
  const std::string identity = IdentityOf(st);
  const std::string own = *folder + "/" + identity;
  UniqueFd made = OpenOrMakeFolder(state.get(), identity, own, FolderLink::Refused, why);
  if (!made || !OwnAndClosed(made.get(), own, why)) return false;
  UniqueFd copy = CreateExclusive(made.get(), "", std::string(names.copySuffix), 0600, name_);
  if (!copy) {
    why = Failed("making the copy in " + platform::PathText(own));
    return false;
  }
  // From here on Drop removes what is made.
  folder_ = std::move(made);
  fd_ = std::move(copy);
  suffix_ = names.copySuffix;
  path_ = own + "/" + name_;
  if (!CopyContents(file, fd_.get())) return fail("copying the file");
  if (Calls().syncFile(fd_.get()) != 0) return fail("syncing the copy");
  UniqueFd record(Calls().openat(folder_.get(), RecordOf(name_, suffix_).c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!record) return fail("making the copy's record");
  const std::string bytes = RecordBytes(filePath, BirthOf(file));
  if (!WriteAllAt(record.get(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
    return fail("writing the copy's record");
  }
  if (Calls().syncFile(record.get()) != 0) return fail("syncing the copy's record");
  if (!record.Close()) return fail("closing the copy's record");
  if (Calls().syncFolder(folder_.get()) != 0) return fail("syncing " + platform::PathText(own));
  return true;
}

void KeptCopy::Drop() {
  if (folder_ && !name_.empty()) RemoveCopy(folder_.get(), name_, suffix_);
  fd_.Reset();
  folder_.Reset();
  name_.clear();
  path_.clear();
}

const KeptCopies::Copy* KeptCopies::NewestWhole() const {
  for (const Copy& c : newestFirst) {
    if (c.reads == Reads::Whole) return &c;
  }
  return nullptr;
}

namespace {

// The folder of the copies of the file `st`, opened and checked: the entry
// of a state folder of the user's own, neither open to others nor a link.
// Invalid where there is none (the common case costs one failed lookup), and
// then `why` is empty; invalid with `why` saying what failed where it could
// not be opened or is not to be trusted.
UniqueFd OpenCopiesFolder(const SaveNames& names, const struct stat& st, std::string& own, std::string& why) {
  const std::optional<std::string> home = StateHome();
  if (!home) return UniqueFd();
  const std::string identity = IdentityOf(st);
  if (!MayHoldCopies(*home, names, identity)) return UniqueFd();
  const std::string folder = StateFolderIn(*home, names);
  own = folder + "/" + identity;
  UniqueFd copies(Calls().openat(AT_FDCWD, own.c_str(), kFolderFlags | O_NOFOLLOW, 0));
  if (!copies) {
    if (errno != ENOENT) why = Failed("opening " + platform::PathText(own));
    return copies;
  }
  const UniqueFd state(Calls().openat(AT_FDCWD, folder.c_str(), kFolderFlags | O_NOFOLLOW, 0));
  if (!state) {
    why = Failed("opening " + platform::PathText(folder));
    return UniqueFd();
  }
  struct stat opened {}, entry {};
  if (!OwnAndClosed(state.get(), folder, why) || !OwnAndClosed(copies.get(), own, why)) return UniqueFd();
  if (FileStatus(copies.get(), opened) != 0 ||
      Calls().fstatat(state.get(), identity.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(opened, entry)) {
    why = platform::PathText(own) + " changed while it was opened";
    return UniqueFd();
  }
  return copies;
}

// The copies in the open folder `copies`, newest first: every one is listed
// and sorted before any is read. `whole`: the folder was read to its end.
std::vector<Listed> CopiesNewestFirst(int copies, std::string_view suffix, bool& whole) {
  std::vector<Listed> listed;
  for (std::string& name : NamesIn(copies, whole)) {
    struct stat copySt {};
    if (!IsCopyName(name, suffix) || Calls().fstatat(copies, name.c_str(), &copySt, AT_SYMLINK_NOFOLLOW) != 0) continue;
    listed.push_back({copySt.st_mtim, std::move(name)});
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}

// Whether a copy last written at `written` may still be in use by a save
// that runs now: written within kCopyInUseFor, or later than now.
bool MayBeInUse(const struct timespec& written) {
  const auto at = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(written.tv_sec) + std::chrono::nanoseconds(written.tv_nsec)));
  return at > std::chrono::system_clock::now() - kCopyInUseFor;
}

}  // namespace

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
      found.notRead = listed.size() - i;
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
    KeptCopies::Copy c{own + "/" + l.name, KeptCopies::Reads::NotChecked, l.made, std::nullopt};
    if (savedNow) {
      WriteMark(copies.get(), l.name, suffix, now.st_mtim);
      c.savedAfter = now.st_mtim;
    } else {
      c.savedAfter = ReadMark(copies.get(), l.name, suffix);
    }
    if (!wholeFound) {
      wholeFound = readsWhole && readsWhole(copy.get());
      c.reads = wholeFound ? KeptCopies::Reads::Whole : KeptCopies::Reads::NotWhole;
    }
    found.newestFirst.push_back(std::move(c));
  }
  return found;
}

size_t CopiesRemoval::Left() const {
  size_t n = 0;
  for (const Reason& r : left) n += r.copies;
  return n;
}

void CopiesRemoval::Add(const std::string& why, size_t copies) {
  if (copies == 0) return;
  for (Reason& r : left) {
    if (r.why == why) {
      r.copies += copies;
      return;
    }
  }
  left.push_back({why, copies});
}

CopiesRemoval RemoveKeptCopies(const SaveNames& names, int file, const struct stat& st, size_t expected,
                               RemovalGuard guard) {
  CopiesRemoval removal;
  std::string own, why;
  const UniqueFd copies = OpenCopiesFolder(names, st, own, why);
  if (!copies) {
    // No folder at all: the copies went meanwhile, and none stays.
    if (!why.empty()) removal.Add(why, expected);
    return removal;
  }
  const std::string birth = BirthOf(file);
  bool listedAll = false;
  const std::string_view suffix = names.copySuffix;
  const std::vector<Listed> listed = CopiesNewestFirst(copies.get(), suffix, listedAll);
  size_t named = 0;
  for (const Listed& l : listed) {
    const RecordRead record = ReadRecord(copies.get(), RecordOf(l.name, suffix));
    if (record.state == Record::Unreadable) {
      // Whose copy it is cannot be told: it stays, and is counted.
      ++named;
      removal.Add("its record could not be read");
      continue;
    }
    if (record.state != Record::Complete || !NamesTheFile(record, st, birth)) continue;
    ++named;
    if (guard == RemovalGuard::NoLockGranted && MayBeInUse(l.made)) {
      removal.Add("it was kept in the last minute, and a save may still be using it");
    } else if (!RemoveCopy(copies.get(), l.name, suffix)) {
      removal.Add(Failed("removing it failed"));
    }
  }
  if (!listedAll) {
    why = Failed("listing " + platform::PathText(own));
    // The copies the listing did not reach stay: as many as the user was
    // told of, less those it reached.
    removal.Add(why, expected > named ? expected - named : 0);
  }
  // An empty folder goes too, so that the file's next open costs one failed
  // lookup again; one that still holds anything stays.
  if (removal.left.empty()) (void)Calls().unlinkat(AT_FDCWD, own.c_str(), AT_REMOVEDIR);
  return removal;
}

}  // namespace files

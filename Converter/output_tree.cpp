#include "Converter/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "Converter/file_names.h"
#include "Converter/new_file.h"
#include "Converter/unfinished_lock.h"
#include "files/file_calls.h"
#include "files/file_replace.h"
#include "files/proc_fd.h"
#include "files/read_only_file.h"

namespace converter {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string ErrorText(int error) { return std::strerror(error); }

// Why a write failed: the step, then what the system said.
std::string FailedStep(files::WriteStep step, int error) {
  return std::string(files::WriteStepText(step)) + ": " + ErrorText(error);
}

int Status(int folder, const std::string& name, struct stat& st) {
  return files::Calls().fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

std::optional<DevIno> IdOfOpen(int fd) {
  struct stat st {};
  if (files::Calls().fstatat(fd, "", &st, AT_EMPTY_PATH) != 0) return std::nullopt;
  return DevIno{st.st_dev, st.st_ino};
}

fs::path Below(fs::path at, const std::vector<std::string>& names, size_t count) {
  for (size_t i = 0; i < count; ++i) at /= names[i];
  return at;
}

// Why the folder `name` of `parent` could not be opened (errno as the open left it).
std::string NotOpened(int parent, const std::string& name, const fs::path& shown) {
  const int error = errno;
  struct stat st {};
  if (Status(parent, name, st) == 0 && S_ISLNK(st.st_mode)) return "the output folder " + LogText(shown) + " is a link";
  if (error == ENOTDIR) return LogText(shown) + " is not a folder";
  return "the folder " + LogText(shown) + " cannot be opened: " + ErrorText(error);
}

// The folder `name` of `parent`, made when missing as `mkdir -p` makes it
// (the umask decides its mode), opened without following a link.
files::UniqueFd MadeOrOpened(int parent, const std::string& name, const fs::path& shown, bool& made, std::string& why) {
  made = false;
  files::UniqueFd fd(files::Calls().openat(parent, name.c_str(), kFolderFlags, 0));
  if (!fd && errno == ENOENT) {
    if (files::Calls().mkdirat(parent, name.c_str(), 0777) == 0) made = true;
    else if (errno != EEXIST) {
      why = "the folder " + LogText(shown) + " cannot be made: " + ErrorText(errno);
      return {};
    }
    fd.Reset(files::Calls().openat(parent, name.c_str(), kFolderFlags, 0));
  }
  if (!fd) why = NotOpened(parent, name, shown);
  return fd;
}

}  // namespace

OutputTree::OutputTree(const fs::path& root, const DevInos& source, fs::path sourceShown, Note note)
    : source_(source), sourceShown_(std::move(sourceShown)), note_(std::move(note)), rootPath_(root),
      replace_{files::ProcListsOpenFiles()} {
  files::UniqueFd fd(files::Calls().openat(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!fd) rootWhy_ = "the folder / cannot be opened: " + ErrorText(errno);
  fs::path shown = "/";
  bool made = false;
  for (const fs::path& part : root.relative_path()) {
    if (!fd) break;
    if (part.empty()) continue;
    shown /= part;
    fd = MadeOrOpened(fd.get(), part.native(), shown, made, rootWhy_);
  }
  const auto id = fd ? IdOfOpen(fd.get()) : std::nullopt;
  if (fd && (!id || source_.count(*id) != 0)) {
    rootWhy_ = "the output folder " + LogText(rootPath_) + " belongs to the source tree";
    fd.Reset();
  }
  if (!fd) {
    if (rootWhy_.empty()) rootWhy_ = "the output folder " + LogText(rootPath_) + " cannot be opened";
    return;
  }
  rootId_ = *id;
  rootMade_ = made;
  usedFolders_.emplace(*id, std::vector<std::string>{});
  chain_.push_back(Level{"", rootPath_, std::move(fd), made, {}, {}});
}

OutputHold OutputTree::Hold(const std::function<void()>& waiting) {
  const OutputHold hold = HoldOutput(root(), waiting);
  held_ = hold == OutputHold::Held;
  return hold;
}

void OutputTree::TakeListings(OutputListings listings) {
  listings_ = std::move(listings);
  if (!chain_.empty() && !chain_.front().listed) Adopt(chain_.front(), rootId_);
}

void OutputTree::List(Level& level) {
  std::unordered_map<std::string, fs::path> names;
  // Opened afresh, so that the listing starts at the folder's first entry.
  const files::UniqueFd dir(files::Calls().openat(level.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  std::vector<ListedEntry> entries;
  if (dir) ListOutputFolder(dir.get(), entries);
  for (ListedEntry& e : entries) {
    const auto known = level.names.find(e.name);
    const fs::path from = known == level.names.end() ? fs::path() : known->second;
    names.emplace(std::move(e.name), from);
  }
  level.names = std::move(names);
  level.listed = true;
}

void OutputTree::Adopt(Level& level, const DevIno& id) {
  auto listing = listings_.extract(id);
  if (listing.empty()) return;
  for (ListedEntry& e : listing.mapped()) level.names.emplace(std::move(e.name), fs::path());
  level.listed = true;
  RemoveLeftovers(level);
}

void OutputTree::Know(Level& level) {
  if (level.listed) return;
  List(level);
  RemoveLeftovers(level);
}

void OutputTree::RemoveLeftovers(Level& level) {
  if (!held_) return;  // another run into this output may be writing files of the same names
  const int folder = level.fd.get();
  int removed = 0;
  for (auto it = level.names.begin(); it != level.names.end();) {
    // Only a file of exactly the shape of the run's temporary names, and of
    // those only one no live run holds, whatever output that run writes.
    if (kUnfinishedFile.Matches(it->first) && RemoveLeftoverNotOfTheSource(folder, it->first, source_)) {
      it = level.names.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  if (removed > 0 && note_)
    note_("Removed " + std::to_string(removed) + (removed == 1 ? " file" : " files") +
          " that a stopped run left unfinished in " + LogText(level.shown));
}

bool OutputTree::Spelled(Level& level, const std::string& name, Making making, const fs::path& shown,
                         std::string& why) {
  List(level);
  if (level.names.count(name) != 0) return true;  // another program made it meanwhile
  // The entry the file system took the name for: the one that folds alike.
  const std::string folded = FoldCase(name);
  why = "the output's file system takes " + LogText(shown) + " for an entry of another name";
  for (const auto& [other, from] : level.names) {
    if (FoldCase(other) != folded) continue;
    if (from.empty())
      why = "the output already holds " + LogText(shown.parent_path() / other) + ", which its file system takes for that name";
    else if (making == Making::Folder)
      why = "the output folder " + LogText(shown) + " is the one already used for " + LogText(from);
    else
      why = "the output already holds the file written for " + LogText(from) + " under that name";
    break;
  }
  level.folded.emplace(name, why);
  return false;
}

// One step down from the last open folder to `names[at]`.
bool OutputTree::Down(const std::vector<std::string>& names, size_t at, const fs::path& shown, std::string& why) {
  Level& parent = chain_.back();
  const std::string& name = names[at];
  if (const auto folded = parent.folded.find(name); folded != parent.folded.end()) {
    why = folded->second;
    return false;
  }
  Know(parent);
  bool made = false;
  files::UniqueFd fd;
  if (parent.names.count(name) == 0) {
    // Not there by this spelling: made now, unless the file system has an
    // entry it takes for the name.
    if (files::Calls().mkdirat(parent.fd.get(), name.c_str(), 0777) == 0) {
      made = true;
      parent.names.emplace(name, fs::path());
    } else if (errno != EEXIST) {
      why = "the folder " + LogText(shown) + " cannot be made: " + ErrorText(errno);
      return false;
    } else if (!Spelled(parent, name, Making::Folder, shown, why)) {
      return false;
    }
    fd.Reset(files::Calls().openat(parent.fd.get(), name.c_str(), kFolderFlags, 0));
    if (!fd) {
      why = NotOpened(parent.fd.get(), name, shown);
      return false;
    }
  } else {
    fd = MadeOrOpened(parent.fd.get(), name, shown, made, why);  // gone since it was listed: made again
    if (!fd) return false;
  }
  const auto id = IdOfOpen(fd.get());
  if (!id) {
    why = "the folder " + LogText(shown) + " cannot be opened: " + ErrorText(errno);
    return false;
  }
  // A source folder moved or bind-mounted into the output is never written into.
  if (source_.count(*id) != 0) {
    why = "the output folder " + LogText(shown) + " belongs to the source tree";
    return false;
  }
  const std::vector<std::string> upTo(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(at + 1));
  const auto [used, first] = usedFolders_.emplace(*id, upTo);
  if (!first && used->second != upTo) {
    why = "the output folder " + LogText(shown) + " is the one already used for " +
          LogText(Below(sourceShown_, used->second, used->second.size()));
    return false;
  }
  parent.names[name] = Below(sourceShown_, names, at + 1);
  chain_.push_back(Level{name, shown, std::move(fd), made, {}, {}});
  if (!made) Adopt(chain_.back(), *id);
  return true;
}

OutputTree::Level* OutputTree::Folder(const std::vector<std::string>& names, std::string& why) {
  if (chain_.empty()) {
    why = rootWhy_;
    return nullptr;
  }
  // The folders the last write went through that lead here stay open.
  size_t kept = 1;
  while (kept < chain_.size() && kept <= names.size() && chain_[kept].name == names[kept - 1]) ++kept;
  chain_.erase(chain_.begin() + static_cast<std::ptrdiff_t>(kept), chain_.end());
  for (size_t at = kept - 1; at < names.size(); ++at) {
    if (!Down(names, at, Below(rootPath_, names, at + 1), why)) return nullptr;
  }
  return &chain_.back();
}

bool OutputTree::Write(Level& level, const std::string& name, const fs::path& from,
                       const std::function<bool(int fd)>& fill, std::string& why) {
  const int folder = level.fd.get();
  if (const auto folded = level.folded.find(name); folded != level.folded.end()) {
    why = folded->second;
    return false;
  }
  Know(level);
  if (level.names.count(name) == 0 && replace_.unnamed) {
    std::optional<DevIno> id;
    const NewFileResult result = WriteNewFileAt(folder, name, fill, id, replace_);
    switch (result.outcome) {
      case NewFile::Written: Wrote(level, name, from, id, std::nullopt); return true;
      case NewFile::Failed: why = FailedStep(result.step, errno); return false;
      case NewFile::Unsupported: break;  // unnamed files given up: a named one below
      case NewFile::Exists: break;       // there anyway: looked at as any entry
    }
  }
  Existing old;
  if (!MayReplace(level, name, from, old, why)) return false;
  // The new file is locked as it is handed to be filled: where it is made
  // unnamed, before it has its temporary name. The lock is kept until the
  // rename is done.
  UnfinishedLock lock;
  bool taken = false;  // another run's tidy took the new file before its lock
  const auto locked = [&](int fd) {
    if (lock.Take(fd)) return fill(fd);
    taken = errno == EWOULDBLOCK;
    return false;
  };
  bool replaced = false;
  int error = 0;
  for (int attempt = 1;; ++attempt) {
    taken = false;
    // An output file of another owner keeps its group where the user is in it.
    replaced = files::ReplaceFileWith(folder, name, locked, files::Durability::Deferred, kUnfinishedFile,
                                      {old.file.get(), &old.status}, &replace_, files::OwnerTaken::AsFarAsAllowed);
    error = errno;
    lock.Release();
    // A file made under its temporary name, and removed by a tidy before
    // its writer could lock it, is made again under another.
    const bool gone = taken || (!replaced && replace_.failed == files::WriteStep::Replacing && error == ENOENT);
    if (replaced || !gone || attempt == kUnfinishedTries) break;
  }
  closing_.Close(std::move(old.file));
  if (!replaced) {
    why = FailedStep(replace_.failed, error);
    return false;
  }
  struct stat st {};
  const bool named = Status(folder, name, st) == 0;
  Wrote(level, name, from, named ? std::optional<DevIno>(DevIno{st.st_dev, st.st_ino}) : std::nullopt, old.id);
  return true;
}

bool OutputTree::MayReplace(Level& level, const std::string& name, const fs::path& from, Existing& existing,
                            std::string& why) {
  const int folder = level.fd.get();
  struct stat st {};
  if (level.names.count(name) == 0) {
    // Not there by this spelling: written, unless the file system has an
    // entry it takes for the name.
    if (Status(folder, name, st) != 0) {
      if (errno == ENOENT) return true;
      why = ErrorText(errno);
      return false;
    }
    if (!Spelled(level, name, Making::File, level.shown / name, why)) return false;
  }
  // The entry opened as it stands, to lend its attributes to its replacement;
  // a link is replaced, never what it names, so only the entry itself counts.
  files::UniqueFd file(
      files::Calls().openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0));
  const int status = file ? files::Calls().fstatat(file.get(), "", &st, AT_EMPTY_PATH) : Status(folder, name, st);
  if (status != 0) {
    if (errno == ENOENT) return true;  // gone meanwhile
    why = ErrorText(errno);
    return false;
  }
  const DevIno id{st.st_dev, st.st_ino};
  if (source_.count(id) != 0) {
    why = "it is a file of the source tree";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "a folder of that name is in the way";
    return false;
  }
  // The same source entry may write its file again (a note that is also a
  // legacy file is converted, then copied); another one may not.
  if (const auto wrote = written_.find(id); wrote != written_.end() && wrote->second != from) {
    why = "the output already holds the file written for " + LogText(wrote->second) + " under that name";
    return false;
  }
  if (files::IsReadOnlyFile(st)) {
    why = "the file there is read-only";
    return false;
  }
  existing.id = id;
  if (S_ISREG(st.st_mode)) {
    existing.file = std::move(file);
    existing.status = st;
  }
  return true;
}

void OutputTree::Wrote(Level& level, const std::string& name, const fs::path& from,
                       const std::optional<DevIno>& written, const std::optional<DevIno>& replaced) {
  // The replaced file is gone: its inode number may come back for another file.
  if (replaced) written_.erase(*replaced);
  if (written) written_[*written] = from;
  level.names[name] = from;
}

}  // namespace converter

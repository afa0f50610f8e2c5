#pragma once
// Where a run writes: the output tree, reached only through folder handles
// opened step by step from its root without following links, each checked
// against the identities of the source tree read at the start. A link or a
// source folder that turns up in the output, even while the run is busy,
// makes that one write fail instead of leading it into the source.
//
// A file system that folds names (letter case on FAT, a casefolded volume, a
// network or user-space file system) opens a second source name as the entry
// made for the first, under the same inode number or another one. An entry
// counts as the one asked for only when its folder holds an entry spelled
// exactly so: each output folder's names are read once, when the run first
// goes into it, and kept as the run adds entries. The tree also keeps the
// identity of every folder it used and every file it wrote, so a second name
// for one of them (a hard link, a fold that keeps the inode) is refused too.
//
// The folders from the root to the one last used stay open: the walk goes
// depth first, so a write opens only the folders it has not been in yet.
// A folder the run's check listed is not listed again.
//
// A file that replaces another, or any file where new files cannot be made
// unnamed and linked to their name, has a temporary name (kUnfinishedFile)
// until it is renamed over its target, and holds that file's lock all the
// while (unfinished_lock.h); a run killed meanwhile leaves it there. A later
// run that holds its output (output_hold.h) removes such files from each
// folder it goes into, before it writes there, those whose lock it can take
// alone, and logs how many: a run into a folder above or below this one
// never removes a file this run is still writing.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Converter/background_close.h"
#include "Converter/output_hold.h"
#include "Converter/output_listing.h"
#include "Converter/source_tree.h"
#include "files/file_replace.h"
#include "files/unique_fd.h"

namespace converter {

namespace fs = std::filesystem;

// The name of a file Tuneconv is writing until it is renamed over its target.
inline constexpr files::TemporaryName kUnfinishedFile{".tuneconv-unfinished-", ".partial"};

class OutputTree {
 public:
  // A line for the run's log.
  using Note = std::function<void(const std::string& line)>;
  // `root`: an absolute output folder (NormalOutputPath). Its missing folders
  // are made here; every step to it is opened without following links.
  // `sourceShown`: the source folder as the run's log names it. `note`: where
  // the tree says what it removed.
  OutputTree(const fs::path& root, const DevInos& source, fs::path sourceShown = {}, Note note = {});
  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;

  // Holds the output for as long as the tree lasts (HoldOutput on the root,
  // `waiting` called before each pause of the wait). Only a tree that holds
  // its output removes what a killed run left.
  OutputHold Hold(const std::function<void()>& waiting = {});
  // Output folders already listed, taken for those folders' names (the
  // root's at once).
  void TakeListings(OutputListings listings);

  // An open folder of the output, with the names its entries are spelled by.
  struct Level {
    std::string name;  // in its parent; "" for the root
    fs::path shown;    // its path as the log shows it
    files::UniqueFd fd;
    bool listed = false;  // `names` holds the folder's entries (or the run made the folder)
    // Every entry's name, with the source entry the run wrote or used it for
    // (empty: not the run's).
    std::unordered_map<std::string, fs::path> names;
    // Names found to be other spellings of entries here, with the reason.
    std::unordered_map<std::string, std::string> folded;
  };

  // The open folder at `names` below the root, made where missing; nullptr,
  // with `why` set, when a step is a link, not a folder, a folder of the
  // source, another spelling of an entry of its folder, or a folder this run
  // used under other names. The folder stays the tree's, open (and the
  // pointer valid) until a later call goes elsewhere.
  Level* Folder(const std::vector<std::string>& names, std::string& why);

  // Writes the entry `name` of `folder` (the folder Folder last returned) for
  // the source entry `from`, its content given by `fill` into the empty new
  // file: a name its folder does not list is written as a new file that
  // replaces nothing; one it lists replaces that entry only when it is a file
  // (or link) that is not a source file, not read-only, and not a file this
  // run wrote for another source entry, taking the old file's attributes.
  // False with `why` set when refused or failed; nothing is then left behind.
  bool Write(Level& folder, const std::string& name, const fs::path& from, const std::function<bool(int fd)>& fill,
             std::string& why);
  // The root's handle, -1 when it could not be opened.
  int root() const { return chain_.empty() ? -1 : chain_.front().fd.get(); }
  // Whether the output folder was made here: it holds nothing yet.
  bool madeRoot() const { return rootMade_; }

 private:
  // What the run makes at a name it finds taken by another spelling.
  enum class Making { Folder, File };

  static void List(Level& level);
  // The names of the folder `level` (of identity `id`, as opened) from its
  // listing in `listings_`, when there is one.
  void Adopt(Level& level, const DevIno& id);
  // The folder's names, read when no listing gave them, and what a killed
  // run left there removed.
  void Know(Level& level);
  // Removes what a killed run left in the listed folder `level`, when the
  // output is held, and notes how many went.
  void RemoveLeftovers(Level& level);
  // What stands at a name a file is written to.
  struct Existing {
    files::UniqueFd file;       // the entry opened when it is a regular file: lends its attributes
    struct stat status {};      // that file's status, as read through it
    std::optional<DevIno> id;  // its identity, when there is an entry
  };
  // Whether the entry `name` of `folder` may be replaced as Write says; it is
  // looked for by name when the folder does not list it.
  bool MayReplace(Level& level, const std::string& name, const fs::path& from, Existing& existing, std::string& why);
  void Wrote(Level& level, const std::string& name, const fs::path& from, const std::optional<DevIno>& written,
             const std::optional<DevIno>& replaced);
  // After an entry `name` turned up that `level` has no name for: true when a
  // fresh reading of the folder lists it; else false with `why` set naming
  // the entry the file system took it for.
  bool Spelled(Level& level, const std::string& name, Making making, const fs::path& shown, std::string& why);
  bool Down(const std::vector<std::string>& names, size_t at, const fs::path& shown, std::string& why);

  const DevInos& source_;
  fs::path sourceShown_;
  Note note_;
  fs::path rootPath_;
  std::string rootWhy_;
  DevIno rootId_;
  bool rootMade_ = false;
  bool held_ = false;  // the root's lock is this run's
  // Whether new files are made unnamed (and a file the folder does not list
  // is linked to its name, which replaces nothing).
  files::ReplaceState replace_;
  OutputListings listings_;  // listed folders the walk has not gone into yet
  std::vector<Level> chain_;  // the root, then each folder down to the one last used
  std::unordered_map<DevIno, std::vector<std::string>, DevInoHash> usedFolders_;  // and the names each was used under
  std::unordered_map<DevIno, fs::path, DevInoHash> written_;  // and the source entry each was written for
  // The replaced files, let go of while the run goes on; all of them by the
  // time the tree goes.
  BackgroundClose closing_;
};

}  // namespace converter

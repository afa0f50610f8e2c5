/*
 * Turns the facts gathered at a path into one LookFound. FoundAt switches on what stands there,
 * which settles both the file's state and what a save could do, and then carries the copy and lock
 * facts over whichever case ran.
 */
#include "tunefile/look_found.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/file_calls.h"
#include "files/folder_prefix.h"

namespace tune {
namespace {

// Whether the folder of `filePath` takes a new file from this user, where
// no file is at the path now.
SaveThere SaveThereWhenGone(const std::string& filePath) {
  const std::string prefix = files::FolderPrefix(filePath);
  // An empty prefix stands for the current folder; faccessat fails on an empty path.
  const std::string folder = prefix.empty() ? "." : prefix;
  // Creating a file needs write and search permission on its folder. AT_EACCESS tests the
  // effective user, and a failure of the call for another reason, such as a missing folder, also
  // gives SaveAsOnly.
  return files::Calls().faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? SaveThere::WritesAnew
                                                                                         : SaveThere::SaveAsOnly;
}

}  // namespace

std::string NotAFileKind(files::Standing standing) {
  switch (standing) {
    case files::Standing::File:
    case files::Standing::Nothing: break;
    case files::Standing::Folder: return "a folder";
    case files::Standing::Fifo: return "a FIFO";
    case files::Standing::Socket: return "a socket";
    case files::Standing::Device: return "a device";
    case files::Standing::Other: return "something other than a file";
  }
  return {};
}

LookFound FoundAt(const std::string& filePath, PathFacts facts) {
  LookFound found;
  switch (facts.standing.value_or(files::Standing::File)) {
    case files::Standing::Nothing:
      found.file = LookFound::File::Gone;
      found.saveThere = SaveThereWhenGone(filePath);
      break;
    case files::Standing::File:
      found.file = facts.reads == PathFacts::Reads::Whole      ? LookFound::File::Whole
                   : facts.reads == PathFacts::Reads::NotWhole ? LookFound::File::NotWhole
                                                               : LookFound::File::NotChecked;
      if (found.file == LookFound::File::NotChecked) found.why = std::move(facts.notKnownWhy);
      // An unread standing shares the File case through value_or, so it is told apart here; a
      // known file keeps the default WritesBack.
      if (!facts.standing) found.saveThere = SaveThere::NotKnown;
      break;
    default:
      // Nothing but a file can be saved there: what stands there is not
      // written over.
      found.file = LookFound::File::NotChecked;
      // The dereference holds because value_or sent a missing standing to the File case.
      found.why = "it is " + NotAFileKind(*facts.standing) + ", not a tune file";
      found.saveThere = SaveThere::NotAFile;
      break;
  }
  found.copiesLookedUp = facts.copiesLookedUp;
  found.copies = std::move(facts.copies);
  found.copiesHeldOff = facts.heldByAnother && !facts.copiesLookedUp;
  found.unguarded = facts.unguarded;
  return found;
}

}  // namespace tune

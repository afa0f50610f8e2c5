#pragma once
// Which runs' unfinished files may be removed. A run holds an advisory lock
// (flock) on each file it writes under a temporary name from before the file
// has that name, where it is made unnamed, until it has been renamed over its
// target. Another run, into this output or into a folder above or below it,
// removes such a file only when it can take its lock: then no live run holds
// it, and it is what a stopped run left.
//
// A file made under its temporary name from the start (where no unnamed file
// can be made) has that name for an instant before its writer locks it. A
// tidy that takes it then is seen by the writer, whose rename finds its file
// gone, and the writer writes it again under a fresh name.
#include <string>

#include "Converter/source_tree.h"
#include "files/unique_fd.h"

namespace converter {

// How many times at most a file is made and written while tidies take it
// that way.
inline constexpr int kUnfinishedTries = 3;

// The writer's side: the lock on one new file, kept until the lock goes,
// across the close of the file's own descriptor.
class UnfinishedLock {
 public:
  // Takes the lock of the open new file `fd`. False, errno EWOULDBLOCK, when
  // another process holds it: a tidy took the file in the instant it was
  // named and not yet locked. Where the file system grants no lock, true and
  // the file goes unlocked: no run there removes such a file. False, errno
  // set, when the lock cannot be kept.
  bool Take(int fd);
  // Lets go of the lock.
  void Release() { held_.Reset(); }

 private:
  files::UniqueFd held_;  // a second descriptor of the file's open description, which the lock belongs to
};

// The tidy's side: removes the regular file `name` of the open folder
// `folder`, this user's and not one of `source`, when its lock can be taken
// at once, and while holding it, provided the entry is still the file that
// was locked. The entry is judged by what its open found: nothing else is
// opened for reading or writing. True when it removed it.
bool RemoveLeftoverNotOfTheSource(int folder, const std::string& name, const DevInos& source);

}  // namespace converter

#pragma once
// The listing of a folder of kept copies (kept_copy.h): its names, and its
// copies newest first.
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <string_view>
#include <vector>

namespace files {

// The names in the open folder `fd` other than "." and "..", from its start
// (a folder may be listed twice through one descriptor); `whole` says
// whether the folder could be read to its end, and where it could not,
// `error` (where given) the errno of the read that failed. A listing whose
// seek or read is interrupted by a signal starts again.
std::vector<std::string> NamesIn(int fd, bool& whole, int* error = nullptr);

// Newest first by the time each copy was made, to the nanosecond; by name
// only where the times are equal.
struct Listed {
  struct timespec made;
  std::string name;
  struct stat st {};  // as listed, its links not followed
  bool operator<(const Listed& o) const {
    if (made.tv_sec != o.made.tv_sec) return made.tv_sec > o.made.tv_sec;
    if (made.tv_nsec != o.made.tv_nsec) return made.tv_nsec > o.made.tv_nsec;
    return name > o.name;
  }
};

// A copy listed whose status could not be read (not one gone meanwhile).
struct Unstated {
  std::string name;
  int error = 0;  // the errno of that read
};

// The copies in the open folder `copies`, newest first: every one is listed
// and sorted before any is read. `whole`: the folder was read to its end;
// where it was not, `error` (where given) is the errno of the read that
// failed, taken before any other call. The copies whose status could not be
// read are left out, and named in `unstated` where given.
std::vector<Listed> CopiesNewestFirst(int copies, std::string_view suffix, bool& whole, int* error = nullptr,
                                      std::vector<Unstated>* unstated = nullptr);
// The same of `names`, the folder's names as NamesIn listed them.
std::vector<Listed> CopiesNewestFirst(int copies, std::vector<std::string> names, std::string_view suffix,
                                      std::vector<Unstated>* unstated = nullptr);

}  // namespace files

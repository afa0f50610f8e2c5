#pragma once
// A file's lock as another program holds it, seen through the file calls.
#include <cerrno>
#include <memory>
#include <string>

#include "files/file_calls.h"

namespace testing_support {

// The lock answers EWOULDBLOCK (another program holds it) `busy` times, then
// grants it; -1: never. Each try is logged "t", each pause "p".
inline files::FileCalls BusyLock(int busy, std::string& log, int interruptions = 0) {
  files::FileCalls c = files::RealFileCalls();
  auto left = std::make_shared<int>(busy);
  auto interrupted = std::make_shared<int>(interruptions);
  c.lock = [left, interrupted, &log](int, int) {
    log += 't';
    if (*interrupted > 0) {
      --*interrupted;
      return errno = EINTR, -1;
    }
    if (*left == 0) return 0;
    if (*left > 0) --*left;
    return errno = EWOULDBLOCK, -1;
  };
  c.lockPause = [&log] { log += 'p'; };
  return c;
}

}  // namespace testing_support

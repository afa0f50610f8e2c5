#pragma once
#include <utility>

#include "files/file_calls.h"

namespace files {

// The one owner of an open file descriptor: it closes it when it goes, so no
// path through the code, an exception among them, leaks one or closes one
// twice. Moving hands the descriptor on; Release gives it up to a caller that
// closes it itself (and checks what close says, as a save must).
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }

  int Release() { return std::exchange(fd_, -1); }
  // Given the descriptor it holds (a second owner of the same number moved
  // onto it), it keeps it: closing it would leave the number owned but closed,
  // and a later file that takes the number would then be closed in its place.
  void Reset(int fd = -1) {
    const int old = std::exchange(fd_, fd);
    if (old >= 0 && old != fd) Calls().close(old);
  }
  // Closes now, through the file calls in force, and says whether the close
  // succeeded (a delayed write error can surface only here); true when there
  // was nothing to close.
  bool Close() {
    const int old = Release();
    return old < 0 || Calls().close(old) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace files

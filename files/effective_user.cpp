#include "files/effective_user.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace files {
namespace {

constexpr int64_t kNotRead = -1;

std::atomic<int64_t>& Kept() {
  static std::atomic<int64_t> kept{kNotRead};
  return kept;
}

}  // namespace

void ForgetEffectiveUser() { Kept().store(kNotRead); }

uid_t EffectiveUser() {
  // A child forked after the user was read may change its ids before its
  // first use: it forgets what its parent read.
  static const bool forgottenInChildren = [] {
    ::pthread_atfork(nullptr, nullptr, [] { ForgetEffectiveUser(); });
    return true;
  }();
  (void)forgottenInChildren;
  int64_t user = Kept().load();
  if (user == kNotRead) {
    user = ::geteuid();
    Kept().store(user);
  }
  return static_cast<uid_t>(user);
}

}  // namespace files

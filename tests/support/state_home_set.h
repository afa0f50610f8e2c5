/*
 * Points XDG_STATE_HOME elsewhere for one scope, then puts the earlier state back.
 */
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

// XDG_STATE_HOME set for its lifetime.
class StateHomeSet {
 public:
  explicit StateHomeSet(const std::string& path) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* was = std::getenv("XDG_STATE_HOME")) before_ = was;
    ::setenv("XDG_STATE_HOME", path.c_str(), 1);
  }
  ~StateHomeSet() {
    if (before_) {
      ::setenv("XDG_STATE_HOME", before_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  StateHomeSet(const StateHomeSet&) = delete;
  StateHomeSet& operator=(const StateHomeSet&) = delete;

 private:
  // Empty means the variable was unset, which differs from set to "".
  std::optional<std::string> before_;
};

}  // namespace testing_support

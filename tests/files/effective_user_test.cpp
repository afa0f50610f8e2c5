// The user the files layer acts as is read once per process and kept; a
// forked child reads its own afresh, and so does a process that has changed
// its ids through the tests' helper.
#include "files/effective_user.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_users.h"

namespace files {
namespace {

using testing_support::kNobody;
using testing_support::kNobodyUser;

struct UserCase {
  const char* name;
  bool readInParent;  // the parent reads the user before the fork
  bool readInChild;   // the child reads it before it changes its ids
  bool throughHelper;  // the child changes them through BecomeUser, or by setresuid alone
  uid_t expected;     // the user the child reads after the change
};

const UserCase kUsers[] = {
    {"read by the parent; the child changes its ids alone", true, false, false, kNobody},
    {"read by the child, which becomes another user through the helper", false, true, true, kNobody},
    {"read by the child, which changes its ids alone: kept as read", false, true, false, 0},
};

TEST(EffectiveUser, ReadOncePerProcessAndAfreshInAChildThatChangedUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  for (const UserCase& c : kUsers) {
    SCOPED_TRACE(c.name);
    if (c.readInParent) {
      EXPECT_EQ(EffectiveUser(), 0u);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(60);
      if (c.readInChild && EffectiveUser() != 0) ::_exit(3);
      const bool became = c.throughHelper ? testing_support::BecomeUser(kNobodyUser)
                                          : ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                                                ::setresuid(kNobody, kNobody, kNobody) == 0;
      if (!became) ::_exit(2);
      ::_exit(EffectiveUser() == c.expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another user read; 2: could not change user; 3: not root at first";
  }
}

}  // namespace
}  // namespace files

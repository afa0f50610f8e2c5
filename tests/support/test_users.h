#pragma once
// The users a test acts as where it must not be root: as root, it becomes
// one of them first.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

#include "files/effective_user.h"

namespace testing_support {

struct User {
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups = {};  // supplementary
};
constexpr uid_t kNobody = 65534;
inline const User kNobodyUser{kNobody, kNobody};
constexpr uid_t kTuner = 5001, kOtherTuner = 5002, kThirdTuner = 5003;
inline const User kTunerUser{kTuner, kTuner};
// A tuner who is also in the other tuner's group.
inline const User kTunerInOtherGroup{kTuner, kTuner, {kOtherTuner}};

// This process becomes `u`, for good; false where it could not. The files
// layer then reads the user it acts as afresh.
inline bool BecomeUser(const User& u) {
  const bool became = ::setgroups(u.groups.size(), u.groups.data()) == 0 && ::setresgid(u.gid, u.gid, u.gid) == 0 &&
                      ::setresuid(u.uid, u.uid, u.uid) == 0;
  files::ForgetEffectiveUser();
  return became;
}

}  // namespace testing_support

#pragma once
#include <sys/types.h>

namespace files {

// The user this process acts as (its effective user id), read from the
// system once and then kept: every open and save asks it. A forked child
// reads its own afresh on first use; a process that changes its user ids
// itself calls ForgetEffectiveUser after it has.
uid_t EffectiveUser();

// Forgets the user kept, so that the next EffectiveUser reads it again.
void ForgetEffectiveUser();

}  // namespace files

#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace tune {

// When a written file reaches the disk: at once, or (Deferred) when the
// caller syncs the file system once at the end of a run of many writes.
// Either way the replacement itself is atomic.
enum class Durability { Now, Deferred };

// Writes `bytes` as the entry `name` of the open folder `folder` without ever
// writing into what is there: a new file is made in that folder, filled and
// renamed over `name`, so a failure leaves the old entry as it was, and a link
// or hard link at `name` is replaced, never written through. With
// `attributesFrom` (an open file, or -1) the new file takes that file's mode,
// and its owner and group as far as this user may set them; otherwise it gets
// 0666 less the umask. False when anything fails; nothing is then left behind.
bool ReplaceFileAt(int folder, const std::string& name, std::span<const uint8_t> bytes, Durability durability,
                   int attributesFrom = -1);

}  // namespace tune

#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "Comparison/tunefile/file_replace.h"

namespace tune {

// Writes `bytes` over the regular file `name` of the open folder `folder`, in
// place, as editors do for a file this user may write in a folder this user
// may not write (no new file can be made there). `same` is that file as
// found before, open: the entry must still be it. Not atomic: the old bytes
// are read first and put back when a write or the sync fails, but a crash
// meanwhile leaves a mix, and every hard link of the file sees the new bytes. False when anything fails.
bool OverwriteInPlace(int folder, const std::string& name, int same, std::span<const uint8_t> bytes,
                      Durability durability);

}  // namespace tune

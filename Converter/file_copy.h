#pragma once
// Copies a file into an open folder in bounded memory, whatever its size.
#include <string>

#include "Comparison/tunefile/unique_fd.h"

namespace converter {

// Copies the open regular file `from` as the entry `name` of the open folder
// `folder` the way every replacement is written (tune::ReplaceFileWith): a
// failure leaves nothing behind and nothing at `name` is written through. The
// kernel copies (or one fixed buffer does), and holes stay holes: a sparse
// file costs neither memory nor disk. With `attributesFrom` (an open file, or
// none) the copy takes that file's attributes. Both files stay their
// owners'; `folder` is lent. False with `why` set when anything fails.
bool CopyFileAt(const tune::UniqueFd& from, int folder, const std::string& name, const tune::UniqueFd& attributesFrom,
                std::string& why);

}  // namespace converter

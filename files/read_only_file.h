#pragma once
#include <sys/stat.h>

namespace files {

// A regular file whose owner has no write bit is read-only to both programs,
// even for root, who could write it anyway: a user who took the bit away
// meant the file to stay as it is.
inline bool IsReadOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

}  // namespace files

#pragma once
#include <sys/stat.h>

#include <memory>

#include "tunefile/tune_source.h"

namespace tune {

// The open regular file `fd` as a tune source, read from its start at
// explicit offsets through the file calls in force: the reader reads the
// very file whose lock the caller holds. The descriptor stays the caller's
// and must outlive the source; null when it is not a regular file.
std::unique_ptr<TuneSource> BorrowedSource(int fd);
// The same for an open file whose status `st` the caller read, with the file
// as it is to be read.
std::unique_ptr<TuneSource> BorrowedSource(int fd, const struct stat& st);

}  // namespace tune

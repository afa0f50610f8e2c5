#pragma once

namespace tune {

// Copies every byte of the open file `from` into the empty open file `to`, at
// the same offsets, in bounded memory whatever the size: the kernel copies
// (copy_file_range) where it can, one fixed buffer does elsewhere. Holes stay
// holes and the length is set last. False, errno set, when a read or a write
// fails or writes nothing.
bool CopyContents(int from, int to);

}  // namespace tune

#pragma once

namespace files {

// What a copy does when the file it copies ends early (cut short while it is
// copied): a save's kept copy must be whole, so it fails; a conversion copies
// what the source holds by then.
enum class WhenSourceShrinks { Fail, CopyWhatIsLeft };

// Copies every byte of the open file `from` into the empty open file `to`, at
// the same offsets, in bounded memory whatever the size: the kernel copies
// (copy_file_range) where it can, one fixed buffer does elsewhere. Holes stay
// holes and the length is set last. False, errno set, when a read or a write
// fails or writes nothing.
bool CopyContents(int from, int to, WhenSourceShrinks shrinks = WhenSourceShrinks::Fail);

}  // namespace files

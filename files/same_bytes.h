#pragma once
// Whether two files hold the same bytes, compared in bounded memory.
#include <cstdint>

namespace files {

// What a comparison found. `error` is the errno of the status read or read
// that failed (then nothing is known and `same` is false); 0 where none did.
struct BytesCompared {
  bool same = false;
  int error = 0;
};

// Whether the open file `one` holds exactly what the open file `other` holds,
// read from their starts through the file calls in force, 64 KiB at a time.
BytesCompared CompareBytes(int one, int other);

}  // namespace files

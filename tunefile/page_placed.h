#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tune {

// Memory placed at a chosen offset within a page. Some CPUs copy between the
// page cache and a program's memory many times slower (seven times on one
// server CPU) when destination and source lie 1 to 31 bytes apart modulo a
// page; a buffer that holds a file's bytes at their own offset within a page
// never does. `offset` is below a page and a multiple of what the caller's
// type needs aligned.
inline constexpr size_t kPageSize = 4096;

void* AllocateAtPageOffset(size_t size, size_t offset);  // throws std::bad_alloc
void FreeAtPageOffset(void* placed, size_t offset) noexcept;

struct FreePageAligned {
  void operator()(uint8_t* bytes) const noexcept { FreeAtPageOffset(bytes, 0); }
};
using PageAlignedBytes = std::unique_ptr<uint8_t[], FreePageAligned>;

// `size` bytes starting at a page, left uninitialised: for a buffer that
// reads a file from its start.
PageAlignedBytes MakePageAlignedBytes(size_t size);

}  // namespace tune

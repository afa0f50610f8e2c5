/*
 * Hands out memory a chosen number of bytes into a page-aligned block; freeing subtracts the same
 * offset to recover the pointer std::free needs.
 */
#include "tunefile/page_placed.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace tune {

void* AllocateAtPageOffset(size_t size, size_t offset) {
  if (size > SIZE_MAX - 2 * kPageSize) throw std::bad_alloc();
  // Offset 100 with size 4096 gives 8291 / 4096 = 2 pages, so 8192 bytes.
  const size_t whole = (offset + size + kPageSize - 1) / kPageSize * kPageSize;  // aligned_alloc wants a multiple
  void* page = std::aligned_alloc(kPageSize, whole == 0 ? kPageSize : whole);
  if (page == nullptr) throw std::bad_alloc();
  return static_cast<uint8_t*>(page) + offset;
}

void FreeAtPageOffset(void* placed, size_t offset) noexcept {
  if (placed != nullptr) std::free(static_cast<uint8_t*>(placed) - offset);
}

PageAlignedBytes MakePageAlignedBytes(size_t size) {
  return PageAlignedBytes(static_cast<uint8_t*>(AllocateAtPageOffset(size, 0)));
}

}  // namespace tune

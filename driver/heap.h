// Every allocation the driver makes goes through here, so that tests can
// make any one of them fail and can prove that nothing is left behind.
#ifndef ZADI_DRIVER_HEAP_H
#define ZADI_DRIVER_HEAP_H

#include <cstddef>
#include <cstdint>

void* heapAlloc(size_t size);        // null on failure
void* heapAllocZeroed(size_t size);  // null on failure
// Resizes a block; on failure returns null and the old block stays valid.
void* heapRealloc(void* block, size_t size);
void heapFree(void* block);  // null is ignored

// Test hooks: the n-th allocation from now fails (0 turns it off), the
// number of blocks allocated and not yet freed, and the number of
// allocations asked for so far (failed ones too), so that a test can tell
// how many allocation points an operation has.
extern "C" void heapFailAt(int n);
extern "C" int heapLiveBlocks(void);
extern "C" int heapAllocationCount(void);

// a x b in 32 bits, or false when the product does not fit (or an operand is
// negative): sizes taken from host values must not wrap.
inline bool checkedSize(int64_t a, int64_t b, uint32_t* out) {
  if (a < 0 || b < 0) return false;
  const int64_t product = a * b;
  if (product > INT32_MAX) return false;
  *out = static_cast<uint32_t>(product);
  return true;
}

#endif

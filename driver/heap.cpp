/*
 * Wraps the C allocator with a count of live blocks and a countdown that makes one chosen request
 * fail. The counters are plain statics without locking.
 */
#include "driver/heap.h"

#include <cstdlib>
#include <cstring>

namespace {
// Test-hook counters, not driver state: they describe the heap, not a device.
int failCountdown = 0;
int liveBlocks = 0;
int allocationCount = 0;

bool injectedFailure() {
  ++allocationCount;
  if (failCountdown <= 0) return false;
  // With a countdown of 3, two requests pass and the third fails; the countdown is then 0 and
  // later requests pass.
  return --failCountdown == 0;
}
}  // namespace

void* heapAlloc(size_t size) {
  if (injectedFailure()) return nullptr;
  // Asking for at least one byte keeps null meaning failure only.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) ++liveBlocks;
  return block;
}

void* heapAllocZeroed(size_t size) {
  void* block = heapAlloc(size);
  if (block) std::memset(block, 0, size);
  return block;
}

void* heapRealloc(void* block, size_t size) {
  if (!block) return heapAlloc(size);
  if (injectedFailure()) return nullptr;
  // The live count stays put, since one block replaces another or the old one survives.
  return std::realloc(block, size == 0 ? 1 : size);
}

void heapFree(void* block) {
  if (!block) return;
  --liveBlocks;
  std::free(block);
}

extern "C" void heapFailAt(int n) { failCountdown = n > 0 ? n : 0; }

extern "C" int heapLiveBlocks(void) { return liveBlocks; }

extern "C" int heapAllocationCount(void) { return allocationCount; }

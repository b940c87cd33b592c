// Storing a repeating 32-bit pattern over a run of bytes: head bytes up to a
// 4-byte boundary, aligned words over the interior, tail bytes. Fills and
// depth clears write exactly their run this way at memset speed.
#ifndef ZADI_RASTER_PATTERN_STORE_H
#define ZADI_RASTER_PATTERN_STORE_H

#include <cstdint>
#include <cstring>

#include "raster/row_address.h"

// A word store that may alias the byte storage of rasters and the ZBuffer.
typedef uint32_t __attribute__((__may_alias__)) AliasedWord;

// Byte i of the run gets byte (i AND 3) of `pattern` (little-endian order),
// so a pattern with period 1 or 2 bytes stays in phase with the run's start
// whatever the start's alignment.
inline void storePattern(uint8_t* start, uint32_t count, uint32_t pattern) {
  // One repeated byte (every 8-bit fill, every depth clear): the C library's
  // block store is the fastest form of head, aligned interior and tail.
  if (pattern == (pattern & 0xFFu) * 0x01010101u) {
    std::memset(start, static_cast<int>(pattern & 0xFFu), count);
    return;
  }
  uint32_t head = static_cast<uint32_t>(0u - reinterpret_cast<uintptr_t>(start)) & 3u;
  if (head > count) head = count;
  for (uint32_t i = 0; i < head; ++i) start[i] = static_cast<uint8_t>(pattern >> (8 * i));

  // The pattern as seen from the first aligned word.
  const uint32_t word =
      head == 0 ? pattern : (pattern >> (8 * head)) | (pattern << (32 - 8 * head));
  uint8_t* interior = start + head;
  const uint32_t words = (count - head) / 4;
  auto* out = reinterpret_cast<AliasedWord*>(interior);
  for (uint32_t n = 0; n < words; ++n) out[n] = word;

  uint8_t* tail = interior + 4 * words;
  const uint32_t rest = (count - head) & 3u;
  for (uint32_t k = 0; k < rest; ++k) tail[k] = static_cast<uint8_t>(word >> (8 * k));
}

// `rows` runs of `count` bytes, `pitch` bytes apart from `firstRow` on. Rows
// that touch (a full-width rectangle of a raster without row padding, in
// either orientation) are one run, so whole-raster clears are one store.
inline void storePatternRows(uint8_t* firstRow, int32_t pitch, uint32_t count, int32_t rows,
                             uint32_t pattern) {
  if (rows <= 0) return;
  const uint32_t rowBytes =
      pitch < 0 ? 0u - static_cast<uint32_t>(pitch) : static_cast<uint32_t>(pitch);
  const uint64_t total = static_cast<uint64_t>(count) * static_cast<uint32_t>(rows);
  if (rowBytes == count && total <= UINT32_MAX) {
    uint8_t* lowest = pitch < 0 ? rowBelow(firstRow, pitch, rows - 1) : firstRow;
    storePattern(lowest, static_cast<uint32_t>(total), pattern);
    return;
  }
  uint8_t* row = firstRow;
  for (int32_t y = 0; y < rows; ++y) {
    storePattern(row, count, pattern);
    row = rowBelow(row, pitch, 1);
  }
}

#endif

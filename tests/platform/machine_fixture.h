// A fresh simulated machine for every test, and small helpers to read it.
#ifndef ZADI_TESTS_PLATFORM_MACHINE_FIXTURE_H
#define ZADI_TESTS_PLATFORM_MACHINE_FIXTURE_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/winsim.h"

// Calls winsimReset on both sides of a test, and gives tests plain values to compare with what the
// simulator recorded. Log helpers copy the call log as it stands at that moment, so a later call
// needs a new read. DIB and palette helpers build zeroed input structures in storage the caller
// owns.
class Machine : public ::testing::Test {
 protected:
  void SetUp() override { winsimReset(); }
  void TearDown() override { winsimReset(); }
};

// The call log as lines.
inline std::vector<std::string> logLines() {
  std::vector<std::string> lines;
  std::istringstream in(winsimCallLog());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string lastLogLine() {
  std::vector<std::string> lines = logLines();
  // back() on an empty vector is undefined, so an empty log gives an empty string.
  return lines.empty() ? std::string() : lines.back();
}

inline DWORD rgb(unsigned red, unsigned green, unsigned blue) {
  return (red << 16) | (green << 8) | blue;  // winsimWindowPixel's 0x00RRGGBB
}

// A BITMAPINFO with room for a 256-entry colour table (or masks).
struct DibHeader {
  // The 40-byte header is followed directly by the union, as in BITMAPINFO, so info() can cast the
  // whole struct.
  BITMAPINFOHEADER header;
  union {
    RGBQUAD colours[256];
    WORD indices[256];
    DWORD masks[3];
  };
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

inline DibHeader dibHeader(LONG width, LONG height, WORD bitCount, DWORD compression = BI_RGB) {
  DibHeader h{};
  h.header.biSize = sizeof(BITMAPINFOHEADER);
  h.header.biWidth = width;
  h.header.biHeight = height;
  h.header.biPlanes = 1;
  h.header.biBitCount = bitCount;
  h.header.biCompression = compression;
  return h;
}

// The result points into storage, so it is valid until that vector is resized or destroyed.
inline LOGPALETTE* makeLogPalette(std::vector<unsigned char>& storage, int entries) {
  storage.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(entries), 0);
  LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(entries);
  return palette;
}

#endif

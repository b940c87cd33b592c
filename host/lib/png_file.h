// A window's picture as a PNG file or stream: 8-bit indexed with its palette
// when it holds 256 colours or fewer (as an 8-bit raster shown in a window
// always does), 8-bit RGB otherwise. The same window gives the same bytes.
#ifndef ZADI_HOST_LIB_PNG_FILE_H
#define ZADI_HOST_LIB_PNG_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/lib/raster.h"

namespace zhost {

// The pixels of a picture, 0x00RRGGBB, row by row from the top.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

Picture windowPicture(const Window& window);

// Writes `picture` to `file` (left open); false if libpng or the file fails.
bool writePng(const Picture& picture, std::FILE* file);
// Writes it at `path`, which "-" makes standard output; false with a
// message naming the file when it cannot be written.
bool savePng(const Picture& picture, const std::string& path, std::string* error);

}  // namespace zhost

#endif

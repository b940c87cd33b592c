// A fixture for the image import and conversion tests: a host whose device
// has the 128 x 128 texture size, an Image with a palette of its own, and
// helpers that import whole images row by row.
#ifndef ZADI_TESTS_IMAGE_IMAGE_FIXTURE_H
#define ZADI_TESTS_IMAGE_IMAGE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "driver/heap.h"
#include "image/import.h"
#include "tests/support/direct_driver_fixture.h"

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// Pixel colours of a synthetic source, by column and row.
using SourcePattern = std::function<Rgb(int32_t x, int32_t y)>;

class ImageTest : public DirectDriverTest {
 protected:
  void SetUp() override {
    DirectDriverTest::SetUp();
    host_.device.textureWidth = 128;
    host_.device.textureHeight = 128;
    image_.palette = palette_;
  }
  void TearDown() override {
    heapFree(image_.pixels);
    image_.pixels = nullptr;
    DirectDriverTest::TearDown();
  }

  // Imports a 24-bit source of `width` x `height` (row 0 first) with these
  // flags; returns false as soon as a row is refused.
  bool importRgb(int32_t width, int32_t height, const SourcePattern& pattern, int32_t flags) {
    std::vector<uint8_t> buffer(3 * static_cast<size_t>(width) + 3);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const Rgb c = pattern(x, y);
        buffer[3 * x] = c.r;
        buffer[3 * x + 1] = c.g;
        buffer[3 * x + 2] = c.b;
      }
      if (!importRow(buffer.data(), width, height, 24, y, &image_, flags)) return false;
    }
    return true;
  }

  Rgb rgbAt(int32_t x, int32_t y) const {
    const uint8_t* p = image_.pixels + static_cast<ptrdiff_t>(y) * image_.stride + 3 * x;
    return {p[0], p[1], p[2]};
  }
  uint8_t indexAt(int32_t x, int32_t y) const {
    return image_.pixels[static_cast<ptrdiff_t>(y) * image_.stride + x];
  }

  Image image_ = {};
  uint8_t palette_[256 * 3] = {};
};

#endif

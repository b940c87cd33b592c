// Fuzzes image import through an opened device's slots: readBitmap with
// device bitmaps of any size (up to 2048 on a side) and depth the simulated
// machine makes, and any import flags; convertImage with host images of
// palette indices or colours, of any size, row padding and row order, with
// any flags, at the device's depth and at the 15- and 16-bit depths. Every
// host buffer is exactly as large as the image it holds, so that a read or
// write past it is caught by the address sanitizer; a conversion that
// succeeds must describe the pixels it made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/records.h"
#include "platform/winsim.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/test_host.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "image fuzzer: %s\n", what);
  std::abort();
}

// The device, opened once per process. The simulated machine is first used
// inside the constructor, so that it outlives the host at exit.
struct OpenDevice {
  TestHost host;
  OpenDevice() {
    winsimReset();
    if (host.attachAndOpen("MSWindows") != 1) fail("the device does not open");
  }
};

DeviceRecord& device() {
  static OpenDevice open;
  return *open.host.device();
}

// Mostly small sides, now and then a large one.
int32_t readSide(FuzzInput& in) {
  const uint8_t pick = in.byte();
  return pick < 240 ? 1 + pick % 40 : in.inRange(1, 2048);
}

void release(Image* image) {
  if (image->pixels) device().releaseBlock(reinterpret_cast<void**>(&image->pixels));
}

void readOneBitmap(FuzzInput& in) {
  const int kDepths[] = {1, 2, 4, 8, 16, 24, 32};
  const int32_t bits = kDepths[in.byte() % 7];
  const int32_t width = readSide(in);
  const int32_t height = readSide(in);
  const int32_t flags = in.anyInt();
  // Rows of the device bitmap, WORD-aligned; the input's bytes repeat.
  std::vector<uint8_t> data(size_t((width * bits + 15) / 16 * 2) * size_t(height));
  std::vector<uint8_t> seed(64);
  in.bytes(seed.data(), seed.size());
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(seed[i % 64] + i / 64);
  HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), data.data());
  HDC dc = CreateCompatibleDC(nullptr);
  if (!bitmap || !dc) fail("no bitmap");

  std::vector<uint8_t> palette(256 * 3);
  Image image = {};
  image.palette = palette.data();
  BitmapSource source = {dc, bitmap};
  const int32_t result = device().readBitmap(&source, flags, &image);
  if (result != 0) {
    if (result != (width << 16 | height)) fail("readBitmap answered another size");
    if (!image.pixels || image.imageWidth <= 0 || image.imageHeight <= 0) {
      fail("readBitmap succeeded without pixels");
    }
  }
  release(&image);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

void convertOneImage(FuzzInput& in) {
  const uint8_t setting = in.byte();
  const int32_t depth = setting & 1 ? 24 : 8;
  const int32_t recordDepth = (setting >> 1) % 3 == 0 ? 8 : ((setting >> 1) % 3 == 1 ? 15 : 16);
  const bool bottomUp = setting & 0x10;
  const int32_t width = in.inRange(0, 300);
  const int32_t height = in.inRange(0, 300);
  const int32_t pad = in.byte() % 8;
  const int32_t flags = in.anyInt();

  const int32_t rowBytes = width * depth / 8 + pad;
  std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(height) + 1);  // never empty
  std::vector<uint8_t> seed(64);
  in.bytes(seed.data(), seed.size());
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(seed[i % 64] ^ i);
  std::vector<uint8_t> palette(256 * 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(seed[i % 64] + i);

  Image source = {};
  source.imageWidth = width;
  source.imageHeight = height;
  source.imageDepth = depth;
  source.palette = palette.data();
  source.stride = bottomUp ? -rowBytes : rowBytes;
  source.pixels = pixels.data() + (bottomUp && height > 0 ? size_t(rowBytes) * (height - 1) : 0);

  DeviceRecord& record = device();
  const int32_t openDepth = record.depth;
  record.depth = recordDepth;
  Image destination = {};
  Image* result = record.convertImage(&source, &destination, flags);
  record.depth = openDepth;
  if (result && result != &destination) fail("convertImage returned another image");
  if (result && destination.imageWidth == width && destination.stride > 0 && height > 0 &&
      !destination.pixels) {
    fail("convertImage succeeded without pixels");
  }
  release(&destination);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  if (in.byte() & 1) {
    readOneBitmap(in);
  } else {
    convertOneImage(in);
  }
  return 0;
}

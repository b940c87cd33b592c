/*
 * Turns a picture into the 8-bit palette indices that the device draws textures from. The
 * conversion passes through a chain of temporaries: the picture, shrunk if it is very large, goes
 * into a GDI bitmap, the driver reads that into a block of its own, and a second driver call makes
 * the indices. Temporaries are given back as soon as the next stage has finished with them, on the
 * failing paths too. The texture takes ownership of the last block once its shape has been
 * checked, and hands it back to the same device later.
 */
#include "host/lib/texture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32.h"

namespace zhost {

namespace {

// readBitmap flags: resample to the device's texture size.
constexpr int32_t kReadResample = 0x1;
// convertImage flags at depth 8: error diffusion.
constexpr int32_t kConvertDiffuse = 0x1;

// A 24-bit bottom-up DIB section holding the picture, as a program would
// make a bitmap of a decoded file.
HBITMAP bitmapOf(HDC dc, const RgbImage& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  // DIB rows are padded to a multiple of 4 bytes: a picture 5 pixels wide has 15 bytes of colour
  // in a 16-byte row. The positive biHeight above makes the section bottom-up, so picture row 0
  // goes into the last row.
  const size_t pitch = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  uint8_t* rows = static_cast<uint8_t*>(bits);
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* row = rows + pitch * static_cast<size_t>(picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* c = picture.at(x, y);
      // 24-bit DIB pixels are stored blue, green, red, the reverse of the picture's order.
      row[3 * x + 0] = c[2];
      row[3 * x + 1] = c[1];
      row[3 * x + 2] = c[0];
    }
  }
  return bitmap;
}

// The resampler's normalisation is the box area's reciprocal rounded to 8.8
// twice: past about 16 x 16 source pixels a texel it loses its precision, and
// past about 22 x 22 it rounds to zero (a black texture). A larger picture is
// first shrunk here by whole box steps.
constexpr int kLargestReadSide = 1024;

// Averages square boxes of `step` pixels, with the same step both ways to keep the proportions.
// The step is the longer side over 1024, rounded up: 3000 x 1500 gives step 3 and a result of 1000
// x 500. Pixels beyond the last whole box are dropped.
RgbImage shrunk(const RgbImage& picture) {
  const int side = std::max(picture.width, picture.height);
  const int step = (side + kLargestReadSide - 1) / kLargestReadSide;
  if (step <= 1) return picture;
  RgbImage small;
  small.width = std::max(1, picture.width / step);
  small.height = std::max(1, picture.height / step);
  small.rgb.resize(static_cast<size_t>(small.width) * small.height * 3);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      uint32_t sum[3] = {0, 0, 0}, n = 0;
      // The bounds matter where a side is shorter than the step and was raised to 1: the box then
      // reaches past the picture, and `n` counts just the pixels really summed.
      for (int dy = 0; dy < step && y * step + dy < picture.height; ++dy) {
        for (int dx = 0; dx < step && x * step + dx < picture.width; ++dx) {
          const uint8_t* c = picture.at(x * step + dx, y * step + dy);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
          ++n;
        }
      }
      uint8_t* out = &small.rgb[3 * (static_cast<size_t>(y) * small.width + x)];
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(sum[k] / n);
    }
  }
  return small;
}

}  // namespace

Texture::~Texture() { release(); }

void Texture::release() {
  // releaseBlock takes the address of a pointer, so it gets a local copy. The device must still
  // exist here; clearing the members afterwards makes a second call do nothing.
  if (device_ && texels_.pixels) {
    void* block = texels_.pixels;
    device_->record()->releaseBlock(&block);
  }
  texels_ = Image{};
  record_ = TextureRecord{};
  device_ = nullptr;
}

bool Texture::convert(Device& device, bool diffuseErrors, std::string* error) {
  // The old texels go first, so a failed conversion leaves ready() false even if an earlier one
  // had succeeded.
  release();
  DeviceRecord* record = device.record();
  const std::string what = name_.empty() ? std::string("texture") : "texture " + name_;
  if (picture_.width <= 0 || picture_.height <= 0) {
    *error = what + ": the picture is empty";
    return false;
  }
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  if (screen) ReleaseDC(nullptr, screen);
  HBITMAP bitmap = memory ? bitmapOf(memory, shrunk(picture_)) : nullptr;
  if (!bitmap) {
    if (memory) DeleteDC(memory);
    *error = what + ": the simulated machine could not make a bitmap of it";
    return false;
  }

  std::vector<uint8_t> palette(256 * 3, 0);
  Image read{};
  // `read` keeps a pointer into this local buffer, which therefore has to live until convertImage
  // has returned.
  read.palette = palette.data();
  BitmapSource source = {memory, bitmap};
  const int32_t size = record->readBitmap(&source, kReadResample, &read);
  DeleteDC(memory);
  DeleteObject(bitmap);
  if (size == 0 || !read.pixels) {
    // A refused read may still have left a block behind.
    if (read.pixels) {
      void* block = read.pixels;
      record->releaseBlock(&block);
    }
    *error = what + ": the driver could not read its bitmap (readBitmap refused it)";
    return false;
  }
  Image converted{};
  const Image* result =
      record->convertImage(&read, &converted, diffuseErrors ? kConvertDiffuse : 0);
  // The source block is released before the result is tested, so success and failure both free it.
  void* readBlock = read.pixels;
  record->releaseBlock(&readBlock);
  if (!result || !converted.pixels) {
    *error = what + ": the driver could not convert it to palette indices (convertImage)";
    return false;
  }
  // Width and stride must match exactly, while a result taller than the texture is accepted.
  if (converted.imageWidth != record->textureWidth ||
      converted.imageHeight < record->textureHeight || converted.imageDepth != 8 ||
      converted.stride != converted.imageWidth) {
    void* block = converted.pixels;
    record->releaseBlock(&block);
    *error = what + ": the converted texture is not " + std::to_string(record->textureWidth) +
             " x " + std::to_string(record->textureHeight) + " 8-bit texels";
    return false;
  }
  device_ = &device;
  texels_ = converted;
  record_.texels = converted.pixels;
  return true;
}

}  // namespace zhost

#include "host/lib/image_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <stb/stb_image.h>

namespace zhost {

namespace {

// Textures are resampled to 128 x 128; larger pictures than this are
// refused rather than risking huge allocations.
constexpr int kLargestSide = 8192;

// A picture's stated size, checked before stb_image decodes it: a few
// bytes of header can claim a size whose pixels take gigabytes.
bool sizeFits(int width, int height, const std::string& name, std::string* error) {
  if (width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide) return true;
  *error = name + ": the image is " + std::to_string(width) + " x " + std::to_string(height) +
           ", larger than " + std::to_string(kLargestSide) + " on a side";
  return false;
}

bool take(stbi_uc* pixels, int width, int height, const std::string& name, RgbImage* image,
          std::string* error) {
  if (!pixels) {
    const char* why = stbi_failure_reason();
    *error = name + ": cannot read the image (" + (why ? why : "unknown format") + ")";
    return false;
  }
  if (!sizeFits(width, height, name, error)) {
    stbi_image_free(pixels);
    return false;
  }
  image->width = width;
  image->height = height;
  image->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

// A picture held in memory, handed to stb_image through callbacks, as a file
// is: read from memory directly, stb_image skips a chunk by moving its
// pointer by the chunk's stated length, past the end of the bytes for a
// length that lies (undefined behaviour); through callbacks the skip is
// ours, and stops at the end.
struct MemoryReader {
  const uint8_t* start;
  size_t size;
  size_t at;
};

int readBytes(void* user, char* out, int count) {
  auto* reader = static_cast<MemoryReader*>(user);
  const size_t left = reader->size - reader->at;
  const size_t taken = count <= 0 ? 0 : std::min(static_cast<size_t>(count), left);
  if (taken) std::memcpy(out, reader->start + reader->at, taken);
  reader->at += taken;
  return static_cast<int>(taken);
}

// A negative count steps back over bytes already read.
void skipBytes(void* user, int count) {
  auto* reader = static_cast<MemoryReader*>(user);
  if (count < 0) {
    const size_t back = static_cast<size_t>(-static_cast<int64_t>(count));
    reader->at = back > reader->at ? 0 : reader->at - back;
  } else {
    reader->at += std::min(static_cast<size_t>(count), reader->size - reader->at);
  }
}

int atEnd(void* user) {
  const auto* reader = static_cast<MemoryReader*>(user);
  return reader->at >= reader->size ? 1 : 0;
}

}  // namespace

bool loadImageFile(const std::string& path, RgbImage* image, std::string* error) {
  int width = 0, height = 0, channels = 0;
  if (stbi_info(path.c_str(), &width, &height, &channels) &&
      !sizeFits(width, height, path, error)) {
    return false;
  }
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  return take(pixels, width, height, path, image, error);
}

bool loadImageMemory(const uint8_t* bytes, size_t size, const std::string& name, RgbImage* image,
                     std::string* error) {
  if (size > static_cast<size_t>(INT_MAX)) {
    *error = name + ": the embedded image is too large";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  MemoryReader reader = {bytes, size, 0};
  const stbi_io_callbacks callbacks = {readBytes, skipBytes, atEnd};
  if (stbi_info_from_callbacks(&callbacks, &reader, &width, &height, &channels) &&
      !sizeFits(width, height, name, error)) {
    return false;
  }
  reader.at = 0;
  stbi_uc* pixels = stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 3);
  return take(pixels, width, height, name, image, error);
}

}  // namespace zhost

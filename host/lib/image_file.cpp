#include "host/lib/image_file.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace zhost {

namespace {

// Textures are resampled to 128 x 128; larger pictures than this are
// refused rather than risking huge allocations.
constexpr int kLargestSide = 8192;

bool take(stbi_uc* pixels, int width, int height, const std::string& name, RgbImage* image,
          std::string* error) {
  if (!pixels) {
    const char* why = stbi_failure_reason();
    *error = name + ": cannot read the image (" + (why ? why : "unknown format") + ")";
    return false;
  }
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    stbi_image_free(pixels);
    *error = name + ": the image is " + std::to_string(width) + " x " + std::to_string(height) +
             ", larger than " + std::to_string(kLargestSide) + " on a side";
    return false;
  }
  image->width = width;
  image->height = height;
  image->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool loadImageFile(const std::string& path, RgbImage* image, std::string* error) {
  int width = 0, height = 0, channels = 0;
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
  stbi_uc* pixels =
      stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 3);
  return take(pixels, width, height, name, image, error);
}

}  // namespace zhost

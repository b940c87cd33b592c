// Pictures in the host's memory: RGB rows, top row first; loaded from
// image files (PNG, JPEG, TGA, BMP and the other formats stb_image reads).
#ifndef ZADI_HOST_LIB_IMAGE_FILE_H
#define ZADI_HOST_LIB_IMAGE_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace zhost {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, red first

  const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// false with a message naming the file and the problem.
bool loadImageFile(const std::string& path, RgbImage* image, std::string* error);
// An image file held in memory (textures embedded in a model).
bool loadImageMemory(const uint8_t* bytes, size_t size, const std::string& name, RgbImage* image,
                     std::string* error);

}  // namespace zhost

#endif

// Pictures held in memory (textures embedded in a model) through stb_image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/image_file.h"

namespace {

void bigEndian(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<uint8_t>(value >> shift));
}

void chunk(std::vector<uint8_t>* bytes, uint32_t length, const char* type,
           const std::vector<uint8_t>& data) {
  bigEndian(bytes, length);
  bytes->insert(bytes->end(), type, type + 4);
  bytes->insert(bytes->end(), data.begin(), data.end());
  bigEndian(bytes, 0);  // CRC, which the reader does not check
}

// A chunk whose stated length runs far past the end of the bytes is skipped
// to the end, not by a pointer moved beyond it (the sanitizer build catches
// that), and the picture is refused with a message.
TEST(ImageFile, AChunkLongerThanThePictureIsRefused) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(&png, 13, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
  chunk(&png, 0x7FFFFFF0u, "abCd", {1, 2, 3, 4});
  zhost::RgbImage image;
  std::string error;
  EXPECT_FALSE(zhost::loadImageMemory(png.data(), png.size(), "embedded", &image, &error));
  EXPECT_NE(error.find("embedded"), std::string::npos) << error;
}

}  // namespace

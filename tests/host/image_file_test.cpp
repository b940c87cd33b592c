// Pictures held in memory (textures embedded in a model) through stb_image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/lib/image_file.h"

namespace {

void bigEndian(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes->push_back(static_cast<uint8_t>(value >> shift));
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

// The first IDAT chunk may be empty; the picture is valid and reads whole
// (stb_image copies zero bytes from a null buffer for it, which the
// sanitizer builds do not count against it).
TEST(ImageFile, AnEmptyFirstImageDataChunkReadsThePicture) {
  // Two rows of two pixels, filter byte 0, as one stored deflate block.
  const std::vector<uint8_t> rows = {0, 10, 20, 30, 40, 50, 60, 0, 70, 80, 90, 100, 110, 120};
  std::vector<uint8_t> zlib = {
      0x78, 0x01, 0x01, static_cast<uint8_t>(rows.size()), 0, static_cast<uint8_t>(~rows.size()),
      0xFF};
  zlib.insert(zlib.end(), rows.begin(), rows.end());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  bigEndian(&zlib, b << 16 | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(&png, 13, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
  chunk(&png, 0, "IDAT", {});
  chunk(&png, static_cast<uint32_t>(zlib.size()), "IDAT", zlib);
  chunk(&png, 0, "IEND", {});
  zhost::RgbImage image;
  std::string error;
  ASSERT_TRUE(zhost::loadImageMemory(png.data(), png.size(), "embedded", &image, &error)) << error;
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  const std::vector<uint8_t> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  EXPECT_EQ(image.rgb, expected);
}

// A few bytes of TGA header may claim 20000 x 20000 pixels: the size is
// refused before stb_image decodes (and allocates) anything, from memory and
// from a file alike; the sanitizer build stopped on the 1.6 GB allocation.
TEST(ImageFile, AStatedSizePastTheLargestSideIsRefusedBeforeDecoding) {
  const std::vector<uint8_t> tga = {0,    0,    2,    0,    0,  0, 0, 0, 0, 0, 0, 0,
                                    0x20, 0x4E, 0x20, 0x4E, 24, 0, 1, 2, 3, 4, 5, 6};
  zhost::RgbImage image;
  std::string error;
  EXPECT_FALSE(zhost::loadImageMemory(tga.data(), tga.size(), "embedded", &image, &error));
  EXPECT_NE(error.find("embedded: the image is 20000 x 20000, larger than"), std::string::npos)
      << error;

  const std::string path = ::testing::TempDir() + "zadi_large_stated.tga";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  error.clear();
  EXPECT_FALSE(zhost::loadImageFile(path, &image, &error));
  EXPECT_NE(error.find("the image is 20000 x 20000, larger than"), std::string::npos) << error;
  std::remove(path.c_str());
}

}  // namespace

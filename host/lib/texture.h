// A texture: a picture turned into the device's 128 x 128 palette indices.
// The picture becomes a GDI bitmap on the simulated machine, is read with
// `readBitmap` (resampled to the texture size) and converted with
// `convertImage` (matched to the palette, with error diffusion). Convert
// after the palette is set: the indices are matched against it. The texels
// are a block of the device's heap: destroy a texture before its device.
#ifndef ZADI_HOST_LIB_TEXTURE_H
#define ZADI_HOST_LIB_TEXTURE_H

#include <string>

#include "driver/records.h"
#include "host/lib/device.h"
#include "host/lib/image_file.h"

namespace zhost {

class Texture {
 public:
  explicit Texture(RgbImage picture, std::string name = "")
      : picture_(std::move(picture)), name_(std::move(name)) {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Through the device's readBitmap and convertImage; false with a message.
  bool convert(Device& device, bool diffuseErrors, std::string* error);
  bool ready() const { return record_.texels != nullptr; }
  TextureRecord* record() const { return &record_; }
  const RgbImage& picture() const { return picture_; }
  const std::string& name() const { return name_; }

 private:
  void release();

  RgbImage picture_;
  std::string name_;
  Device* device_ = nullptr;
  mutable TextureRecord record_{};
  Image texels_{};
};

}  // namespace zhost

#endif

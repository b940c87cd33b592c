// How a surface looks: its colour, opacity, shading, texture and whether
// both of its sides are drawn; and the driver's MaterialRecord made of it.
#ifndef ZADI_HOST_LIB_MATERIAL_H
#define ZADI_HOST_LIB_MATERIAL_H

#include <cstdint>
#include <string>

#include "driver/records.h"
#include "host/lib/device.h"

namespace zhost {

class Texture;

enum class Shading { Flat, Smooth };

struct Material {
  std::string name;
  Rgb colour = {0.8f, 0.8f, 0.8f};
  float opacity = 1.0f;  // below 1: screen-door transparency
  Shading shading = Shading::Smooth;
  bool twoSided = false;
  bool depthTested = true;
  // Negative: lit by the scene's lights; otherwise this fixed shade level.
  float glow = -1.0f;
  const Texture* texture = nullptr;
  std::string textureName;  // as the model names it, for messages
  bool perspective = true;  // perspective-correct texturing
  bool litTexture = true;   // texels shaded by the light
  bool ditheredTexture = false;

  // Filled by prepare(): what the driver reads.
  MaterialRecord record{};
  bool textured = false;

  // The colour word, opacity, render flags and texture of `record`.
  void prepare(Device& device, bool texturesOn);
};

}  // namespace zhost

#endif

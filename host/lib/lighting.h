// Per-vertex lighting: an ambient term, directional lights fixed in the
// world and a headlight that moves with the camera, turned into
// the driver's light levels (0 to 31 in 16.16). Level 24 shows a colour as
// it is; below, it darkens toward the device's dark colour; above, it
// whitens, which serves as the highlight.
#ifndef ZADI_HOST_LIB_LIGHTING_H
#define ZADI_HOST_LIB_LIGHTING_H

#include <cstdint>
#include <vector>

#include "host/lib/maths.h"

namespace zhost {

constexpr float kFullLightLevel = 24.0f;
constexpr float kHighestLightLevel = 31.0f;

struct DirectionalLight {
  Vec3 toLight = {0, 1, 0};  // unit vector toward the light
  float intensity = 1.0f;
};

struct Lighting {
  float ambient = 0.3f;
  std::vector<DirectionalLight> lights;
  // A light at the camera, shining along the line of sight on both sides
  // of a surface: a face turned toward the viewer gets all of it. The frame keeps `toViewer`
  // pointing back along the camera's line of sight.
  float headlight = 0.0f;
  Vec3 toViewer = {0, 0, -1};

  // The shade level of a surface with unit normal `normal` (world space).
  float level(Vec3 normal) const;
};

// A level as the driver's 16.16 light value, clamped to 0 .. 31.
int32_t lightValue(float level);

}  // namespace zhost

#endif

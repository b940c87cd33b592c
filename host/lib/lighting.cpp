#include "host/lib/lighting.h"

#include <algorithm>
#include <cmath>

namespace zhost {

float Lighting::level(Vec3 normal) const {
  float intensity = ambient;
  // Both sides: a normal the model turns away from a face that is seen
  // (normals pointing inward, or averaged across a sharp edge) still lights.
  if (headlight > 0.0f) intensity += headlight * std::fabs(dot(normal, toViewer));
  for (const DirectionalLight& light : lights) {
    intensity += light.intensity * std::max(0.0f, dot(normal, light.toLight));
  }
  return intensity * kFullLightLevel;
}

int32_t lightValue(float level) {
  // NaN compares false both ways and ends at 0.
  const float clamped = level > 0.0f ? std::min(level, kHighestLightLevel) : 0.0f;
  // Full light, 24.0, becomes 1572864.
  return static_cast<int32_t>(std::lround(clamped * 65536.0f));
}

}  // namespace zhost

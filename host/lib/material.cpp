#include "host/lib/material.h"

#include <algorithm>
#include <cmath>

#include "host/lib/texture.h"

namespace zhost {

// Rebuilds the record from scratch, so call it again after changing a field.
void Material::prepare(Device& device, bool texturesOn) {
  record = MaterialRecord{};
  record.colour = device.colourWord(colour);
  const float o = std::min(std::max(opacity, 0.0f), 1.0f);
  // Rounds to nearest: 0.5 gives 128.
  record.opacity = static_cast<uint8_t>(std::lround(o * 255.0f));
  textured = texturesOn && texture && texture->ready();
  uint8_t flags = 0;
  if (twoSided) flags |= kRenderTwoSided;
  // Without a ready texture these flags stay clear and the record's texture keeps its empty value.
  if (textured) {
    if (litTexture) flags |= kRenderLit;
    if (perspective) flags |= kRenderPerspective;
    if (ditheredTexture) flags |= kRenderDithered;
    record.texture = texture->record();
  }
  record.renderFlags = flags;
}

}  // namespace zhost

/*
 * Clears a 16 x 16 raster to index 0, draws one textured triangle through the requested slot and
 * reports whether a pixel changed. It tests only that something was drawn, not that the colours
 * are right; a raster that cannot be created also answers false.
 */
#include "host/lib/texture_probe.h"

#include <vector>

#include "driver/codes.h"
#include "host/lib/raster.h"

namespace zhost {

bool drawsTextured(Device& device, int slot, uint8_t renderFlags, int32_t projection) {
  constexpr int kSize = 16;
  DeviceRecord* d = device.record();
  Raster raster(device, kSize, kSize);
  if (!raster.ok()) return false;
  ::Raster* r = raster.record();
  // Set before renderBegin, which chooses the perspective handlers by it.
  r->projection = projection;
  r->colourIndex = 0;
  r->colourValue = 0;
  d->renderBegin(r, 0);
  PixelRect all = {0, 0, kSize, kSize};
  d->fillRect(r, &all);
  d->clearDepthRect(&all);
  // Every texel the same opaque index, every corner fully lit.
  std::vector<uint8_t> texels(128 * 128, 200);
  TextureRecord texture{};
  texture.texels = texels.data();
  MaterialRecord material{};
  material.opacity = 255;
  material.renderFlags = renderFlags;
  material.texture = &texture;
  VertexRecord corners[3] = {};
  const int32_t xs[3] = {1, 1, 14}, ys[3] = {1, 14, 14};
  for (int k = 0; k < 3; ++k) {
    corners[k].x = xs[k] << 16;
    corners[k].y = ys[k] << 16;
    corners[k].z = 0x1000000;
    corners[k].cameraDepth = 2.0f;
    // The light is set on the corners and on the polygon, so flat and smooth slots both find it.
    corners[k].light = 24 << 16;
    corners[k].u = xs[k] << 12;
    corners[k].v = ys[k] << 12;
  }
  PolygonStorage storage(3);
  PolygonRecord* polygon = storage.record();
  polygon->material = &material;
  polygon->light = 24 << 16;
  polygon->vertexCount = 3;
  VertexRecord** list = polygonVertices(polygon);
  for (int k = 0; k < 3; ++k) list[k] = &corners[k];
  d->plainPrimitives[slot](polygon, 0);
  const Image* image = r->image;
  for (int y = 0; y < kSize; ++y) {
    const uint8_t* row = image->pixels + static_cast<intptr_t>(y) * image->stride;
    for (int x = 0; x < kSize; ++x) {
      // Texels are index 200 and the background 0, so one nonzero pixel settles it.
      if (row[x] != 0) return true;
    }
  }
  return false;
}

}  // namespace zhost

// Host-side drawing through the primitive tables, for the tests and the smoke
// scene: a polygon whose vertices are given in pixels and camera depth, its
// material and its record, and the parallel camera that projects those
// pixels 1:1.
#ifndef ZADI_HOST_LIB_HOST_POLYGON_H
#define ZADI_HOST_LIB_HOST_POLYGON_H

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "driver/codes.h"
#include "driver/records.h"

struct HostPolygon {
  std::vector<VertexRecord> vertices;
  MaterialRecord material{};
  PolygonStorage storage;

  HostPolygon(std::initializer_list<std::pair<int, int>> points, float cameraZ, int32_t colour,
              int32_t light)
      : vertices(points.size()), storage(static_cast<int>(points.size())) {
    size_t k = 0;
    for (const auto& p : points) {
      VertexRecord& v = vertices[k++];
      v.modelX = static_cast<float>(p.first);
      v.modelY = static_cast<float>(p.second);
      v.modelZ = cameraZ;
      v.light = light;
    }
    material.colour = colour;
    material.opacity = 255;
    record()->material = &material;
    record()->light = light;
    record()->vertexCount = static_cast<uint8_t>(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) polygonVertices(record())[i] = &vertices[i];
  }
  HostPolygon(const HostPolygon&) = delete;  // the record points into this object
  HostPolygon& operator=(const HostPolygon&) = delete;

  PolygonRecord* record() { return storage.record(); }
};

// A parallel camera of scale 1.0 (camera z -d gives depth d + 0x1000000),
// the raster's corner at (x, y) in the window it is shown in.
inline void useParallelCamera(Raster* raster, int32_t x, int32_t y) {
  raster->windowX = x;
  raster->windowY = y;
  raster->projection = kProjectionParallel;
  raster->scaleX = raster->scaleY = 65536.0f;
  raster->depthOrigin = 0.0f;
  raster->depthScale = 1.0f;
}

#endif

// The render target and standard triangles shared by the render benchmarks
// and the instruction-count workload: a 640 x 480 raster with its RowTable,
// ZBuffer, a 256-aligned ShadeTable, the ReciprocalTable and dither phase 0,
// published in DriverState as render begin would; and the vertices, matrix
// and camera that both give transformVertices.
#ifndef ZADI_BENCH_RENDER_SCENE_H
#define ZADI_BENCH_RENDER_SCENE_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/records.h"
#include "driver/state.h"
#include "render/dither_tables.h"
#include "render/rasterise.h"
#include "render/reciprocal_table.h"
#include "render/span_block.h"

namespace render_scene {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct Target {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t*> rows;
  std::vector<uint32_t> zBuffer;
  std::vector<uint8_t> shadeBlock;
  std::vector<int32_t> reciprocal;

  Target()
      : pixels(size_t{kWidth} * kHeight, 0),
        zBuffer(size_t{kWidth} * kHeight, 0),
        shadeBlock(4640 + 256, 0),
        reciprocal(kReciprocalRows * kReciprocalColumns, 0) {
    for (int32_t y = 0; y < kHeight; ++y) rows.push_back(pixels.data() + size_t(y) * kWidth);
    uint8_t* shade = reinterpret_cast<uint8_t*>(
        (reinterpret_cast<uintptr_t>(shadeBlock.data()) & ~uintptr_t{0xFF}) + 256);
    for (int k = 0; k < 4640; ++k) shade[k] = static_cast<uint8_t>(k);
    fillReciprocalTable(reciprocal.data());
    DriverState& s = driverState;
    s.currentRowTable = rows.data();
    s.currentPitch = kWidth;
    s.clipLimitX = kWidth << 16;
    s.clipLimitY = kHeight << 16;
    s.zBuffer = zBuffer.data();
    s.zBufferPitch = kWidth * 4;
    s.zBufferRows = kHeight;
    s.shadeTable = shade;
    s.reciprocalTable = reciprocal.data();
    s.ColumnDither = DitherColumnTableA;
    s.RowDither = DitherRowTableA;
    s.ColumnDitherB = DitherColumnTableB;
    s.RowDitherB = DitherRowTableB;
    spanCopies.ColumnDither = DitherColumnTableA;
    spanCopies.ColumnDitherB = DitherColumnTableB;
    spanCopies.currentPitch = kWidth;
  }
  ~Target() { driverState = DriverState(); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
};

inline VertexRecord vertex(int32_t x, int32_t y, int32_t light) {
  VertexRecord v{};
  v.x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
  v.y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
  v.light = light;
  return v;
}

// A triangle with its material, lit from level 4 to level 27 so that the
// smooth forms step and dither.
struct Triangle {
  VertexRecord v[3];
  MaterialRecord material{};
  PolygonRecord polygon{};
  Triangle(VertexRecord a, VertexRecord b, VertexRecord c) : v{a, b, c} {
    material.colour = 0x140;
    material.opacity = 160;
    polygon.material = &material;
    polygon.light = 0x100000;
    polygon.vertexCount = 3;
  }
  Triangle(const Triangle&) = delete;
  Triangle& operator=(const Triangle&) = delete;
  // Depth forms: nearer every time, so that every pixel passes the test.
  void setDepth(uint32_t z) { v[0].z = v[1].z = v[2].z = z; }
  void draw(void (*rasterise)(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*)) {
    rasterise(&polygon, &v[0], &v[1], &v[2]);
  }
};

enum class Size { Large, Medium, Small };

// Large: the two halves of the whole raster (153 600 pixels each).
// Medium: 50 pixels. Small: 8 pixels.
inline void makeTriangles(Size size, std::vector<Triangle*>* out) {
  switch (size) {
    case Size::Large:
      out->push_back(new Triangle(vertex(0, 0, 0x40000), vertex(0, kHeight, 0x100000),
                                  vertex(kWidth, kHeight, 0x1B0000)));
      out->push_back(new Triangle(vertex(0, 0, 0x40000), vertex(kWidth, kHeight, 0x1B0000),
                                  vertex(kWidth, 0, 0x100000)));
      break;
    case Size::Medium:
      out->push_back(new Triangle(vertex(100, 100, 0x40000), vertex(100, 109, 0x100000),
                                  vertex(111, 109, 0x1B0000)));
      break;
    case Size::Small:
      out->push_back(new Triangle(vertex(100, 100, 0x40000), vertex(100, 103, 0x100000),
                                  vertex(105, 103, 0x1B0000)));
      break;
  }
}

struct Routine {
  const char* name;
  void (*rasterise)(PolygonRecord*, VertexRecord*, VertexRecord*, VertexRecord*);
  bool depth;
};

inline const Routine kRoutines[] = {
    {"Flat", RasteriseFlat, false},
    {"FlatDepth", RasteriseFlatDepth, true},
    {"FlatScreenDoor", RasteriseFlatScreenDoor, false},
    {"FlatScreenDoorDepth", RasteriseFlatScreenDoorDepth, true},
    {"Smooth", RasteriseSmooth, false},
    {"SmoothDepth", RasteriseSmoothDepth, true},
    {"SmoothScreenDoor", RasteriseSmoothScreenDoor, false},
    {"SmoothScreenDoorDepth", RasteriseSmoothScreenDoorDepth, true},
};

// Pixels a triangle covers: drawn once flat into a cleared raster.
inline int64_t coveredPixels(Target& target, Triangle& triangle) {
  std::memset(target.pixels.data(), 0, target.pixels.size());
  triangle.draw(RasteriseFlat);  // ShadeTable entry 0x150: nonzero
  int64_t count = 0;
  for (uint8_t p : target.pixels) count += p != 0;
  std::memset(target.pixels.data(), 0, target.pixels.size());
  return count;
}

// `count` vertices spread over the view volume, in model coordinates.
inline std::vector<VertexRecord> spreadVertices(size_t count) {
  std::vector<VertexRecord> vertices(count);
  for (size_t k = 0; k < vertices.size(); ++k) {
    vertices[k].modelX = static_cast<float>(k % 37) * 0.1f;
    vertices[k].modelY = static_cast<float>(k % 23) * 0.15f;
    vertices[k].modelZ = 1.5f + static_cast<float>(k % 11);
  }
  return vertices;
}

// The identity moved by (0.2, 0.1, 0).
inline constexpr float kViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.2f, 0.1f, 0, 1};

// A 640 x 480 view from near 1 to far 100 in `projection`.
inline Raster camera(int32_t projection) {
  Raster raster{};
  raster.projection = projection;
  raster.scaleX = 65536.0f * 640;
  raster.scaleY = 65536.0f * 480;
  raster.nearZ = 1.0f;
  raster.farZ = 100.0f;
  raster.depthOrigin = 100.0f;
  raster.depthScale = 1000.0f;
  return raster;
}

}  // namespace render_scene

#endif

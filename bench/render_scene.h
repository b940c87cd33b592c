// The render target and standard triangles shared by the render benchmarks
// and the instruction-count workload, met as a host meets them: a device
// opened through _omdev and its opener by the test host, a 640 x 480 raster
// under a parallel camera made the render target by renderBegin, and
// triangles drawn through the primitive tables' slots; and the vertices,
// matrix and camera that both give transformVertices.
#ifndef ZADI_BENCH_RENDER_SCENE_H
#define ZADI_BENCH_RENDER_SCENE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "driver/codes.h"
#include "driver/records.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace render_scene {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kTextureSide = 128;  // a texture's texels are 128 x 128
constexpr int32_t kTexels = kTextureSide * kTextureSide;

// One drawing operation of the primitive tables as the benchmarks call it:
// its slot, which table, and the material flags that choose a textured
// handler (a parallel camera masks perspective off). The untextured
// screen-door forms are measured at opacity 160 (some pixels left open); the
// textured ones at 255, every pixel drawn, so that their figures compare
// with the opaque handlers'.
struct Routine {
  const char* name;
  int32_t slot;
  bool depth;  // the DepthPrimitiveTable's entry
  bool textured;
  uint8_t renderFlags;
};

inline uint8_t benchOpacity(const Routine& routine) { return routine.textured ? 255 : 160; }

inline const Routine kRoutines[] = {
    {"Flat", kSlotDrawPolygonFlat, false, false, 0},
    {"FlatDepth", kSlotDrawPolygonFlat, true, false, 0},
    {"FlatScreenDoor", kSlotDrawPolygonFlatScreenDoor, false, false, 0},
    {"FlatScreenDoorDepth", kSlotDrawPolygonFlatScreenDoor, true, false, 0},
    {"Smooth", kSlotDrawPolygonSmooth, false, false, 0},
    {"SmoothDepth", kSlotDrawPolygonSmooth, true, false, 0},
    {"SmoothScreenDoor", kSlotDrawPolygonSmoothScreenDoor, false, false, 0},
    {"SmoothScreenDoorDepth", kSlotDrawPolygonSmoothScreenDoor, true, false, 0},
    {"TexLinearUnlit", kSlotDrawTexturedFlat, false, true, 0},
    {"TexLinearUnlitDepth", kSlotDrawTexturedFlat, true, true, 0},
    {"TexLinearFlatLit", kSlotDrawTexturedFlat, false, true, kRenderLit},
    {"TexLinearFlatLitDepth", kSlotDrawTexturedFlat, true, true, kRenderLit},
    {"TexLinearSmoothLit", kSlotDrawTexturedSmooth, false, true, kRenderLit},
    {"TexLinearSmoothLitDepth", kSlotDrawTexturedSmooth, true, true, kRenderLit},
    {"TexLinearUnlitDithered", kSlotDrawTexturedFlat, false, true, kRenderDithered},
    {"TexLinearUnlitDitheredDepth", kSlotDrawTexturedFlat, true, true, kRenderDithered},
    {"TexLinearFlatLitDithered", kSlotDrawTexturedFlat, false, true, kRenderLit | kRenderDithered},
    {"TexLinearFlatLitDitheredDepth", kSlotDrawTexturedFlat, true, true,
     kRenderLit | kRenderDithered},
    {"TexLinearUnlitScreenDoor", kSlotDrawTexturedFlatScreenDoor, false, true, 0},
    {"TexLinearUnlitScreenDoorDepth", kSlotDrawTexturedFlatScreenDoor, true, true, 0},
    {"TexLinearFlatLitScreenDoor", kSlotDrawTexturedFlatScreenDoor, false, true, kRenderLit},
    {"TexLinearFlatLitScreenDoorDepth", kSlotDrawTexturedFlatScreenDoor, true, true, kRenderLit},
    {"TexLinearSmoothLitScreenDoor", kSlotDrawTexturedSmoothScreenDoor, false, true, kRenderLit},
    {"TexLinearSmoothLitScreenDoorDepth", kSlotDrawTexturedSmoothScreenDoor, true, true,
     kRenderLit},
};

// The opened device and its render target. `ok` is false when the device
// did not open or the raster was not made.
struct Target {
  TestHost host;
  HostRaster* raster = nullptr;
  bool ok = false;

  Target() {
    winsimReset();
    if (host.attachAndOpen("MSWindows") != 1) return;
    raster = host.createRaster(kWidth, kHeight);
    if (!raster) return;
    raster->raster.projection = kProjectionParallel;  // handlerMask 5
    host.device()->renderBegin(&raster->raster, 0);
    PixelRect all = {0, 0, kWidth, kHeight};
    raster->raster.colourIndex = 0;
    host.device()->fillRect(&raster->raster, &all);
    host.device()->clearDepthRect(&all);
    ok = true;
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  PrimitiveFn operation(const Routine& routine) {
    DeviceRecord* device = host.device();
    return (routine.depth ? device->depthPrimitives : device->plainPrimitives)[routine.slot];
  }
  // Pixels that differ from `value`.
  int64_t countOtherThan(uint8_t value) {
    const Image& image = *raster->raster.image;
    int64_t count = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      const uint8_t* row = image.pixels + static_cast<int64_t>(y) * image.stride;
      for (int32_t x = 0; x < kWidth; ++x) count += row[x] != value;
    }
    return count;
  }
  void fill(uint8_t value) {
    PixelRect all = {0, 0, kWidth, kHeight};
    raster->raster.colourIndex = value;
    host.device()->fillRect(&raster->raster, &all);
  }
};

// A texture without transparent texels, so that every pixel is written.
struct BenchTexture {
  std::vector<uint8_t> texels = std::vector<uint8_t>(kTexels);
  TextureRecord record{};
  BenchTexture() {
    for (int k = 0; k < kTexels; ++k)
      texels[static_cast<size_t>(k)] = static_cast<uint8_t>(1 + (k * 37 + k / kTextureSide) % 250);
    record.texels = texels.data();
  }
};

inline VertexRecord vertex(int32_t x, int32_t y, int32_t light, int32_t u, int32_t v) {
  VertexRecord vertex{};
  vertex.x = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
  vertex.y = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
  vertex.light = light;
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

// A host polygon of three vertices with its material, lit from level 4 to
// level 27 so that the smooth forms step and dither, textured with texture
// coordinates that step in both directions.
struct Triangle {
  VertexRecord v[3];
  MaterialRecord material{};
  // Inside the triangle rather than a PolygonStorage: the per-triangle
  // figures count the host's call too, and a record at a fixed offset keeps
  // that call as it has been measured.
  alignas(PolygonRecord) uint8_t storage[polygonRecordSize(3)] = {};
  Triangle(VertexRecord a, VertexRecord b, VertexRecord c, TextureRecord* texture) : v{a, b, c} {
    material.colour = 0x140;
    material.opacity = 160;
    material.texture = texture;
    PolygonRecord* p = polygon();
    p->material = &material;
    p->light = 0x100000;
    p->vertexCount = 3;
    for (int k = 0; k < 3; ++k) polygonVertices(p)[k] = &v[k];
  }
  Triangle(const Triangle&) = delete;
  Triangle& operator=(const Triangle&) = delete;
  PolygonRecord* polygon() { return reinterpret_cast<PolygonRecord*>(storage); }
  // Depth forms: nearer every time, so that every pixel passes the test.
  void setDepth(uint32_t z) { v[0].z = v[1].z = v[2].z = z; }
  void prepare(const Routine& routine) {
    material.renderFlags = routine.renderFlags;
    material.opacity = benchOpacity(routine);
  }
};

enum class Size { Large, Medium, Small };

// Large: the two halves of the whole raster (153 600 pixels each).
// Medium: 50 pixels. Small: 8 pixels.
inline void makeTriangles(Size size, TextureRecord* texture, std::vector<Triangle*>* out) {
  switch (size) {
    case Size::Large:
      out->push_back(new Triangle(vertex(0, 0, 0x40000, 0, 0),
                                  vertex(0, kHeight, 0x100000, 0x8000, 0x30000),
                                  vertex(kWidth, kHeight, 0x1B0000, 0x40000, 0x28000), texture));
      out->push_back(new Triangle(vertex(0, 0, 0x40000, 0, 0),
                                  vertex(kWidth, kHeight, 0x1B0000, 0x40000, 0x28000),
                                  vertex(kWidth, 0, 0x100000, 0x38000, -0x8000), texture));
      break;
    case Size::Medium:
      out->push_back(new Triangle(vertex(100, 100, 0x40000, 0, 0),
                                  vertex(100, 109, 0x100000, 0x800, 0x1200),
                                  vertex(111, 109, 0x1B0000, 0x1600, 0x1000), texture));
      break;
    case Size::Small:
      out->push_back(new Triangle(vertex(100, 100, 0x40000, 0, 0),
                                  vertex(100, 103, 0x100000, 0x200, 0x600),
                                  vertex(105, 103, 0x1B0000, 0xA00, 0x500), texture));
      break;
  }
}

// Pixels a triangle covers: drawn once flat through DrawPolygonFlat into the
// raster filled with two different values, the larger count taken (the flat
// colour may equal one of them).
inline int64_t coveredPixels(Target& target, Triangle& triangle) {
  int64_t covered = 0;
  for (uint8_t background : {0, 255}) {
    target.fill(background);
    target.host.device()->plainPrimitives[kSlotDrawPolygonFlat](triangle.polygon(), 0);
    const int64_t count = target.countOtherThan(background);
    if (count > covered) covered = count;
  }
  target.fill(0);
  return covered;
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

// The start of a callgrind workload's main: --help prints the usage; the
// benchmark options that ./zadi bench gives every bench program are
// answered with where the figures come from instead; anything but three
// arguments is a usage error. The exit code, or -1 to go on.
inline int workloadArguments(int argc, char** argv, const char* program, void (*usage)(FILE*)) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  if (argc > 1 && std::strncmp(argv[1], "--benchmark", 11) == 0) {
    std::printf("%s: the callgrind workload of bench/instructions (see --help)\n", program);
    return 0;
  }
  if (argc != 4) {
    usage(stderr);
    return 2;
  }
  return -1;
}

}  // namespace render_scene

#endif

/*
 * Draws polygons decoded from a fuzzer's bytes into a small raster and aborts if anything around
 * it changed. One device and its buffers, built on first use and shared by every input, serve all
 * draws. For each input, drawPrimitives makes the raster current, resets pixels, depth and guards,
 * then decodes and draws the primitives one at a time, and scans the guards once at the end. The
 * reset has to come before the first draw, because the buffers still hold what the previous input
 * drew.
 */
#include "tests/fuzz/guarded_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/codes.h"
#include "driver/records.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/test_host.h"

namespace guarded_target {

namespace {

// With a guard on both sides a row is 61 + 2 * 24 = 109 bytes, and the buffer has 37 + 2 * 24 = 85
// rows.
constexpr int32_t kPitch = kWidth + 2 * kGuard;
constexpr int32_t kRows = kHeight + 2 * kGuard;
// Ramps of the ShadeTable, the grey ramp last: 144 colour ramps and one grey.
constexpr int32_t kShadeRamps = 145;
constexpr int32_t kHighestLight = 0x1F0000;

// The raster image and the texture record hold raw pointers into `pixels` and `texels`, so neither
// vector may be resized once the constructor has run. Only `polygon` is resized between draws.
struct Target {
  TestHost host;
  HostRaster* raster = nullptr;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kPitch} * kRows, 0);
  std::vector<uint8_t> texels = std::vector<uint8_t>(128 * 128);
  TextureRecord texture = {};
  std::vector<uint8_t> polygon;

  Target() {
    winsimReset();
    winsimSetDisplay(8, 1);
    if (host.attachAndOpen("MSWindows") != 1) fail("the device does not open");
    // The larger raster comes first: the ZBuffer covers the largest raster.
    if (!host.createRaster(kWidth + kGuard, kHeight + kGuard, 0)) fail("no ZBuffer raster");
    raster = host.createRaster(kWidth, kHeight, 0);
    if (!raster) fail("no target raster");
    // Raster pixel (0, 0) sits at byte 24 * 109 + 24 = 2640, so a small negative row or column
    // still lands inside the vector, where checkGuards can see it.
    raster->image.pixels = pixels.data() + size_t{kGuard} * kPitch + kGuard;
    raster->image.stride = kPitch;
    // The pitch is in bytes: 4 * (61 + 24) = 340, with 61 rows. clear and checkGuards index the
    // ZBuffer as 85 words a row and rely on exactly this layout.
    if (driverState.zBufferPitch != 4 * (kWidth + kGuard) ||
        driverState.zBufferRows != kHeight + kGuard) {
      fail("the ZBuffer does not cover the guard");
    }
    // Texel 0 is transparent; the rest vary along both axes.
    for (int32_t v = 0; v < 128; ++v) {
      for (int32_t u = 0; u < 128; ++u) {
        texels[size_t(v) * 128 + u] = static_cast<uint8_t>((u * 7 + v * 13) % 251);
      }
    }
    texture.texels = texels.data();
  }

  [[noreturn]] static void fail(const char* why) {
    std::fprintf(stderr, "guarded target: %s\n", why);
    std::abort();
  }
};

Target& target() {
  static Target t;  // opened once: each input draws on the same device, as a host's frames do
  return t;
}

DeviceRecord& begin(int32_t projection) {
  Target& t = target();
  t.raster->raster.projection = projection;
  // The constructor pointed the image at other pixels with another stride, so row addresses worked
  // out earlier must not be reused; the flag has to be set before renderBegin.
  t.raster->image.imageFlags |= kImageRowTableStale;
  t.host.device()->renderBegin(&t.raster->raster, 0);
  return *t.host.device();
}

void clear(uint8_t fill, uint32_t depth) {
  Target& t = target();
  // Zeroing everything first resets the guards too; the fill then covers only the 61 x 37 inside.
  std::memset(t.pixels.data(), 0, t.pixels.size());
  for (int32_t y = 0; y < kHeight; ++y) {
    std::memset(t.pixels.data() + size_t(kGuard + y) * kPitch + kGuard, fill, kWidth);
  }
  const int32_t columns = kWidth + kGuard;
  for (int32_t y = 0; y < kHeight + kGuard; ++y) {
    uint32_t* row = driverState.zBuffer + size_t(y) * columns;
    for (int32_t x = 0; x < columns; ++x) row[x] = (x < kWidth && y < kHeight) ? depth : 0;
  }
}

// Compares against 0 only, and stops at the first changed cell in row order. Pixel positions are
// reported relative to the raster, so buffer column 20 is printed as x = -4.
void checkGuards(const char* what) {
  Target& t = target();
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kPitch; ++x) {
      const bool inside = x >= kGuard && x < kGuard + kWidth && y >= kGuard && y < kGuard + kHeight;
      if (!inside && t.pixels[size_t(y) * kPitch + x] != 0) {
        std::fprintf(stderr, "%s wrote pixel (%d, %d) outside the %d x %d raster\n", what,
                     x - kGuard, y - kGuard, kWidth, kHeight);
        std::abort();
      }
    }
  }
  const int32_t columns = kWidth + kGuard;
  for (int32_t y = 0; y < kHeight + kGuard; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      if ((x >= kWidth || y >= kHeight) && driverState.zBuffer[size_t(y) * columns + x] != 0) {
        std::fprintf(stderr, "%s wrote depth (%d, %d) outside the %d x %d raster\n", what, x, y,
                     kWidth, kHeight);
        std::abort();
      }
    }
  }
}

int32_t readLight(FuzzInput& in) { return in.inRange(0, kHighestLight); }

void readVertex(FuzzInput& in, VertexRecord* vertex) {
  *vertex = {};
  // Positions are in 1/65536 of a pixel, and the upper bound is included: x may be exactly 61 <<
  // 16, the right edge, one past the last column.
  vertex->x = in.inRange(0, kWidth << 16);
  vertex->y = in.inRange(0, kHeight << 16);
  vertex->z = in.word();
  vertex->light = readLight(in);
  vertex->u = in.anyInt();
  vertex->v = in.anyInt();
  // Runs from 1/16 to 65536 and is never 0, even when the input has run out.
  vertex->cameraDepth = static_cast<float>(in.inRange(1, 1 << 20)) / 16.0f;
  // The host's own outcode bits; the clip bits are clear for a vertex inside.
  vertex->outcode = in.byte() & 0xC0;
}

void readMaterial(FuzzInput& in, MaterialRecord* material) {
  *material = {};
  material->opacity = in.byte();
  material->renderFlags = in.byte();
  const uint32_t ramp = static_cast<uint32_t>(in.inRange(0, kShadeRamps - 1));
  // Bits 16 to 31 carry the host's 5-6-5 copy of the colour; the renderers
  // read the low 16 bits.
  material->colour = static_cast<int32_t>((in.word() & 0xFFFF001Fu) | ramp << 5);
  material->texture = &target().texture;
}

// A polygon record with room for `count` vertex pointers; the storage lives
// until the next call.
PolygonRecord* polygonWithRoomFor(int count) {
  // Refilling with zeros clears what the previous polygon left, and may move the storage, so an
  // earlier record pointer must not be used afterwards.
  Target& t = target();
  t.polygon.assign(offsetof(PolygonRecord, vertices) + sizeof(VertexRecord*) * size_t(count), 0);
  auto* polygon = reinterpret_cast<PolygonRecord*>(t.polygon.data());
  polygon->vertexCount = static_cast<uint8_t>(count);
  return polygon;
}

}  // namespace

void drawPrimitives(const uint8_t* data, size_t size, const PrimitiveFamily& family) {
  constexpr int kMostPrimitives = 8;
  constexpr int kMostVertices = 8;
  FuzzInput in(data, size);
  DeviceRecord& device = begin(in.byte() & 1 ? kProjectionPerspective : kProjectionParallel);
  clear(static_cast<uint8_t>(1 + in.byte() % 255), in.word());

  VertexRecord vertices[kMostVertices];
  MaterialRecord material;
  for (int p = 0; p < kMostPrimitives && !in.empty(); ++p) {
    const int slot = family.slots[in.byte() % family.slotCount];
    const uint8_t form = in.byte();
    const bool depth = form & 1;
    const int32_t backFacing = (form >> 1) & 1;
    // With fewestVertices 3 the count is 3 + byte % 6, so 3 to 8. A family's fewestVertices must
    // not exceed 8, or the modulus reaches 0 and the array is overrun.
    const int count =
        family.fewestVertices + in.byte() % (kMostVertices + 1 - family.fewestVertices);
    readMaterial(in, &material);
    PolygonRecord* polygon = polygonWithRoomFor(count);
    polygon->material = &material;
    polygon->light = readLight(in);
    for (int k = 0; k < count; ++k) {
      readVertex(in, &vertices[k]);
      polygonVertices(polygon)[k] = &vertices[k];
    }
    // Bit 0 of `form` picks the table and bit 1 the facing: form 2 draws from plainPrimitives with
    // backFacing 1.
    const PrimitiveFn draw = depth ? device.depthPrimitives[slot] : device.plainPrimitives[slot];
    draw(polygon, backFacing);
  }
  checkGuards(family.name);
}

}  // namespace guarded_target

// Fuzzes transformVertices with arbitrary floats: model positions, the
// matrix and the camera, NaNs and infinities included, under either camera
// and either mode. The sanitizers catch a trap or undefined behaviour. For a
// host's camera (sizes of a raster, near and far planes positive and in
// order) every vertex the clipping mode finds inside must land inside the
// raster, where the polygon rasterisers, which do not clip, can draw it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "driver/codes.h"
#include "driver/records.h"
#include "render/transform.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int kMostVertices = 16;

// A camera as a host sets one up for a raster of width x height.
void hostCamera(FuzzInput& in, Raster* raster, int32_t width, int32_t height) {
  raster->scaleX = static_cast<float>(width) * 65536.0f;
  raster->scaleY = static_cast<float>(height) * 65536.0f;
  raster->nearZ = static_cast<float>(in.inRange(1, 1 << 16)) / 256.0f;
  raster->farZ = raster->nearZ + static_cast<float>(in.inRange(0, 1 << 24)) / 16.0f;
  raster->depthOrigin = in.moderateFloat(1 << 16);
  raster->depthScale = in.moderateFloat(1 << 16);
}

void anyCamera(FuzzInput& in, Raster* raster) {
  raster->scaleX = in.anyFloat();
  raster->scaleY = in.anyFloat();
  raster->nearZ = in.anyFloat();
  raster->farZ = in.anyFloat();
  raster->depthOrigin = in.anyFloat();
  raster->depthScale = in.anyFloat();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t setting = in.byte();
  const bool perspective = setting & 1;
  const bool clipping = setting & 2;
  const bool byHost = setting & 4;
  // Either kind of float in the positions and the matrix: any pattern, or
  // moderate values that reach the view volume often.
  const bool moderate = setting & 8;
  auto value = [&]() { return moderate ? in.moderateFloat(64) : in.anyFloat(); };

  Raster raster = {};
  raster.projection = perspective ? kProjectionPerspective : kProjectionParallel;
  const int32_t width = in.inRange(1, 2048);
  const int32_t height = in.inRange(1, 2048);
  if (byHost) {
    hostCamera(in, &raster, width, height);
  } else {
    anyCamera(in, &raster);
  }
  float matrix[16];
  for (float& m : matrix) m = value();
  VertexRecord vertices[kMostVertices] = {};
  const int count = 1 + in.byte() % kMostVertices;
  for (int k = 0; k < count; ++k) {
    vertices[k].modelX = value();
    vertices[k].modelY = value();
    vertices[k].modelZ = value();
    vertices[k].outcode = in.byte();
  }

  transformVertices(vertices, count, matrix, &raster,
                    clipping ? kTransformClip : kTransformProject);

  if (!byHost || !clipping) return 0;
  for (int k = 0; k < count; ++k) {
    const VertexRecord& v = vertices[k];
    if (v.outcode & kOutcodeClipBits) continue;
    // Rounding may carry a coordinate on the far edge a few units past it,
    // never into the next pixel.
    const int32_t column = v.x >> 16;
    const int32_t row = v.y >> 16;
    if (v.x < 0 || v.y < 0 || column > width || row > height) {
      std::fprintf(stderr,
                   "transformVertices: vertex %d is inside but lands at (0x%08X, 0x%08X), "
                   "outside the %d x %d raster\n",
                   k, static_cast<unsigned>(v.x), static_cast<unsigned>(v.y), width, height);
      std::abort();
    }
  }
  return 0;
}

// A fixed perspective-texturing workload for instruction counting under
// callgrind: COUNT times a 640 x 480 textured quad (two large triangles)
// through the primitive-table slot that reaches one perspective family, on
// the device and raster of render_scene.h under a perspective camera, inside
// measuredWorkload() alone (callgrind's --toggle-collect).
//
// Two views of the quad: "exact", depth 1 at the left edge and 4 at the
// right (a floor seen at a low angle, turned on its side: q falls by 4
// across every span, the exact path); "linear", depth 1 at the top and 4 at
// the bottom (q constant along every span, the linear path).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/render_scene.h"
#include "driver/codes.h"
#include "perspective/persp_triangle.h"
#include "perspective/span_engine.h"

namespace {

struct Family {
  const char* name;
  int slot;
  bool depth;
  uint8_t renderFlags;
};

// The operation and flags that reach each family's handler under a
// perspective camera.
const Family kFamilies[] = {
    {"PerspSpansUnlit", kSlotDrawTexturedFlat, false, kRenderPerspective},
    {"PerspSpansFlatLit", kSlotDrawTexturedFlat, false, kRenderPerspective | kRenderLit},
    {"PerspSpansUnlitDepth", kSlotDrawTexturedFlat, true, kRenderPerspective},
    {"PerspSpansFlatLitDepth", kSlotDrawTexturedFlat, true, kRenderPerspective | kRenderLit},
    {"PerspSpansSmoothLit", kSlotDrawTexturedSmooth, false, kRenderPerspective | kRenderLit},
    {"PerspSpansSmoothLitDepth", kSlotDrawTexturedSmooth, true, kRenderPerspective | kRenderLit},
    {"PerspSpansUnlitDithered", kSlotDrawTexturedFlat, false, kRenderPerspective | kRenderDithered},
    {"PerspSpansFlatLitDithered", kSlotDrawTexturedFlat, false,
     kRenderPerspective | kRenderLit | kRenderDithered},
    {"PerspSpansUnlitDitheredDepth", kSlotDrawTexturedFlat, true,
     kRenderPerspective | kRenderDithered},
    {"PerspSpansFlatLitDitheredDepth", kSlotDrawTexturedFlat, true,
     kRenderPerspective | kRenderLit | kRenderDithered},
    {"TexPerspUnlitScreenDoor", kSlotDrawTexturedFlatScreenDoor, false, kRenderPerspective},
    {"TexPerspUnlitScreenDoorDepth", kSlotDrawTexturedFlatScreenDoor, true, kRenderPerspective},
    {"TexPerspFlatLitScreenDoor", kSlotDrawTexturedFlatScreenDoor, false,
     kRenderPerspective | kRenderLit},
    {"TexPerspFlatLitScreenDoorDepth", kSlotDrawTexturedFlatScreenDoor, true,
     kRenderPerspective | kRenderLit},
    {"TexPerspSmoothLitScreenDoor", kSlotDrawTexturedSmoothScreenDoor, false,
     kRenderPerspective | kRenderLit},
    {"TexPerspSmoothLitScreenDoorDepth", kSlotDrawTexturedSmoothScreenDoor, true,
     kRenderPerspective | kRenderLit},
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: bench_persp_workload FAMILY VIEW COUNT\n\n"
               "Draws COUNT times a 640 x 480 perspective-textured quad through the\n"
               "primitive-table slot that reaches FAMILY, in VIEW: exact (depth 1 to 4\n"
               "from left to right) or linear (1 to 4 from top to bottom). Prints the\n"
               "pixels and quads of the workload and the spans taken on each path. Only\n"
               "measuredWorkload() does the work, for valgrind --tool=callgrind\n"
               "--toggle-collect=measuredWorkload*.\n\nFAMILY:");
  for (const Family& f : kFamilies) std::fprintf(out, " %s", f.name);
  std::fprintf(out, "\n");
}

// The quad as a host hands it: projected corners with their camera depths,
// the texture four times across and down.
struct Quad {
  std::vector<uint8_t> texels = std::vector<uint8_t>(render_scene::kTexels);
  TextureRecord texture{};
  MaterialRecord material{};
  VertexRecord corners[4] = {};
  PolygonStorage storage{4};
  PolygonRecord* polygon = storage.record();

  Quad(bool depthAcross, uint8_t renderFlags) {
    for (size_t k = 0; k < texels.size(); ++k) {
      texels[k] = static_cast<uint8_t>(1 + (k * 2654435761u >> 24) % 250);
    }
    texture.texels = texels.data();
    material.texture = &texture;
    material.renderFlags = renderFlags;
    material.opacity = 160;
    material.colour = 0x140;
    const int32_t xs[4] = {0, 0, render_scene::kWidth, render_scene::kWidth};
    const int32_t ys[4] = {0, render_scene::kHeight, render_scene::kHeight, 0};
    for (int k = 0; k < 4; ++k) {
      VertexRecord& v = corners[k];
      v = render_scene::vertex(xs[k], ys[k], 0x40000 + k * 0x50000, xs[k] == 0 ? 0 : 4 << 16,
                               ys[k] == 0 ? 0 : 4 << 16);
      const bool far = depthAcross ? xs[k] != 0 : ys[k] != 0;
      v.cameraDepth = far ? 4.0f : 1.0f;
      v.z = far ? 0x1000000u : 0x4000000u;
    }
    polygon->material = &material;
    polygon->light = 0x100000;
    polygon->vertexCount = 4;
    for (int k = 0; k < 4; ++k) polygonVertices(polygon)[k] = &corners[k];
  }
  // Depth forms: nearer every time, so that every pixel passes the test.
  void nearer(uint32_t step) {
    for (VertexRecord& v : corners) v.z += step;
  }
};

__attribute__((noinline)) void measuredWorkload(PrimitiveFn draw, Quad& quad, bool depth,
                                                long count) {
  for (long k = 0; k < count; ++k) {
    if (depth) quad.nearer(0x10);
    draw(quad.polygon, 0);
  }
}

// Spans per path, counted through the same setup with routines that only
// count.
long exactSpans = 0, linearSpans = 0;
void countExact(SpanParameterBlock*) { ++exactSpans; }
void countLinear(SpanParameterBlock*) { ++linearSpans; }
const SpanVariantTable kCounting = {{countExact, countExact, countExact, countExact, countExact,
                                     countExact, countExact, countExact, countLinear, countLinear}};
void countingFamily(SpanParameterBlock* block) {
  block->VariantTable = &kCounting;
  PerspRowLoop(block);
}

}  // namespace

int main(int argc, char** argv) {
  const int early = render_scene::workloadArguments(argc, argv, "bench_persp_workload", usage);
  if (early >= 0) return early;
  const Family* family = nullptr;
  for (const Family& f : kFamilies) {
    if (std::strcmp(argv[1], f.name) == 0) family = &f;
  }
  const std::string view = argv[2];
  char* end = nullptr;
  const long count = std::strtol(argv[3], &end, 10);
  if (!family || (view != "exact" && view != "linear") || *end != '\0' || count < 0 ||
      count > 1000000) {
    usage(stderr);
    return 2;
  }

  // The device's raster under a perspective camera (handlerMask 7).
  render_scene::Target target;
  if (!target.ok) {
    std::fprintf(stderr, "bench_persp_workload: the device did not open\n");
    return 1;
  }
  target.raster->raster.projection = kProjectionPerspective;
  DeviceRecord* device = target.host.device();
  device->renderBegin(&target.raster->raster, 0);
  const PrimitiveFn draw =
      (family->depth ? device->depthPrimitives : device->plainPrimitives)[family->slot];

  Quad quad(view == "exact", family->renderFlags);
  VertexRecord** corners = polygonVertices(quad.polygon);
  for (int k = 2; k >= 1; --k) {
    perspTriangle(quad.polygon, corners[0], corners[k], corners[k + 1], PerspExtras{},
                  countingFamily);
  }
  const long quadPixels = render_scene::kWidth * render_scene::kHeight;
  measuredWorkload(draw, quad, family->depth, count);
  std::printf("pixels %ld quads %ld spans-exact %ld spans-linear %ld\n", quadPixels * count, count,
              exactSpans, linearSpans);
  return 0;
}

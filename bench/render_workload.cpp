// A fixed drawing workload for instruction counting under callgrind: draws
// COUNT triangles of one size through one primitive-table slot of an opened
// device, as a host calls it, or transforms COUNT vertices, inside
// measuredWorkload() alone (callgrind's --toggle-collect).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/render_scene.h"
#include "render/transform.h"

namespace {

using render_scene::BenchTexture;
using render_scene::Routine;
using render_scene::Size;
using render_scene::Target;
using render_scene::Triangle;

// A run is prepared completely before measuredWorkload is entered, so opening the device, building
// the triangles and counting pixels stay out of the instruction count. main checks the arguments,
// sends Transform to transformRun, and otherwise resolves routine and size, opens the device and
// draws. An unknown routine or size, or a COUNT out of range, ends with status 2; a device that
// does not open ends with 1.
void usage(FILE* out) {
  std::fprintf(out,
               "usage: bench_render_workload ROUTINE SIZE COUNT\n\n"
               "Draws COUNT triangles through the primitive-table slot of ROUTINE on a\n"
               "device opened as a host opens it, cycling through the triangles of SIZE,\n"
               "or with ROUTINE Transform transforms COUNT vertices (perspective, with\n"
               "clipping; SIZE is ignored). Prints the pixels and triangles (or vertices)\n"
               "of the workload. Only measuredWorkload() does the work, for\n"
               "valgrind --tool=callgrind --toggle-collect=measuredWorkload*.\n\n"
               "ROUTINE:");
  int column = 9;
  for (const Routine& r : render_scene::kRoutines) {
    const int width = static_cast<int>(std::strlen(r.name)) + 1;
    // A name costs its length plus the leading space. At column 70 an eight-letter name would
    // reach 79, so it moves to a new line and leaves the column at 17.
    if (column + width > 78) {
      std::fprintf(out, "\n        ");
      column = 8;
    }
    std::fprintf(out, " %s", r.name);
    column += width;
  }
  std::fprintf(out,
               "\n         Transform\n"
               "SIZE:    large (halves of 640 x 480), medium (50 pixels), small (8 pixels)\n");
}

// Kept out of line so that callgrind finds a function of this name to toggle on; inlined into
// main, it would give the pattern nothing to match. The list must not be empty when count is above
// zero, because the index is taken modulo its size. Unlike a depth per pass, z rises with every
// triangle drawn.
__attribute__((noinline)) void measuredWorkload(PrimitiveFn operation, bool depth,
                                                std::vector<Triangle*>& triangles, long count) {
  uint32_t z = 1;
  for (long k = 0; k < count; ++k) {
    Triangle* t = triangles[static_cast<size_t>(k) % triangles.size()];
    if (depth) t->setDepth(z++);
    operation(t->polygon(), 0);
  }
}

__attribute__((noinline)) void measuredWorkload(std::vector<VertexRecord>& vertices,
                                                const float* matrix, Raster* raster) {
  transformVertices(vertices.data(), static_cast<int32_t>(vertices.size()), matrix, raster, 2);
}

int transformRun(long count) {
  std::vector<VertexRecord> vertices = render_scene::spreadVertices(static_cast<size_t>(count));
  Raster raster = render_scene::camera(1);
  measuredWorkload(vertices, render_scene::kViewMatrix, &raster);
  long inside = 0;
  // A vertex counts as inside when the low six outcode bits are clear; higher bits are ignored, so
  // 0x40 counts and 0x01 does not.
  for (const VertexRecord& v : vertices) inside += (v.outcode & 0x3F) == 0;
  std::printf("vertices %ld inside %ld\n", count, inside);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int early = render_scene::workloadArguments(argc, argv, "bench_render_workload", usage);
  if (early >= 0) return early;
  const std::string routineName = argv[1];
  const std::string sizeName = argv[2];
  char* end = nullptr;
  const long count = std::strtol(argv[3], &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
  // refused. A number too large for long comes back as LONG_MAX and fails the upper limit.
  if (*end != '\0' || count < 0 || count > 100000000) {
    std::fprintf(stderr, "bench_render_workload: COUNT must be 0 to 100000000\n");
    return 2;
  }
  // Taken before the size is looked at and before a device is opened, as the transform needs
  // neither.
  if (routineName == "Transform") return transformRun(count);

  const Routine* routine = nullptr;
  for (const Routine& r : render_scene::kRoutines) {
    if (routineName == r.name) routine = &r;
  }
  Size size;
  if (sizeName == "large") {
    size = Size::Large;
  } else if (sizeName == "medium") {
    size = Size::Medium;
  } else if (sizeName == "small") {
    size = Size::Small;
  } else {
    // Clearing routine lets the one test below catch a bad size as well as a bad routine, and size
    // is never read unset.
    routine = nullptr;
  }
  if (!routine) {
    usage(stderr);
    return 2;
  }
  Target target;
  if (!target.ok) {
    std::fprintf(stderr, "bench_render_workload: the device did not open\n");
    return 1;
  }
  BenchTexture texture;
  std::vector<Triangle*> triangles;
  render_scene::makeTriangles(size, &texture.record, &triangles);
  std::vector<long> pixels;
  for (Triangle* t : triangles) {
    pixels.push_back(render_scene::coveredPixels(target, *t));
    t->prepare(*routine);
  }
  long total = 0;
  // Uses the same modulo order as measuredWorkload, so the total matches what is drawn: pixels of
  // 50 and 40 with COUNT 3 give 50 + 40 + 50 = 140.
  for (long k = 0; k < count; ++k) total += pixels[static_cast<size_t>(k) % pixels.size()];
  measuredWorkload(target.operation(*routine), routine->depth, triangles, count);
  std::printf("pixels %ld triangles %ld\n", total, count);
  for (Triangle* t : triangles) delete t;
  return 0;
}

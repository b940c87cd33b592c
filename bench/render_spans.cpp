// Throughput of the polygon operations through the primitive-table slots of
// an opened device (untextured and linearly textured, triangle setup and
// span routines), and of transformVertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/render_scene.h"
#include "render/transform.h"

namespace {

using render_scene::BenchTexture;
using render_scene::Routine;
using render_scene::Size;
using render_scene::Target;
using render_scene::Triangle;

// Times polygon drawing through the device's primitive tables and vertex transformation on its
// own. registerAll crosses 24 routines with three triangle sizes, giving 72 drawing cases, and
// adds three transform cases. A drawing case counts the pixels its triangles cover before timing,
// then calls the table's function directly in the loop and turns iterations into pixel and
// triangle rates. The count must precede prepare(), which switches the material to the routine
// under test. The triangles are owned through raw pointers and deleted at the end.
void BM_Draw(benchmark::State& state, const Routine* routine, Size size) {
  Target target;
  if (!target.ok) {
    state.SkipWithError("the device did not open");
    return;
  }
  // The triangles' materials point at this record, so it has to outlive them.
  BenchTexture texture;
  std::vector<Triangle*> triangles;
  render_scene::makeTriangles(size, &texture.record, &triangles);
  int64_t pixels = 0;
  for (Triangle* t : triangles) {
    pixels += render_scene::coveredPixels(target, *t);
    t->prepare(*routine);
  }
  const PrimitiveFn operation = target.operation(*routine);
  uint32_t z = 1;
  for (auto _ : state) {
    for (Triangle* t : triangles) {
      if (routine->depth) t->setDepth(z);
      operation(t->polygon(), 0);
    }
    // Raised once per pass, after all triangles, so the next pass is nearer and passes the depth
    // test again. The two Large halves share one depth.
    ++z;
    benchmark::ClobberMemory();
  }
  const double count = static_cast<double>(state.iterations());
  // As a rate, the total is divided by elapsed time: 1000 passes over 50 pixels in one second
  // report 50,000 pixels/s.
  state.counters["pixels/s"] =
      benchmark::Counter(count * static_cast<double>(pixels), benchmark::Counter::kIsRate);
  state.counters["triangles/s"] = benchmark::Counter(count * static_cast<double>(triangles.size()),
                                                     benchmark::Counter::kIsRate);
  for (Triangle* t : triangles) delete t;
}

// 1024 vertices spread over the view volume, projected with clipping.
void BM_TransformVertices(benchmark::State& state, int32_t projection, int32_t mode) {
  std::vector<VertexRecord> vertices = render_scene::spreadVertices(1024);
  Raster raster = render_scene::camera(projection);
  for (auto _ : state) {
    transformVertices(vertices.data(), static_cast<int32_t>(vertices.size()),
                      render_scene::kViewMatrix, &raster, mode);
    benchmark::ClobberMemory();
  }
  state.counters["vertices/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(vertices.size()),
      benchmark::Counter::kIsRate);
}

void registerAll() {
  const struct {
    const char* name;
    Size size;
  } sizes[] = {{"Large", Size::Large}, {"Medium50", Size::Medium}, {"Small8", Size::Small}};
  for (const Routine& routine : render_scene::kRoutines) {
    for (const auto& size : sizes) {
      const std::string name = std::string("Draw") + routine.name + "/" + size.name;
      // The benchmark runs after this function returns. The routine pointer stays valid because it
      // refers to the namespace-level kRoutines; the local table's size is passed by value.
      benchmark::RegisterBenchmark(name.c_str(), BM_Draw, &routine, size.size);
    }
  }
  // The two trailing numbers are projection and mode; the third case differs from the first only
  // in mode, 0 in place of 2.
  benchmark::RegisterBenchmark("TransformVertices/PerspectiveClip", BM_TransformVertices, 1, 2);
  benchmark::RegisterBenchmark("TransformVertices/ParallelClip", BM_TransformVertices, 2, 2);
  benchmark::RegisterBenchmark("TransformVertices/PerspectiveNoClip", BM_TransformVertices, 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(argc, argv, R"(usage: bench_render_spans [benchmark options]

Times the polygon operations through the primitive-table slots of an
opened device: the eight untextured forms and the sixteen linear texture
handlers (triangle setup and span routines), on a %d x %d raster over
three triangle sizes: the two halves of the raster (Large), a 50-pixel
and an 8-pixel triangle, reporting pixels/s and triangles/s; and
transformVertices over 1024 vertices (vertices/s).
Google Benchmark's own options follow.

)",
                              render_scene::kWidth, render_scene::kHeight))
    return 0;
  // Registration has to happen before runBenchmarks, or there would be no cases to run.
  registerAll();
  return bench_main::runBenchmarks(argc, argv);
}

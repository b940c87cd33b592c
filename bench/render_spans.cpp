// Throughput of the untextured fan rasterisers (setup and span routines) and
// of transformVertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/render_scene.h"
#include "render/transform.h"

namespace {

using render_scene::Routine;
using render_scene::Size;
using render_scene::Target;
using render_scene::Triangle;

void BM_Rasterise(benchmark::State& state, const Routine* routine, Size size) {
  Target target;
  std::vector<Triangle*> triangles;
  render_scene::makeTriangles(size, &triangles);
  int64_t pixels = 0;
  for (Triangle* t : triangles) pixels += render_scene::coveredPixels(target, *t);
  uint32_t z = 1;
  for (auto _ : state) {
    for (Triangle* t : triangles) {
      if (routine->depth) t->setDepth(z);
      t->draw(routine->rasterise);
    }
    ++z;
    benchmark::ClobberMemory();
  }
  const double count = static_cast<double>(state.iterations());
  state.counters["pixels/s"] =
      benchmark::Counter(count * static_cast<double>(pixels), benchmark::Counter::kIsRate);
  state.counters["triangles/s"] = benchmark::Counter(
      count * static_cast<double>(triangles.size()), benchmark::Counter::kIsRate);
  for (Triangle* t : triangles) delete t;
}

// 1024 vertices spread over the view volume, projected with clipping.
void BM_TransformVertices(benchmark::State& state, int32_t projection, int32_t mode) {
  std::vector<VertexRecord> vertices(1024);
  for (size_t k = 0; k < vertices.size(); ++k) {
    vertices[k].modelX = static_cast<float>(k % 37) * 0.1f;
    vertices[k].modelY = static_cast<float>(k % 23) * 0.15f;
    vertices[k].modelZ = 1.5f + static_cast<float>(k % 11);
  }
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.2f, 0.1f, 0, 1};
  Raster raster{};
  raster.projection = projection;
  raster.scaleX = 65536.0f * 640;
  raster.scaleY = 65536.0f * 480;
  raster.nearZ = 1.0f;
  raster.farZ = 100.0f;
  raster.depthOrigin = 100.0f;
  raster.depthScale = 1000.0f;
  for (auto _ : state) {
    transformVertices(vertices.data(), static_cast<int32_t>(vertices.size()), matrix, &raster,
                      mode);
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
      const std::string name = std::string("Rasterise") + routine.name + "/" + size.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Rasterise, &routine, size.size);
    }
  }
  benchmark::RegisterBenchmark("TransformVertices/PerspectiveClip", BM_TransformVertices, 1, 2);
  benchmark::RegisterBenchmark("TransformVertices/ParallelClip", BM_TransformVertices, 2, 2);
  benchmark::RegisterBenchmark("TransformVertices/PerspectiveNoClip", BM_TransformVertices, 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "usage: bench_render_spans [benchmark options]\n\n"
          "Times the eight untextured rasterisers (triangle setup and span routines)\n"
          "on a %d x %d raster over three triangle sizes: the two halves of the\n"
          "raster (Large), a 50-pixel and an 8-pixel triangle, reporting pixels/s and\n"
          "triangles/s; and transformVertices over 1024 vertices (vertices/s).\n"
          "Google Benchmark's own options follow.\n\n",
          render_scene::kWidth, render_scene::kHeight);
      break;
    }
  }
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

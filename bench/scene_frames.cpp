// Frames per second of the built-in scene at 640 x 480, rendered by our host
// library through the driver's slots; and the host's own share of a frame
// (everything but the driver's calls, with transformVertices counted as the
// driver's), measured in the same run by rendering with the drawing calls
// left out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/scene_rig.h"

namespace {

std::string driver;

void BM_BuiltinScene(benchmark::State& state, scene_rig::Part part) {
  scene_rig::Rig rig;
  std::string error;
  if (!rig.open(driver, part, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  rig.frame->resetCounts();
  for (auto _ : state) rig.render();
  const double frames = static_cast<double>(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["pixels/s"] = benchmark::Counter(frames * scene_rig::kWidth * scene_rig::kHeight,
                                                  benchmark::Counter::kIsRate);
  state.counters["triangles/s"] = benchmark::Counter(
      static_cast<double>(rig.frame->counts().triangles), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_BuiltinScene, whole, scene_rig::Part::Whole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuiltinScene, untextured, scene_rig::Part::Untextured)
    ->Unit(benchmark::kMillisecond);

// The host's share: frames with drawing (F), frames without the fill,
// clear, drawing and show calls (H), and the time inside transformVertices
// in the latter (T); the host's own work is H - T.
int hostShare() {
  constexpr int kFrames = 300;
  constexpr double kLimit = 0.25;
  scene_rig::Rig rig;
  std::string error;
  if (!rig.open(driver, scene_rig::Part::Whole, &error)) {
    std::fprintf(stderr, "bench_scene_frames: %s\n", error.c_str());
    return 1;
  }
  rig.time(scene_rig::kOrbitFrames);  // warm up: one orbit
  const double full = rig.time(kFrames);
  rig.frame->setDrawing(false);
  rig.frame->resetTransformTime();
  const double hostOnly = rig.time(kFrames);
  const double transform = rig.frame->transformSeconds();
  const double share = (hostOnly - transform) / full;
  std::printf(
      "built-in scene, 640 x 480: %.1f frames/s; per frame %.3f ms, of which the host's own "
      "work %.3f ms (%.1f%%, target under %.0f%%) and transformVertices %.3f ms\n",
      kFrames / full, 1e3 * full / kFrames, 1e3 * (hostOnly - transform) / kFrames, 100 * share,
      100 * kLimit, 1e3 * transform / kFrames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(argc, argv, R"(usage: bench_scene_frames [benchmark options]
Frames per second of the built-in scene at 640 x 480 (whole, and its untextured
objects alone) through the driver beside this program, then the host's own share
of a frame.

)"))
    return 0;
  driver = scene_rig::driverPath(argv[0]);
  const int status = bench_main::runBenchmarks(argc, argv);
  if (status != 0) return status;
  return hostShare();
}

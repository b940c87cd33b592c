// Fill and depth clear of a full 640 x 480 raster, each next to memset of
// the same bytes, so that their throughput can be compared in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/bench_main.h"
#include "driver/heap.h"
#include "driver/records.h"
#include "driver/state.h"
#include "raster/raster_ops.h"
#include "raster/zbuffer.h"

namespace {

// Pairs the driver's fill and depth clear with memset over equally large buffers, each in its own
// Google Benchmark case. A Target local to the case resets the global driverState, creates the
// raster and starts rendering into it, and its destructor releases the storage and resets the
// state again. Since driverState is shared, only one Target may be alive at a time. A case checks
// ready() before it touches the raster.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// A memory-DIB raster of kWidth x kHeight made the current target; the
// ZBuffer covers it.
struct Target {
  // raster.image points at the neighbouring member, so a Target must stay where it was
  // constructed.
  Raster raster{};
  Image image{};
  Target() {
    driverState = DriverState();
    raster.image = &image;
    raster.width = kWidth;
    raster.height = kHeight;
    raster.needsStorage = 1;
    raster.colourIndex = 0x42;
    if (rasterCreateMemoryDib(&raster, kWidth, kHeight) != 1) {
      std::fprintf(stderr, "raster_fill: the raster cannot be created\n");
      return;
    }
    // Has to follow the reset above, which would wipe it, and is in place before deviceRenderBegin
    // runs.
    driverState.previousRenderBegin = rendererRenderBegin;
    deviceRenderBegin(&raster, 0);
  }
  ~Target() {
    rasterDestroyMemoryDib(&raster);
    // Comes before the state reset, which would drop the zBuffer pointer held in driverState.
    freeZBuffer();
    driverState = DriverState();
  }
  bool ready() const { return raster.rowTable != nullptr; }
};

void BM_FillRect(benchmark::State& state) {
  Target target;
  if (!target.ready()) return state.SkipWithError("no raster");
  PixelRect rect = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    fillRect(&target.raster, &rect);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// Rows that do not touch: one run per row, as for any partial-width fill.
void BM_FillRectInset(benchmark::State& state) {
  Target target;
  if (!target.ready()) return state.SkipWithError("no raster");
  // Starts at column 2 and is 636 wide, leaving two pixels open at either edge, so the end of one
  // row never meets the start of the next.
  PixelRect rect = {2, 0, kWidth - 4, kHeight};
  for (auto _ : state) {
    fillRect(&target.raster, &rect);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth - 4} * kHeight);
}

void BM_FillMemset(benchmark::State& state) {
  Target target;
  if (!target.ready()) return state.SkipWithError("no raster");
  uint8_t* bits = target.image.backing->bits;
  for (auto _ : state) {
    // The same value as the raster's colourIndex and the same 307,200 bytes as BM_FillRect,
    // written as one block.
    std::memset(bits, 0x42, size_t{kWidth} * kHeight);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_ClearDepthRect(benchmark::State& state) {
  Target target;
  if (!target.ready()) return state.SkipWithError("no raster");
  PixelRect rect = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    clearDepthRect(&rect);
    benchmark::ClobberMemory();
  }
  // Depth entries take 4 bytes, so one pass counts 1,228,800 bytes, four times the colour fill.
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}

void BM_ClearMemset(benchmark::State& state) {
  Target target;
  if (!target.ready()) return state.SkipWithError("no raster");
  uint32_t* zBuffer = driverState.zBuffer;
  for (auto _ : state) {
    std::memset(zBuffer, 0, size_t{kWidth} * kHeight * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}

BENCHMARK(BM_FillRect);
BENCHMARK(BM_FillRectInset);
BENCHMARK(BM_FillMemset);
BENCHMARK(BM_ClearDepthRect);
BENCHMARK(BM_ClearMemset);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(argc, argv, R"(usage: bench_raster_fill [benchmark options]

Times fillRect (8 bits per pixel) and clearDepthRect over a full %d x %d
raster, each beside memset of the same bytes; compare the bytes_per_second
of each pair. BM_FillRectInset fills a rectangle 4 pixels narrower, one
run per row. Google Benchmark's own options follow.

)",
                              kWidth, kHeight))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

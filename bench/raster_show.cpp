// Times rasterShow of a 640 x 480 raster into a simulated window, in each
// output mode, against the platform's own blit of the same bitmap.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_main.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

// Runs one shared timing loop, runShow, over two copy functions: the driver's rasterShow and the
// bare platform call for the same output mode. runShow opens the device in the requested mode,
// creates raster and window, and hands them to the function it was given. The mode comes from the
// benchmark argument, 1 to 3, and selects the entry in kModes. Both cases therefore share setup
// and loop overhead, and their times can be compared mode by mode.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct ShowSetup {
  const char* device;
  OpenOption option;
};

// Mode 1: forced memory DIB; mode 2: DIB section; mode 3: the WinG device.
const ShowSetup kModes[] = {
    {"MSWindows", {1000, 0}}, {"MSWindows", {1, 0}}, {"MSWindowsWinG", {1, 0}}};

template <class ShowFn>
void runShow(benchmark::State& state, int mode, ShowFn show) {
  winsimReset();
  TestHost host;
  host.setOptions({kModes[mode - 1].option});
  // Opening may succeed in a different mode from the one asked for; without the second test the
  // figures would be filed under the wrong mode.
  if (host.attachAndOpen(kModes[mode - 1].device) != 1 || driverState.outputMode != mode) {
    state.SkipWithError("the device did not open in that mode");
    return;
  }
  HostRaster* raster = host.createRaster(kWidth, kHeight);
  HWND window = winsimCreateWindow(kWidth, kHeight);
  HDC dc = GetDC(window);
  if (!raster || !dc) {
    state.SkipWithError("no raster or window");
    return;
  }
  PixelRect rect = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    benchmark::DoNotOptimize(show(host, raster, &rect, dc));
    // Cleared inside the timed loop, so both benchmarks carry the same extra cost per pass.
    winsimClearCallLog();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
  ReleaseDC(window, dc);
  winsimDestroyWindow(window);
}

void BM_RasterShow(benchmark::State& state) {
  runShow(state, static_cast<int>(state.range(0)),
          [](TestHost& host, HostRaster* raster, PixelRect* rect, HDC dc) {
            return host.device()->rasterShow(&raster->raster, rect, dc);
          });
}

// The same copy made directly with the platform call the mode uses.
void BM_PlatformBlit(benchmark::State& state) {
  runShow(
      state, static_cast<int>(state.range(0)),
      [](TestHost&, HostRaster* raster, PixelRect* rect, HDC dc) {
        const RasterBacking* backing = raster->image.backing;
        switch (driverState.outputMode) {
          case 1:
            return SetDIBitsToDevice(dc, 0, 0, rect->width, rect->height, 0, 0, 0, kHeight,
                                     backing->bits, backing->bitmapInfo,
                                     driverState.paletteDevice ? DIB_PAL_COLORS : DIB_RGB_COLORS);
          case 2:
            return BitBlt(dc, 0, 0, rect->width, rect->height, backing->dc, 0, 0, SRCCOPY);
          default:
            return driverState.wing.bitBlt(dc, 0, 0, rect->width, rect->height, backing->dc, 0, 0);
        }
      });
}

// DenseRange includes both ends, giving mode:1, mode:2 and mode:3.
BENCHMARK(BM_RasterShow)->ArgName("mode")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlatformBlit)->ArgName("mode")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(
          argc, argv,
          R"(bench_raster_show: times rasterShow of a 640 x 480 raster into a simulated window in
output modes 1 to 3 (BM_RasterShow/mode:N) beside the platform's own blit of the same
bitmap (BM_PlatformBlit/mode:N). Target: within 2x of the platform's blit.

)"))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

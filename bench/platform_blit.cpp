// The simulated machine's cost of showing a frame: a 640 x 480 8-bit BitBlt
// from a DIB section into a 640 x 480 window, beside a memcpy of the same
// 640 x 480 x 4 bytes the window surface receives. Prints the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_main.h"
#include "platform/win32.h"
#include "platform/winsim.h"

namespace {

// Times a palette-mapped blit and a plain memcpy as two Google Benchmark cases, then measures both
// again with a best-of timer and prints their ratio. Scene resets the simulator, builds window,
// palette and DIB section in its constructor and undoes them in its destructor, so the setup stays
// outside the timed loops. The blit loops also empty the simulator's call log at intervals.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr size_t kSurfaceBytes = size_t{kWidth} * kHeight * 4;
constexpr int kClearEvery = 256;

// A DIB section in a memory DC and a window, set up once per measurement.
struct Scene {
  HWND window = nullptr;
  HDC windowDc = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  HPALETTE palette = nullptr;

  Scene() {
    winsimReset();
    window = winsimCreateWindow(kWidth, kHeight);
    windowDc = GetDC(window);
    // LOGPALETTE already contains one PALETTEENTRY, so 255 more give room for 256.
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    LOGPALETTE* logPalette = reinterpret_cast<LOGPALETTE*>(storage.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      // The blue byte wraps: i = 100 gives 300, stored as 44.
      logPalette->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                                static_cast<BYTE>(i * 3), PC_NOCOLLAPSE};
    }
    palette = CreatePalette(logPalette);
    memory = CreateCompatibleDC(windowDc);
    // DIB_PAL_COLORS below refers to the palette selected into this DC, so the selection has to
    // come before CreateDIBSection.
    SelectPalette(memory, palette, TRUE);
    RealizePalette(memory);
    SelectPalette(windowDc, palette, FALSE);
    RealizePalette(windowDc);
    // With DIB_PAL_COLORS the colour table holds 16-bit palette indices, not RGBQUADs, hence 256
    // WORDs after the header.
    std::vector<unsigned char> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = kWidth;
    info->bmiHeader.biHeight = kHeight;  // bottom-up, as the driver's rasters
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biClrUsed = 256;
    WORD* indices = reinterpret_cast<WORD*>(header.data() + sizeof(BITMAPINFOHEADER));
    // An identity table: pixel value n means entry n of the logical palette.
    for (int i = 0; i < 256; ++i) indices[i] = static_cast<WORD>(i);
    void* bits = nullptr;
    bitmap = CreateDIBSection(memory, info, DIB_PAL_COLORS, &bits, nullptr, 0);
    previous = SelectObject(memory, bitmap);
    BYTE* pixels = static_cast<BYTE*>(bits);
    // One flat loop covers the bitmap because 640-byte rows are already DWORD-aligned and carry no
    // padding. Pixel 640, the first of the second row, gets 4480 + 1 = 4481, stored as 129.
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<BYTE>(i * 7 + i / kWidth);
  }
  ~Scene() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first. The palette is deleted after both DCs that used it are gone.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    DeleteObject(palette);
    winsimDestroyWindow(window);
    winsimReset();
  }
  BOOL blit() { return BitBlt(windowDc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY); }
};

void BM_BitBlt8BitDibToWindow(benchmark::State& state) {
  Scene scene;
  // An untimed trial blit; results inside the loop are not checked.
  if (!scene.blit()) {
    state.SkipWithError("BitBlt failed");
    return;
  }
  int count = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.blit());
    if (++count % kClearEvery == 0) winsimClearCallLog();
  }
  // Counts the 4-byte surface pixels, not the 8-bit source, so bytes per second compare directly
  // with BM_MemcpySurface.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kSurfaceBytes));
}
BENCHMARK(BM_BitBlt8BitDibToWindow)->Unit(benchmark::kMicrosecond);

void BM_MemcpySurface(benchmark::State& state) {
  std::vector<unsigned char> source(kSurfaceBytes, 1);
  std::vector<unsigned char> dest(kSurfaceBytes, 0);
  for (auto _ : state) {
    std::memcpy(dest.data(), source.data(), kSurfaceBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kSurfaceBytes));
}
BENCHMARK(BM_MemcpySurface)->Unit(benchmark::kMicrosecond);

// Best time of `rounds` runs of fn, in seconds.
template <class F>
double bestOf(int rounds, F fn) {
  // The minimum discards rounds slowed by interruptions; with zero rounds this start value is
  // returned.
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    fn();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void printRatio() {
  Scene scene;
  std::vector<unsigned char> source(kSurfaceBytes, 1);
  std::vector<unsigned char> dest(kSurfaceBytes, 0);
  int count = 0;
  double blit = bestOf(300, [&] {
    benchmark::DoNotOptimize(scene.blit());
    // Falls in round 256 of 300, so the minimum is not tied to a round that pays for clearing.
    if (++count % kClearEvery == 0) winsimClearCallLog();
  });
  double copy = bestOf(300, [&] {
    std::memcpy(dest.data(), source.data(), kSurfaceBytes);
    benchmark::ClobberMemory();
  });
  std::printf("blit %.1f us, memcpy %.1f us, blit / memcpy = %.2f (target: within 3)\n", blit * 1e6,
              copy * 1e6, blit / copy);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(argc, argv, R"(usage: %s [Google Benchmark options]
Times a 640 x 480 8-bit BitBlt from a DIB section into a simulated window
against a memcpy of 640 x 480 x 4 bytes, then prints the best-of-300 ratio.

)",
                              argv[0]))
    return 0;
  // A failed benchmark run exits with 1 before any ratio is printed.
  if (bench_main::runBenchmarks(argc, argv) != 0) return 1;
  printRatio();
  return 0;
}

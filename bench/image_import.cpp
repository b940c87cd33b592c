// Importing images as a host does, through an opened device's slots: a
// photo-like 1024 x 1024 image quantised to the palette with error
// diffusion, and a 1024 x 1024 24-bit bitmap read and resampled to a
// texture, each next to its yardstick in the same run.
//
// Yardsticks: BM_QuantiseBruteForce runs the same conversion with the
// matcher slot answering by a linear search over the matchable entries
// (decoded as the matcher decodes them); BM_CopyBytes copies the bitmap's
// bytes once with memcpy.
#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_main.h"
#include "colour/match.h"
#include "driver/state.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

constexpr int32_t kSide = 1024;
constexpr int64_t kPixels = int64_t{kSide} * kSide;

// Smooth gradients and shapes with fine noise, as a photograph has.
std::vector<uint8_t> photoLikePixels() {
  std::vector<uint8_t> rgb(3 * kPixels);
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> noise(-6, 6);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      const double u = x / double(kSide), v = y / double(kSide);
      const double sky = 0.5 + 0.5 * std::sin(6.0 * u + 2.0 * v);
      const double hill = v > 0.6 + 0.1 * std::sin(9.0 * u) ? 1.0 : 0.0;
      const double c[3] = {40 + 170 * sky * (1 - hill) + 60 * hill * u, 80 + 120 * v + 50 * hill,
                           200 * (1 - v) * (1 - hill) + 30 * std::cos(20 * u * v)};
      for (int k = 0; k < 3; ++k) {
        const int value = static_cast<int>(c[k]) + noise(random);
        rgb[3 * (y * kSide + x) + k] = static_cast<uint8_t>(value < 0     ? 0
                                                            : value > 255 ? 255
                                                                          : value);
      }
    }
  }
  return rgb;
}

const std::vector<uint8_t>& photo() {
  static const std::vector<uint8_t> pixels = photoLikePixels();
  return pixels;
}

// A host with the device open on the simulated 8-bit palette display.
std::unique_ptr<TestHost> openHost() {
  winsimReset();
  auto host = std::make_unique<TestHost>();
  if (host->attachAndOpen() != 1) return nullptr;
  return host;
}

// Nearest matchable entry by a linear search, decoding each candidate as
// the matcher does.
int32_t bruteForceMatch(const uint8_t* rgb) {
  int32_t best = -1;
  int32_t bestDistance = INT32_MAX;
  for (int32_t i = 0; i < 256; ++i) {
    if (!(driverState.MatchableEntries[i / 32] >> (i % 32) & 1u)) continue;
    const DecodedColour c = decodedPaletteColour(static_cast<uint8_t>(i));
    const int32_t r = rgb[0] - c.red, g = rgb[1] - c.green, b = rgb[2] - c.blue;
    const int32_t d = r * r + g * g + b * b;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void quantise(benchmark::State& state, bool bruteForce) {
  std::unique_ptr<TestHost> host = openHost();
  if (!host) {
    state.SkipWithError("the device did not open");
    return;
  }
  DeviceRecord* device = host->device();
  if (bruteForce) device->matchColour = bruteForceMatch;
  Image source = {};
  source.pixels = const_cast<uint8_t*>(photo().data());
  source.imageWidth = kSide;
  source.imageHeight = kSide;
  source.imageDepth = 24;
  source.stride = 3 * kSide;
  for (auto _ : state) {
    Image destination = {};
    if (!device->convertImage(&source, &destination, 1)) {
      state.SkipWithError("convertImage failed");
      break;
    }
    benchmark::DoNotOptimize(destination.pixels[kPixels / 2]);
    device->releaseBlock(reinterpret_cast<void**>(&destination.pixels));
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_QuantiseDiffused(benchmark::State& state) { quantise(state, false); }
BENCHMARK(BM_QuantiseDiffused)->Unit(benchmark::kMillisecond);

void BM_QuantiseBruteForce(benchmark::State& state) { quantise(state, true); }
BENCHMARK(BM_QuantiseBruteForce)->Unit(benchmark::kMillisecond);

void BM_ReadBitmapResampled(benchmark::State& state) {
  std::unique_ptr<TestHost> host = openHost();
  if (!host) {
    state.SkipWithError("the device did not open");
    return;
  }
  // A device bitmap holds 24-bit pixels blue first, rows top first.
  std::vector<uint8_t> bgr(photo());
  for (int64_t i = 0; i < kPixels; ++i) std::swap(bgr[3 * i], bgr[3 * i + 2]);
  HBITMAP bitmap = CreateBitmap(kSide, kSide, 1, 24, bgr.data());
  HDC dc = CreateCompatibleDC(nullptr);
  BitmapSource source = {dc, bitmap};
  uint8_t palette[256 * 3] = {};
  DeviceRecord* device = host->device();
  for (auto _ : state) {
    Image image = {};
    image.palette = palette;
    if (device->readBitmap(&source, 1, &image) != (kSide << 16 | kSide)) {
      state.SkipWithError("readBitmap failed");
      break;
    }
    benchmark::DoNotOptimize(image.pixels[100]);
    device->releaseBlock(reinterpret_cast<void**>(&image.pixels));
    winsimClearCallLog();
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_ReadBitmapResampled)->Unit(benchmark::kMillisecond);

void BM_CopyBytes(benchmark::State& state) {
  const std::vector<uint8_t>& from = photo();
  std::vector<uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(
          argc, argv, R"(bench_image_import: images imported through an opened device's slots.
  BM_QuantiseDiffused     convertImage at depth 8 with error diffusion of a
                          photo-like 1024 x 1024 24-bit image
  BM_QuantiseBruteForce   the same with a linear nearest-colour search in the
                          matcher slot (the yardstick)
  BM_ReadBitmapResampled  readBitmap of a 1024 x 1024 24-bit bitmap resampled
                          to a 128 x 128 texture
  BM_CopyBytes            memcpy of the same 3 MB (the yardstick)
items_per_second counts pixels (M/s: Mpixels per second). Google Benchmark options follow:

)"))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

// Nearest-colour matching on the default palette: the MatchTree against a
// linear search over the same candidates, and the cost of prepareMatching.
// The yardstick for matchColour is BM_BruteForce, which reads every
// candidate as the matcher does; BM_BruteForcePredecoded is the same search
// over colours decoded beforehand, for comparison.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/bench_main.h"
#include "colour/gamma.h"
#include "colour/match.h"
#include "colour/palette.h"
#include "driver/state.h"

namespace {

constexpr int kQueries = 1000000;

struct Candidate {
  int32_t index;
  int32_t red, green, blue;
};

// The default palette at the given gamma, with the matcher prepared.
void setUpDefaultPalette(float gamma) {
  driverState.paletteDevice = 0;  // no system palette to read
  setGamma(gamma);
  capturePalette();
  prepareMatching();
}

const std::vector<uint8_t>& randomQueries() {
  static const std::vector<uint8_t> queries = [] {
    std::vector<uint8_t> q(3 * kQueries);
    std::mt19937 random(12345);
    for (uint8_t& byte : q) byte = static_cast<uint8_t>(random());
    return q;
  }();
  return queries;
}

// The candidate list of the root leaf: every matchable entry, duplicates
// removed, as prepareMatching leaves it.
std::vector<uint8_t> rootList() {
  const MatchLeaf* root = reinterpret_cast<const MatchLeaf*>(driverState.matchTree);
  const uint8_t* list = leafCandidates(root);
  return std::vector<uint8_t>(list, list + root->head.count);
}

// The same candidates, decoded.
std::vector<Candidate> rootCandidates() {
  std::vector<Candidate> all;
  for (uint8_t index : rootList()) {
    const DecodedColour c = decodedPaletteColour(index);
    all.push_back({index, c.red, c.green, c.blue});
  }
  return all;
}

int32_t bruteForcePredecoded(const std::vector<Candidate>& candidates, const uint8_t* q) {
  int32_t best = -1;
  int32_t bestDistance = INT32_MAX;
  for (const Candidate& c : candidates) {
    const int32_t r = q[0] - c.red, g = q[1] - c.green, b = q[2] - c.blue;
    const int32_t d = r * r + g * g + b * b;
    if (d < bestDistance) {
      bestDistance = d;
      best = c.index;
    }
  }
  return best;
}

// Each iteration starts from a fresh single leaf, so the tree's growth is
// part of the measured time.
void BM_MatchColour(benchmark::State& state) {
  setUpDefaultPalette(static_cast<float>(state.range(0)) / 10.0f);
  const uint8_t* q = randomQueries().data();
  for (auto _ : state) {
    prepareMatching();
    int32_t sum = 0;
    for (int i = 0; i < kQueries; ++i) sum += matchColour(q + 3 * i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  releaseMatchTree();
}
BENCHMARK(BM_MatchColour)->Arg(10)->Arg(22)->Unit(benchmark::kMillisecond);

// The same queries on a tree already grown by them.
void BM_MatchColourGrown(benchmark::State& state) {
  setUpDefaultPalette(static_cast<float>(state.range(0)) / 10.0f);
  const uint8_t* q = randomQueries().data();
  for (int i = 0; i < kQueries; ++i) matchColour(q + 3 * i);
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kQueries; ++i) sum += matchColour(q + 3 * i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  releaseMatchTree();
}
BENCHMARK(BM_MatchColourGrown)->Arg(10)->Arg(22)->Unit(benchmark::kMillisecond);

void BM_BruteForcePredecoded(benchmark::State& state) {
  setUpDefaultPalette(static_cast<float>(state.range(0)) / 10.0f);
  const std::vector<Candidate> candidates = rootCandidates();
  const uint8_t* q = randomQueries().data();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kQueries; ++i) sum += bruteForcePredecoded(candidates, q + 3 * i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  state.counters["candidates"] = static_cast<double>(candidates.size());
  releaseMatchTree();
}
BENCHMARK(BM_BruteForcePredecoded)->Arg(10)->Arg(22)->Unit(benchmark::kMillisecond);

// The linear search reading each candidate's colour as the matcher does,
// through the palette arrays and GammaDecodeTable.
void BM_BruteForce(benchmark::State& state) {
  setUpDefaultPalette(static_cast<float>(state.range(0)) / 10.0f);
  const std::vector<uint8_t> list = rootList();
  const uint8_t* q = randomQueries().data();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kQueries; ++i) {
      const uint8_t* p = q + 3 * i;
      int32_t best = -1;
      int32_t bestDistance = INT32_MAX;
      for (uint8_t index : list) {
        const DecodedColour c = decodedPaletteColour(index);
        const int32_t r = p[0] - c.red, g = p[1] - c.green, b = p[2] - c.blue;
        const int32_t d = r * r + g * g + b * b;
        if (d < bestDistance) {
          bestDistance = d;
          best = index;
        }
      }
      sum += best;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
  releaseMatchTree();
}
BENCHMARK(BM_BruteForce)->Arg(10)->Arg(22)->Unit(benchmark::kMillisecond);

// The rebuild of the gamma tables and the candidate list, after a grown tree.
void BM_PrepareMatching(benchmark::State& state) {
  setUpDefaultPalette(2.2f);
  const uint8_t* q = randomQueries().data();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 2000; ++i) matchColour(q + 3 * i);
    state.ResumeTiming();
    prepareMatching();
  }
  releaseMatchTree();
}
BENCHMARK(BM_PrepareMatching)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(argc, argv,
                              R"(bench_colour_match: nearest-colour matching on the default palette.
  BM_MatchColour/G   matchColour on 1,000,000 random queries from a fresh tree
  BM_MatchColourGrown/G  the same queries on the tree they grew
  BM_BruteForce/G    a linear search over the same candidates, decoding each
                     candidate as matchColour does (the yardstick)
  BM_BruteForcePredecoded/G  the linear search over colours decoded beforehand
  BM_PrepareMatching rebuilding gamma tables and candidates after a grown tree
G is the gamma times 10. Google Benchmark options follow:

)"))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

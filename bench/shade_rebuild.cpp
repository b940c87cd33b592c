// Times a full rebuild of the depth-8 shade tables (12,832 nearest-colour
// queries) on the default palette of a device opened on a simulated 8-bit
// palette display.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_main.h"
#include "colour/shade.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

void BM_RebuildShadeTables(benchmark::State& state, int32_t sine, int32_t gammaOption) {
  winsimReset();
  TestHost host;
  // Set before the open, because the default palette is encoded through tables built from the
  // gamma in force at that moment.
  host.setOptions({{2, gammaOption}});
  if (host.attachAndOpen() != 1) {
    state.SkipWithError("the device did not open");
    return;
  }
  int32_t sineArg = sine;
  // Sent ahead of the loop, so whatever work the call triggers stays out of the timing.
  host.control(8, sineArg);
  for (auto _ : state) {
    rebuildShadeTables();
    // Makes the compiler treat the table writes as observed, so it cannot drop them as dead
    // stores.
    benchmark::ClobberMemory();
  }
  // Counts queries rather than rebuilds: 10 iterations report 128,320 items.
  state.SetItemsProcessed(state.iterations() * 12832);
}

// The numbers after each case name are `sine` and `gammaOption`, in that order.
BENCHMARK_CAPTURE(BM_RebuildShadeTables, linear, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildShadeTables, sine, 1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RebuildShadeTables, linearGamma22, 0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(
          argc, argv,
          R"(bench_shade_rebuild: times rebuildShadeTables at depth 8 on the default palette
(linear and sine light curves, gamma 1.0 and 2.2). Target: under 5 ms median.
Try --benchmark_repetitions=10 --benchmark_report_aggregates_only=true.

)"))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

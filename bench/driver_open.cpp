// A device open and close on the simulated machine, and the shade-table
// rebuild that the open ends with, timed apart so that the open's own cost
// can be told from the rebuild's.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_main.h"
#include "colour/shade.h"
#include "platform/winsim.h"
#include "tests/support/test_host.h"

namespace {

void prepareMachine() {
  winsimReset();
  winsimSetVersion(0x05650004u);  // Windows NT 4.0
  winsimSetDisplay(8, 1);
}

// attach + deviceOpen + deviceClose, shade-table rebuild included.
void BM_OpenClose(benchmark::State& state) {
  prepareMachine();
  const char* device = state.range(0) ? "MSWindowsWinG" : "MSWindows";
  for (auto _ : state) {
    TestHost host;
    if (host.attachAndOpen(device) != 1) {
      state.SkipWithError("open failed");
      break;
    }
    host.close();
    winsimClearCallLog();
  }
}
BENCHMARK(BM_OpenClose)->Arg(0)->Arg(1)->ArgName("wing")->Unit(benchmark::kMicrosecond);

// The rebuild alone, on an open device: subtract it from BM_OpenClose for
// the open and close themselves.
void BM_RebuildShadeTables(benchmark::State& state) {
  prepareMachine();
  TestHost host;
  if (host.attachAndOpen("MSWindows") != 1) {
    state.SkipWithError("open failed");
    return;
  }
  for (auto _ : state) {
    rebuildShadeTables();
    winsimClearCallLog();
  }
}
BENCHMARK(BM_RebuildShadeTables)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (bench_main::printedHelp(
          argc, argv, R"(bench_driver_open: times a full device open and close on the simulated
machine (BM_OpenClose, GDI and WinG devices) and the shade-table rebuild
that ends every open (BM_RebuildShadeTables). The open's own cost is
BM_OpenClose minus BM_RebuildShadeTables.

Google Benchmark options follow, e.g. --benchmark_repetitions=10
--benchmark_report_aggregates_only=true

)"))
    return 0;
  return bench_main::runBenchmarks(argc, argv);
}

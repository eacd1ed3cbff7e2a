// parsurf_bench: runs every benchmark family, reports on the console as usual
// (any --benchmark_* flag works), then prints the comparison table from the
// figures of this same run.
#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_registry.h"

namespace {

// The console reporter, also keeping each result for the table.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // With --benchmark_repetitions the fastest repetition is kept: on a shared
  // machine the others carry interference. When only aggregates are shown,
  // the median stands in.
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      const double ns =
          run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const auto found = timings.find(name);
      if (found != timings.end() && (median || found->second.nanoseconds <= ns)) continue;
      parsurf::bench::Measurement& m = timings[name];
      m.nanoseconds = ns;
      for (const auto& [counter, value] : run.counters) m.counters[counter] = value.value;
    }
    ConsoleReporter::ReportRuns(reports);
  }

  parsurf::bench::Timings timings;
};

}  // namespace

int main(int argc, char** argv) {
  parsurf::bench::RegisterExpressionBenchmarks();
  parsurf::bench::RegisterRunBenchmarks();
  parsurf::bench::RegisterPowerBenchmarks();
  parsurf::bench::RegisterDragBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  parsurf::bench::PrintComparisonTable(reporter.timings, std::cout);
  return 0;
}

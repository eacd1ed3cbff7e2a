/*
 * Calls the given run once per timed iteration, turning an incomplete result or an EMathError into
 * a benchmark error that ends the loop.
 */
#include "bench/timed_runs.h"

#include <string>

#include "numeric/fp_faults.h"

namespace parsurf::bench {

void TimeRuns(benchmark::State& state, const Canvas& canvas,
              const std::function<RunResult()>& run) {
  try {
    for (auto _ : state) {
      const RunResult result = run();
      if (result.outcome != RunOutcome::kComplete) {
        state.SkipWithError(("run did not complete: " + result.message).c_str());
        return;
      }
      // Makes the canvas bytes count as used, so the compiler cannot discard the drawing being
      // timed.
      benchmark::DoNotOptimize(canvas.Bytes());
    }
  } catch (const EMathError& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace parsurf::bench

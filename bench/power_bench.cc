// IntegerPower over growing exponents: bases whose product keeps changing
// (the loop has to run to its end) and bases whose product settles (0.5
// underflows to 0 and stays there; 1, -1 and 0 repeat), where a shortcut may
// end the loop early. A billion multiplications take seconds, so those cases
// run once. The powers of a million steps also run with a stop request
// given (never set), to show that its check costs nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_registry.h"
#include "expr/evaluate_postfix.h"
#include "expr/stop_request.h"
#include "numeric/fp_faults.h"

namespace parsurf::bench {
namespace {

// With `withStop`, a stop request that is never set is given, so that its
// check between stretches shows beside the same power without one.
void Power(benchmark::State& state, double base, std::int32_t exponent, bool withStop) {
  StopRequest stop{false};
  const StopRequest* request = withStop ? &stop : nullptr;
  try {
    for (auto _ : state) {
      double value = IntegerPower(base, exponent, request);
      benchmark::DoNotOptimize(value);
    }
  } catch (const EMathError& e) {
    state.SkipWithError(e.what());
  }
}

struct PowerCase {
  const char* base_text;
  double base;
  const char* exponent_text;
  std::int32_t exponent;
};

}  // namespace

void RegisterPowerBenchmarks() {
  const PowerCase cases[] = {
      {"1.0000000001", 1.0000000001, "1e3", 1000},
      {"1.0000000001", 1.0000000001, "1e6", 1000000},
      {"1+1e-12", 1.0 + 1e-12, "1e9", 1000000000},
      {"0.5", 0.5, "1e3", 1000},
      {"0.5", 0.5, "1e6", 1000000},
      {"0.5", 0.5, "1e9", 1000000000},
      {"1", 1.0, "1e9", 1000000000},
      {"-1", -1.0, "1e9", 1000000000},
      {"0", 0.0, "1e9", 1000000000},
  };
  for (const PowerCase& c : cases) {
    const std::string name = std::string("integer_power/") + c.base_text + "^" + c.exponent_text;
    auto* b = benchmark::RegisterBenchmark(name.c_str(), Power, c.base, c.exponent, false);
    if (c.exponent >= 1000000000) {
      b->Iterations(1)->Unit(benchmark::kMillisecond);
    } else if (c.exponent >= 1000000) {
      b->Unit(benchmark::kMicrosecond);
    }
  }
  // The stop check: the same long powers with a stop request given.
  for (const PowerCase& c : cases) {
    if (c.exponent != 1000000) continue;
    const std::string name =
        std::string("integer_power/") + c.base_text + "^" + c.exponent_text + "/stop";
    benchmark::RegisterBenchmark(name.c_str(), Power, c.base, c.exponent, true)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace parsurf::bench

// Registration of parsurf's benchmark families, and the comparison table
// printed after a run.
//
// Each Register function adds its Google Benchmark cases under fixed names
// ("eval/parsurf/torus_x", "run/default", ...); the table looks results up by
// those names and leaves a cell empty when a case was filtered out or failed.
#pragma once

#include <map>
#include <ostream>
#include <string>

namespace parsurf::bench {

void RegisterExpressionBenchmarks();
void RegisterRunBenchmarks();
void RegisterPowerBenchmarks();
void RegisterDragBenchmarks();

struct Measurement {
  double nanoseconds = 0.0;  // CPU time of one iteration
  std::map<std::string, double> counters;
};

// Benchmark name -> its measurement.
using Timings = std::map<std::string, Measurement>;

// Prints each figure beside muparser and the hand-written floor, and the
// goals with their outcome.
void PrintComparisonTable(const Timings& timings, std::ostream& out);

}  // namespace parsurf::bench

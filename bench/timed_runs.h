// The loop of a benchmark that times whole runs: each iteration one run
// drawing into a canvas. A run that does not complete, or a fault, ends the
// benchmark with its message. Never writes anything.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf::bench {

void TimeRuns(benchmark::State& state, const Canvas& canvas, const std::function<RunResult()>& run);

}  // namespace parsurf::bench

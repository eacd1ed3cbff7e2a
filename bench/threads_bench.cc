// The run on 1, 2, 4 and all threads (RunOptions::threads; 0 is all): the
// default surface at 200 steps on a 1920 x 1080 picture, wire, hidden and
// shaded by side, and at 800 steps on an 8192 x 8192 picture shaded by height
// (one iteration: it takes seconds on one core). The picture is the same on
// any number of threads; only the time changes. Without a file: the run
// `parsurf render` makes (bench/render_run.h).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/render_run.h"
#include "bench/timed_runs.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf::bench {
namespace {

enum Style : int { kWire, kHidden, kSides, kHeight };

// range(0): the style; range(1): the threads.
void RunOnThreads(benchmark::State& state, int width, int height, int steps) {
  RunOptions options;
  options.SetSteps(steps);
  options.threads = static_cast<int>(state.range(1));
  switch (state.range(0)) {
    case kHidden:
      options.hideHiddenLines = true;
      break;
    case kSides:
      options.shading = Shading::kSides;
      break;
    case kHeight:
      options.shading = Shading::kHeight;
      break;
    default:
      break;
  }
  const auto view = std::make_unique<ViewState>();
  Canvas canvas;
  SetupCanvas(canvas, width, height);
  const PanelTexts texts = DefaultPanelTexts();
  TimeRuns(state, canvas, [&] { return RenderRun(*view, canvas, texts, options); });
}

void Full(benchmark::State& state) {
  RunOnThreads(state, 1920, 1080, 200);
}
void Large(benchmark::State& state) {
  RunOnThreads(state, 8192, 8192, 800);
}

}  // namespace

BENCHMARK(Full)
    ->Name("threads/1920x1080_200")
    ->ArgNames({"style", "threads"})
    ->ArgsProduct({{kWire, kHidden, kSides}, {1, 2, 4, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Large)
    ->Name("threads/8192x8192_800_height")
    ->ArgNames({"style", "threads"})
    ->ArgsProduct({{kHeight}, {1, 2, 4, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace parsurf::bench

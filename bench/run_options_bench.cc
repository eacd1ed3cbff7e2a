// The run with its options: hidden lines and shading against the plain run of
// the default surface, the default surface at 800 steps, and one step of a drag in the
// windows (a turn by one degree, then the whole default run on a 600 x 500
// canvas: prepare, compute, draw), which must stay under a 16 ms frame. Each
// run is the one `parsurf render` makes (bench/render_run.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bench/render_run.h"
#include "bench/timed_runs.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "plot/view_operations.h"
#include "render/canvas.h"

namespace parsurf::bench {
namespace {

void RunWithOptions(benchmark::State& state, const RunOptions& options) {
  const auto view = std::make_unique<ViewState>();
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  const PanelTexts texts = DefaultPanelTexts();
  TimeRuns(state, canvas, [&] { return RenderRun(*view, canvas, texts, options); });
}

void Plain(benchmark::State& state) {
  RunWithOptions(state, RunOptions{});
}

// The default surface shaded, with its mesh unless `mesh` is false.
void Shaded(benchmark::State& state, Shading shading, bool mesh) {
  RunOptions options;
  options.shading = shading;
  options.mesh = mesh;
  RunWithOptions(state, options);
}

// Hidden lines, decided by the depth buffer alone or, with `exact`, exactly
// where it may be wrong.
void Hidden(benchmark::State& state, bool exact) {
  RunOptions options;
  options.hideHiddenLines = true;
  options.exactHiddenLines = exact;
  RunWithOptions(state, options);
}

void Steps800(benchmark::State& state) {
  RunOptions options;
  options.SetSteps(800);
  RunWithOptions(state, options);
}

void Steps800Hidden(benchmark::State& state) {
  RunOptions options;
  options.SetSteps(800);
  options.hideHiddenLines = true;
  RunWithOptions(state, options);
}

void DragStep(benchmark::State& state, bool hidden) {
  const auto view = std::make_unique<ViewState>();
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  RunOptions options;
  options.hideHiddenLines = hidden;
  PanelTexts texts = DefaultPanelTexts();
  TimeRuns(state, canvas, [&] {
    const std::optional<PanelTexts> turned = TurnView(texts, 1.0, 0.0);
    if (!turned) return RunResult{RunOutcome::kMessage, "the turn failed", std::nullopt, nullptr};
    texts = *turned;
    return RenderRun(*view, canvas, texts, options);
  });
}

}  // namespace

BENCHMARK(Plain)->Name("run_options/plain_default")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Hidden, buffer, false)
    ->Name("run_options/hidden_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Hidden, exact, true)
    ->Name("run_options/hidden_exact_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Shaded, sides, Shading::kSides, true)
    ->Name("run_options/shaded_sides_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Shaded, height, Shading::kHeight, true)
    ->Name("run_options/shaded_height_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Shaded, no_mesh, Shading::kHeight, false)
    ->Name("run_options/shaded_height_no_mesh_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Steps800)->Name("run_options/steps800_default")->Unit(benchmark::kMillisecond);
BENCHMARK(Steps800Hidden)
    ->Name("run_options/steps800_hidden_default")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DragStep, plain, false)
    ->Name("run_options/drag_step_default")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DragStep, hidden, true)
    ->Name("run_options/drag_step_hidden_default")
    ->Unit(benchmark::kMicrosecond);

}  // namespace parsurf::bench

// Scenes of several surfaces: one, two and four half tori of 40 steps side
// by side, wire, with hidden lines and shaded by side, against one half
// torus of 80 steps, which has as many cells as four of 40. Each run is the
// one `parsurf render` makes for a 600 x 500 picture (bench/render_run.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/render_run.h"
#include "bench/timed_runs.h"
#include "plot/derived_settings.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "render/canvas.h"

namespace parsurf::bench {
namespace {

// `count` half tori (the default surface), each shifted along x and
// shrunk so that all fit the default window, in the given style.
Scene Tori(int count, int steps, Shading shading, bool hidden) {
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  scene.settings.shading = shading;
  scene.settings.hidden = hidden;
  scene.surfaces.clear();
  for (int i = 0; i < count; ++i) {
    SceneSurface surface;
    surface.name = "torus " + std::to_string(i + 1);
    surface.texts = SurfaceTextsOf(DefaultPanelTexts());
    const std::string shift = std::to_string(4 * i - 2 * (count - 1));
    surface.texts.x = "(" + shift + ")+sin(r)*(4+2*cos(s))/" + std::to_string(count);
    surface.texts.y = "cos(r)*(4+2*cos(s))/" + std::to_string(count);
    surface.texts.z = "2*sin(s)/" + std::to_string(count);
    surface.look.SetSteps(steps);
    surface.look.pen = Color{static_cast<std::uint8_t>(60 * i), 0, 255};
    scene.surfaces.push_back(surface);
  }
  return scene;
}

void SceneRun(benchmark::State& state, Shading shading, bool hidden) {
  const int count = static_cast<int>(state.range(0));
  const int steps = static_cast<int>(state.range(1));
  const Scene scene = Tori(count, steps, shading, hidden);
  const std::vector<SurfaceInput> inputs = SceneInputs(scene, RunOptionsFor(scene.settings));
  const auto view = std::make_unique<ViewState>();
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  TimeRuns(state, canvas, [&] { return RenderSceneRun(*view, canvas, inputs); });
}

void SceneArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"surfaces", "steps"});
  b->Args({1, 40})->Args({2, 40})->Args({4, 40})->Args({1, 80});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(SceneRun, wire, Shading::kNone, false)->Name("scene/wire")->Apply(SceneArgs);
BENCHMARK_CAPTURE(SceneRun, hidden, Shading::kNone, true)->Name("scene/hidden")->Apply(SceneArgs);
BENCHMARK_CAPTURE(SceneRun, sides, Shading::kSides, false)
    ->Name("scene/shaded_sides")
    ->Apply(SceneArgs);

}  // namespace
}  // namespace parsurf::bench

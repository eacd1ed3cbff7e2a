/*
 * Turns the texts and options of a scene's surfaces into view states and compiled programs, and
 * can compute their curves on the calling thread. Both PrepareScene overloads, and through them or
 * directly every run here, end in Prepare, which stops at the first failure, shows it through the
 * host and returns it; nullopt means the prepared scene is complete. PassesOf then gives the
 * computation pointers into that scene. The caller's ViewState doubles as the first surface's
 * state, so it is written during preparation and again after a run on this thread.
 */
#include "plot/scene_run.h"

#include <string>
#include <utility>

#include "expr/messages.h"
#include "plot/derived_settings.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

RunResult BadField(NumericField field, int surface) {
  RunResult result{RunOutcome::kBadField, std::string(messages::kBadNumber), field, nullptr};
  result.surface = surface;
  return result;
}

}  // namespace

std::vector<SurfaceInput> SceneInputs(const Scene& scene, const RunOptions& options) {
  std::vector<SurfaceInput> inputs;
  for (const std::size_t index : ShownSurfaces(scene)) {
    // The index kept is the one in the scene, not the position among the inputs: with surface 0
    // hidden, the first input carries 1, so messages still name the right surface.
    inputs.push_back({TextsOf(scene, index), SurfaceOptions(options, scene.surfaces[index].look),
                      static_cast<int>(index)});
  }
  return inputs;
}

std::vector<SurfacePass> PassesOf(PreparedScene& scene) {
  std::vector<SurfacePass> passes;
  passes.reserve(scene.size());
  for (PreparedSurface& surface : scene) {
    // The pass borrows the state and the programs, so the prepared scene must outlive the passes
    // and must not grow or shrink meanwhile.
    passes.push_back({surface.state.get(), &surface.programs, surface.options, surface.surface});
  }
  return passes;
}

namespace {

// PrepareScene on a picture of width x height, painting `canvas` (of that
// size) when there is one.
std::optional<RunResult> Prepare(ViewState& state, std::int32_t width, std::int32_t height,
                                 Canvas* canvas, std::span<const SurfaceInput> inputs,
                                 ViewHost& host, PreparedScene& prepared) {
  prepared.clear();
  // Every surface's fields are numbers before any is read (a field too
  // large still reads as one, and faults when it is stored).
  for (const SurfaceInput& input : inputs) {
    // A bad number returns here before the caller's state, the view window or the canvas is
    // touched.
    if (const std::optional<NumericField> bad = FirstNonNumber(input.texts)) {
      host.ShowErrorIn(input.surface, messages::kBadNumber);
      return BadField(*bad, input.surface);
    }
  }
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    PreparedSurface& surface = prepared.emplace_back();
    surface.state = std::make_unique<ViewState>();
    surface.options = inputs[k].options;
    surface.surface = inputs[k].surface;
    // The first surface reads into the caller's state, the others into fresh ones of their own.
    ViewState& read = k == 0 ? state : *surface.state;
    if (const std::optional<NumericField> bad = ReadInputs(read, inputs[k].texts)) {
      host.ShowErrorIn(inputs[k].surface, messages::kBadNumber);  // not reached: checked above
      return BadField(*bad, inputs[k].surface);
    }
  }
  host.ShowViewWindow();
  // One canvas has one background, so the first input's is used for all; with no inputs it is the
  // default of RunOptions.
  const Color background =
      inputs.empty() ? RunOptions{}.background : inputs.front().options.background;
  if (canvas != nullptr) FillCanvas(*canvas, background.red, background.green, background.blue);
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    ViewState& set = k == 0 ? state : *prepared[k].state;
    SetUpRun(set, width, height, inputs[k].options);
    // Copied only after SetUpRun, so the run gets the finished set-up in a state of its own and
    // the caller's state is not shared with whoever computes the curves.
    if (k == 0) *prepared[0].state = state;
  }
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    int failed = -1;
    // An empty string means all the expressions compiled. Compiling comes last, so a failure here
    // leaves the window shown, the canvas cleared and prepared filled but not fit to run.
    const std::string lastFailure = CompileSurface(inputs[k].texts, prepared[k].programs, &failed);
    if (!lastFailure.empty()) {
      host.ShowErrorIn(inputs[k].surface, lastFailure);
      RunResult ended = CompileFailure(inputs[k].texts, lastFailure, failed);
      ended.surface = inputs[k].surface;
      return ended;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<RunResult> PrepareScene(ViewState& state, Canvas& canvas,
                                      std::span<const SurfaceInput> inputs, ViewHost& host,
                                      PreparedScene& prepared) {
  return Prepare(state, canvas.Width(), canvas.Height(), &canvas, inputs, host, prepared);
}

std::optional<RunResult> PrepareScene(ViewState& state, std::int32_t width, std::int32_t height,
                                      std::span<const SurfaceInput> inputs, ViewHost& host,
                                      PreparedScene& prepared) {
  return Prepare(state, width, height, nullptr, inputs, host, prepared);
}

std::optional<RunResult> PrepareRun(ViewState& state, Canvas& canvas, const PanelTexts& texts,
                                    ViewHost& host, SurfacePrograms& programs,
                                    const RunOptions& options) {
  const SurfaceInput input{texts, options, 0};
  PreparedScene prepared;
  std::optional<RunResult> ended =
      PrepareScene(state, canvas, std::span(&input, 1), host, prepared);
  // On failure the caller's programs stay as they were. The prepared copy of the state is dropped,
  // since the caller's own already holds the same values.
  if (!ended) programs = std::move(prepared.front().programs);
  return ended;
}

RunResult RunSceneOnThisThread(ViewState& state, Canvas& canvas,
                               std::span<const SurfaceInput> inputs, ViewHost& host,
                               CurveSink& sink, const StopRequest* stop) {
  return RunSceneOnThisThread(state, canvas.Width(), canvas.Height(), &canvas, inputs, host, sink,
                              stop);
}

RunResult RunSceneOnThisThread(ViewState& state, std::int32_t width, std::int32_t height,
                               Canvas* canvas, std::span<const SurfaceInput> inputs, ViewHost& host,
                               CurveSink& sink, const StopRequest* stop) {
  PreparedScene prepared;
  if (std::optional<RunResult> ended =
          Prepare(state, width, height, canvas, inputs, host, prepared)) {
    // Prepare has already shown this failure through the host, so it is only returned.
    return *ended;
  }
  // The passes point into prepared, which therefore has to live until the computation returns.
  const std::vector<SurfacePass> passes = PassesOf(prepared);
  RunResult result = ComputeSceneCurves(passes, sink, stop);
  // The first surface's state is the caller's, as the run left it.
  if (!prepared.empty()) state = *prepared.front().state;
  // Only a message met while computing is shown here; any other outcome reaches the caller through
  // the result alone.
  if (result.outcome == RunOutcome::kMessage) host.ShowErrorIn(result.surface, result.message);
  return result;
}

RunResult RunOnThisThread(ViewState& state, Canvas& canvas, const PanelTexts& texts, ViewHost& host,
                          CurveSink& sink, const StopRequest* stop, const RunOptions& options) {
  const SurfaceInput input{texts, options, 0};
  return RunSceneOnThisThread(state, canvas, std::span(&input, 1), host, sink, stop);
}

}  // namespace parsurf

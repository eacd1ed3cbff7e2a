// The run of a scene: the one way a picture is drawn, by the command line,
// Save picture, the windows, the benchmarks and the tests alike.
//
// The stages, what each takes and gives, and the layer that owns it:
//   1. Inputs (here, SceneInputs): a Scene and the options the settings
//      give (plot/derived_settings.h) -> one SurfaceInput per shown surface:
//      its seventeen texts and its options.
//   2. Prepare (here, PrepareScene): the inputs -> a PreparedScene: every
//      field read and checked, the 2D window mapped onto the canvas, the
//      steps and pens set, the expressions compiled; or the message that
//      ends the run before anything is drawn.
//   3. Evaluate (plot/surface_plot_run.h, ComputeSceneCurves): each
//      surface's grid, each point evaluated once (expr/), in the order of
//      its curves of constant r -> a PointGrid per surface.
//   4. Project and map (render/projection.h): points -> pixels and their
//      unrounded positions.
//   5. Visibility and shading over all surfaces together (render/
//      hidden_lines.h, render/shaded_fill.h): the grids -> one depth buffer,
//      and the SceneShading (shaded cells for a canvas, lit triangles for a
//      vector picture), handed to the sink once.
//   6. The curves' visible pieces (plot/surface_plot_run.h): each curve of
//      each surface -> a MappedCurve of its own pixels, depths and pieces,
//      handed to the sink in drawing order.
//   7. Sinks (CurveSink): a DrawingSink paints a canvas (plot/); the
//      windows' queue carries each piece to the view (plot/background_run.h,
//      ui/); the picture writer keeps what PNG, PPM, SVG and PDF need
//      (io/picture_writer.h), which writes OBJ from the grids of stage 3.
//   8. Decorations: the axes, the title, the colour bar and the legend are
//      laid out after a complete run (render/axes_layout.h) and painted over
//      the picture (io/axes_painter.h).
// Stages 3 to 6 run on any thread, look at the stop request before every
// curve and every cell, and end at a message or a fault as a run of one
// surface does.
//
// SceneInputs turns a scene into what its run reads: for each shown surface
// (hidden ones are left out), its seventeen texts (the scene's view and its
// own) and its options (the scene's, with its steps and colours). A figure
// of one surface is one input of its texts and options.
//
// PrepareScene is PrepareRun for every input: it checks every surface's
// numeric texts first (one that is not a number ends the run before
// anything changes, naming its surface), reads the first surface's into the
// caller's view state and each other's into its own, shows the view window,
// paints the canvas with the background colour, sets each surface's
// mapping, pen and steps, and compiles each surface's expressions (the first
// surface whose expressions fail ends the run with its message). With one
// input it does exactly what PrepareRun does.
//
// Nothing is drawn here; faults of the fields and the mapping propagate as
// from PrepareRun.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "expr/stop_request.h"
#include "plot/panel_texts.h"
#include "plot/plot_host.h"
#include "plot/run_options.h"
#include "plot/scene.h"
#include "plot/surface_plot_run.h"
#include "plot/view_state.h"
#include "render/canvas.h"

namespace parsurf {

// One shown surface of a scene as its run reads it.
struct SurfaceInput {
  PanelTexts texts;
  RunOptions options;
  int surface = 0;  // its index in the scene
};

// The inputs of the scene's shown surfaces, in order, from the options of
// the scene's run (RunOptionsFor its settings, with what the picture needs
// collected).
std::vector<SurfaceInput> SceneInputs(const Scene& scene, const RunOptions& options);

// One prepared surface, owning its view state and programs.
struct PreparedSurface {
  std::unique_ptr<ViewState> state;
  SurfacePrograms programs;
  RunOptions options;
  int surface = 0;
};
using PreparedScene = std::vector<PreparedSurface>;

// The passes over the prepared surfaces, for ComputeSceneCurves.
std::vector<SurfacePass> PassesOf(PreparedScene& scene);

// Prepares the run of the inputs. Returns nullopt when the curves can be
// computed from `prepared` (its first surface's state a copy of `state` as
// prepared); otherwise how the run ended (kBadField or kMessage, naming the
// surface), its message already shown through the host.
std::optional<RunResult> PrepareScene(ViewState& state, Canvas& canvas,
                                      std::span<const SurfaceInput> inputs, ViewHost& host,
                                      PreparedScene& prepared);

// The same for a picture of width x height without a canvas (a vector
// picture's): nothing is painted, the mapping is the picture's.
std::optional<RunResult> PrepareScene(ViewState& state, std::int32_t width, std::int32_t height,
                                      std::span<const SurfaceInput> inputs, ViewHost& host,
                                      PreparedScene& prepared);

// The whole run of the inputs on the caller's thread, as RunOnThisThread
// runs one surface; with a null canvas, for a picture of width x height
// without one.
RunResult RunSceneOnThisThread(ViewState& state, Canvas& canvas,
                               std::span<const SurfaceInput> inputs, ViewHost& host,
                               CurveSink& sink, const StopRequest* stop);
RunResult RunSceneOnThisThread(ViewState& state, std::int32_t width, std::int32_t height,
                               Canvas* canvas, std::span<const SurfaceInput> inputs, ViewHost& host,
                               CurveSink& sink, const StopRequest* stop);

}  // namespace parsurf

// The run of a scene: what Start does for every shown surface of a scene,
// on one canvas, through one depth buffer.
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
// input it does exactly what PrepareRun does. ComputeSceneCurves
// (plot/surface_plot_run.h) then computes the curves of the prepared
// surfaces, on any thread.
//
// Nothing is drawn here; faults of the fields and the mapping propagate as
// from PrepareRun.
#pragma once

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

// The scene's options with the surface's own steps and colours.
RunOptions SurfaceOptions(RunOptions options, const SurfaceLook& look);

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

// The whole run of the inputs on the caller's thread, as RunOnThisThread
// runs one surface.
RunResult RunSceneOnThisThread(ViewState& state, Canvas& canvas,
                               std::span<const SurfaceInput> inputs, ViewHost& host,
                               CurveSink& sink, const StopRequest* stop);

}  // namespace parsurf

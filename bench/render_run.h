// The run a benchmark times: the run `parsurf render` makes for a raster
// picture (io/picture_writer.cc), without the file: RunSceneOnThisThread with a
// quiet host and a DrawingSink (plot/surface_plot_run.h). Never shows or
// writes anything.
#pragma once

#include <span>

#include "plot/scene_run.h"

#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf::bench {

// How the run ended (kBadField or kMessage from PrepareRun, else as
// ComputeCurves ended). `observer`, when given, sees each curve as it is
// drawn. A fault of PrepareRun propagates; one of the curves is returned as
// kFault.
RunResult RenderRun(ViewState& view, Canvas& canvas, const PanelTexts& texts,
                    const RunOptions& options = RunOptions{}, CurveObserver* observer = nullptr);

// The same run for the shown surfaces of a scene (RunSceneOnThisThread).
RunResult RenderSceneRun(ViewState& view, Canvas& canvas, std::span<const SurfaceInput> inputs);

}  // namespace parsurf::bench

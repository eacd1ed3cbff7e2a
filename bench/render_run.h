// The run a benchmark times: the calls `parsurf render` makes for a raster
// picture (io/picture_writer.cc), in the same order, without the file:
// PrepareRun with a quiet host (which paints the canvas with the options'
// background), then ComputeCurves drawing each curve on the canvas as it is
// handed over (DrawMappedCurve). Never shows or writes anything.
#pragma once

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

}  // namespace parsurf::bench

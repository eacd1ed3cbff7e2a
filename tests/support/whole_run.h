// The whole surface plot run on the caller's thread, for the tests and the
// fuzz targets: RunOnThisThread with a DrawingSink (plot/surface_plot_run.h),
// as io/picture_writer.cc runs it without collecting anything for a file,
// with a fault thrown where a curve faulted. Never part of
// the program.
#pragma once

#include "plot/panel_texts.h"
#include "plot/plot_host.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf {

// A message is shown through the host and returned; a fault propagates.
// `observer`, when given, sees each curve as it is drawn.
RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, ViewHost& host,
                         CurveObserver* observer = nullptr,
                         const RunOptions& options = RunOptions{});

}  // namespace parsurf

// What the run and the writers derive from a figure's settings
// (plot/figure_settings.h): the run's options and the request for the axes,
// the title and the colour bar. Each is made here and nowhere else, once per
// run; the run's loops read the plain values of RunOptions, never the
// settings.
//
// What depends on where the picture goes (RunOptions::collectPieces and
// fillTriangles) is left unset: the writer of a file (io/picture_writer.h)
// and the view window each set it, in one place. Nothing here checks a
// value or throws.
#pragma once

#include "plot/figure_settings.h"
#include "plot/run_options.h"
#include "render/axes_layout.h"

namespace parsurf {

// The steps, colours, hidden lines (exactly or not), shading, mesh and gaps
// of the settings.
RunOptions RunOptionsFor(const FigureSettings& settings);

// The options with a surface's own steps and colours: those of one surface
// of a scene, the rest the scene's.
RunOptions SurfaceOptions(RunOptions options, const SurfaceLook& look);

// The axes and the title of the settings, with a colour bar when a surface
// shaded by its height has axes; the bar's range is the writer's.
AxesRequest AxesRequestFor(const FigureSettings& settings);

}  // namespace parsurf

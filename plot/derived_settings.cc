/*
 * Maps a figure's settings to a run's options and its axes request, with steps and colours set
 * through SurfaceOptions.
 */
#include "plot/derived_settings.h"

namespace parsurf {

RunOptions SurfaceOptions(RunOptions options, const SurfaceLook& look) {
  // With steps 40 and stepsR 60, r gets 60 and s falls back to 40.
  options.stepsR = look.StepsR();
  options.stepsS = look.StepsS();
  options.pen = look.pen;
  options.front = look.front;
  options.back = look.back;
  return options;
}

RunOptions RunOptionsFor(const FigureSettings& settings) {
  RunOptions options;
  options.background = settings.background;
  options.hideHiddenLines = settings.hidden;
  options.exactHiddenLines = settings.exactHidden;
  options.shading = settings.shading;
  options.mesh = settings.mesh;
  options.meshEvery = settings.meshEvery;
  options.leaveGaps = settings.gaps;
  // An unset count becomes 0, outside the range 1 to 256 of a set one.
  options.threads = settings.threads.value_or(0);
  return SurfaceOptions(options, settings.surface);
}

AxesRequest AxesRequestFor(const FigureSettings& settings) {
  AxesRequest axes;
  axes.style = settings.axes;
  axes.title = settings.title;
  axes.colorBar = settings.shading == Shading::kHeight && settings.axes != AxesStyle::kNone;
  return axes;
}

}  // namespace parsurf

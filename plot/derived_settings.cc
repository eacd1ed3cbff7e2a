#include "plot/derived_settings.h"

namespace parsurf {

RunOptions RunOptionsFor(const FigureSettings& settings) {
  RunOptions options;
  options.stepsR = settings.surface.StepsR();
  options.stepsS = settings.surface.StepsS();
  options.pen = settings.surface.pen;
  options.front = settings.surface.front;
  options.back = settings.surface.back;
  options.background = settings.background;
  options.hideHiddenLines = settings.hidden;
  options.exactHiddenLines = settings.exactHidden;
  options.shading = settings.shading;
  options.mesh = settings.mesh;
  options.meshEvery = settings.meshEvery;
  options.leaveGaps = settings.gaps;
  options.threads = settings.threads.value_or(0);
  return options;
}

AxesRequest AxesRequestFor(const FigureSettings& settings) {
  AxesRequest axes;
  axes.style = settings.axes;
  axes.title = settings.title;
  axes.colorBar = settings.shading == Shading::kHeight && settings.axes != AxesStyle::kNone;
  return axes;
}

}  // namespace parsurf

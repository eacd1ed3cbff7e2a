// QuietPlotHost: the PlotHost of a run without windows (the command line,
// the benchmarks, the fuzz targets, the tests).
//
// Shows nothing, waits for nothing and never asks the run to stop. A message
// is lost only to the host: the run also returns it in its RunResult. A test
// may derive from it to stop a run or to count what the run asks.
#pragma once

#include <string_view>

#include "plot/plot_host.h"

namespace parsurf {

class QuietPlotHost : public PlotHost {
 public:
  void ShowViewWindow() override {}
  void RepaintPicture() override {}
  void ProcessPendingEvents() override {}
  void ShowError(std::string_view) override {}
  bool StopRequested() override { return false; }
};

}  // namespace parsurf

// QuietPlotHost: the ViewHost of a run without windows (the command line,
// the benchmarks, the fuzz targets, the tests).
//
// Shows nothing and waits for nothing. A message is lost only to the host:
// the run also returns it in its RunResult. A test may derive from it to
// count what the run asks.
#pragma once

#include <string_view>

#include "plot/plot_host.h"

namespace parsurf {

class QuietPlotHost : public ViewHost {
 public:
  void ShowViewWindow() override {}
  void ShowError(std::string_view) override {}
};

}  // namespace parsurf

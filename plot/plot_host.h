// ViewHost: what a surface plot run needs from whoever shows it.
//
// The preparation of a run (PrepareRun) shows the view window and the error
// box through it. The
// windows compute the curves on a worker thread and show them as they come
// (plot/run_scheduler.h); the command line implements ViewHost with no-ops
// (QuietPlotHost). The run never knows which one it has.
#pragma once

#include <string_view>

namespace parsurf {

class ViewHost {
 public:
  virtual ~ViewHost() = default;

  // Makes the view window visible (again, if it was hidden).
  virtual void ShowViewWindow() = 0;
  // Shows the message in a modal error box and returns when it is closed.
  virtual void ShowError(std::string_view message) = 0;
  // The same for a message of surface `surface` (its index in the scene).
  virtual void ShowErrorIn(int surface, std::string_view message) {
    static_cast<void>(surface);
    ShowError(message);
  }
};

}  // namespace parsurf

// ViewHost and PlotHost: what a surface plot run needs from whoever shows it.
//
// ViewHost is what the preparation of a run needs (PrepareRun): the view
// window and the error box. PlotHost adds what the synchronous run
// (RunSurfacePlot) needs after each curve. The windows compute the curves on
// a worker thread and only implement ViewHost; the command line implements
// PlotHost with no-ops (QuietPlotHost). The run never knows which one it has.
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
};

class PlotHost : public ViewHost {
 public:
  // Puts what is in the canvas on screen before returning.
  virtual void RepaintPicture() = 0;
  // Handles every pending window event, then returns.
  virtual void ProcessPendingEvents() = 0;
  // Asked after each curve's events are processed: true ends the run at once,
  // with nothing more drawn.
  virtual bool StopRequested() = 0;
};

}  // namespace parsurf

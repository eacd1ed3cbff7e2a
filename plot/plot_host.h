// PlotHost: what a surface plot run needs from whoever shows it.
//
// The windows implement it with the real view window and message boxes; the
// command line implements it with no-ops that record what happened. The run
// never knows which one it has.
#pragma once

#include <string_view>

namespace parsurf {

class PlotHost {
 public:
  virtual ~PlotHost() = default;

  // Makes the view window visible (again, if it was hidden).
  virtual void ShowViewWindow() = 0;
  // Puts what is in the canvas on screen before returning.
  virtual void RepaintPicture() = 0;
  // Handles every pending window event, then returns. Other handlers (a new
  // Start, Exit, a close) may run inside this call.
  virtual void ProcessPendingEvents() = 0;
  // Shows the message in a modal error box and returns when it is closed.
  virtual void ShowError(std::string_view message) = 0;
  // Asked after each curve's events are processed: true ends the run at once,
  // with nothing more drawn.
  virtual bool StopRequested() = 0;
};

}  // namespace parsurf

// BackgroundFit: works out Fit (the window that frames the whole mesh) on a
// thread of its own, so the windows answer at once even while the grid of a
// slow surface is evaluated.
//
// Start copies the texts and options and runs FitPanelTexts for a canvas of
// the given size with a stop request, so a fit can be given up within
// moments. When done it calls `wake` on its thread;
// the owner then takes the result on its own thread. Start and Stop give up
// the fit in progress (joining its thread, which stops within moments); a
// result of a fit given up is never taken. The destructor stops and joins.
// A failure on the thread (even std::bad_alloc) ends the fit as a fault;
// nothing escapes it.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "expr/stop_request.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "plot/view_operations.h"

namespace parsurf {

struct FitResult {
  PanelTexts from;                  // the texts the fit started with
  std::optional<PanelTexts> texts;  // with the fitted window, when it could be fitted
  // kComplete, or how a run with the texts would end (its message or fault).
  // kComplete without texts: nothing to fit and nothing to show.
  RunResult outcome;
};

// The fit on the caller's thread; `stop` may be null.
FitResult FitTexts(const PanelTexts& texts, const RunOptions& options, CanvasSize canvas,
                   const StopRequest* stop);

class BackgroundFit {
 public:
  // `wake` is called on the fit's thread when its result waits; it must only
  // post a call to the owner's thread.
  explicit BackgroundFit(std::function<void()> wake);
  ~BackgroundFit();

  BackgroundFit(const BackgroundFit&) = delete;
  BackgroundFit& operator=(const BackgroundFit&) = delete;

  // Gives up a fit in progress and starts one for these texts. Raises
  // std::system_error when the thread cannot be started.
  void Start(const PanelTexts& texts, const RunOptions& options, CanvasSize canvas);
  void Stop();
  bool InProgress() const { return in_progress_; }

  // The result of the fit last started, once; nullopt while none waits.
  std::optional<FitResult> Take();

 private:
  const std::function<void()> wake_;
  StopRequest stop_{false};
  std::mutex mutex_;
  std::optional<FitResult> result_;  // under mutex_
  bool in_progress_ = false;         // owner's thread only
  std::thread thread_;
};

}  // namespace parsurf

/*
 * Hands the result of one fit at a time from a worker thread to the owner. The worker fills
 * result_ under mutex_ and then calls wake_; Take empties it and joins the thread. Start goes
 * through Stop first, so two workers never overlap.
 */
#include "ui/background_fit.h"

#include <exception>
#include <new>
#include <utility>

#include "plot/surface_grid.h"

namespace parsurf {

FitResult FitTexts(const PanelTexts& texts, const RunOptions& options, CanvasSize canvas,
                   const StopRequest* stop) {
  FitResult fit{texts, std::nullopt, RunResult{}};
  fit.texts = FitPanelTexts(texts, canvas.Width, canvas.Height, options, fit.outcome, stop);
  return fit;
}

BackgroundFit::BackgroundFit(std::function<void()> wake) : wake_(std::move(wake)) {}

BackgroundFit::~BackgroundFit() {
  Stop();
}

void BackgroundFit::Stop() {
  // The flag is cleared only after the join; cleared earlier, the worker could miss the request
  // and run to its end.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  stop_ = false;
  in_progress_ = false;
  const std::lock_guard<std::mutex> lock(mutex_);
  // Drops a result posted before the stop was seen, so a wake still pending cannot deliver it.
  result_.reset();
}

void BackgroundFit::Start(const PanelTexts& texts, const RunOptions& options, CanvasSize canvas) {
  Stop();
  thread_ = std::thread([this, texts, options, canvas] {
    FitResult fit{texts, std::nullopt, RunResult{}};
    try {
      fit = FitTexts(texts, options, canvas, &stop_);
    } catch (const std::bad_alloc& failure) {
      fit.outcome = RunResult{RunOutcome::kFault, failure.what(), std::nullopt, nullptr};
    } catch (...) {
      fit.outcome = RunResult{RunOutcome::kFault, "fit failed", std::nullopt, nullptr};
    }
    if (IsStopRequested(&stop_)) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      result_ = std::move(fit);
    }
    wake_();
  });
  // Not reached if the thread constructor throws; Stop has then left this false.
  in_progress_ = true;
}

std::optional<FitResult> BackgroundFit::Take() {
  std::optional<FitResult> taken;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(result_);
  }
  if (taken) {
    if (thread_.joinable()) thread_.join();  // it has posted its result: it is ending
    in_progress_ = false;
  }
  return taken;
}

}  // namespace parsurf

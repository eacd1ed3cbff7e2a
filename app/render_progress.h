// The progress line of a long render on standard error: what the save is
// doing, the curves drawn of the total and the time so far, as
//   parsurf: computing, 812 of 1602 curves, 3.4 s
// rewritten in place (a carriage return) a few times a second once the
// render has worked for a second, and cleared when it ends, before anything
// else is printed. It is only ever written to a terminal: with standard
// error a pipe or a file, or `enabled` false (--quiet), nothing is printed
// and no thread is started. It never changes what is drawn or written, and
// never throws (except std::bad_alloc).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "io/picture_writer.h"
#include "plot/scene.h"
#include "plot/surface_plot_run.h"

namespace parsurf {

// The curves a picture of the scene draws: those of each shown surface's
// mesh (steps + 1 of each parameter); 0 for one without lines.
std::size_t CurvesToDraw(const Scene& scene);

class RenderProgress final : public CurveObserver, public PictureStages {
 public:
  // `next`, when given, sees each curve too (--curves). `total` is the
  // curves the run draws (0: the line does not count them).
  RenderProgress(bool enabled, std::size_t total, CurveObserver* next);
  ~RenderProgress() override;
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  // Ends the line: cleared if it was shown. Called again, does nothing.
  void Finish();

  void CurveDrawn(char family, int points) override;
  void CurveMapped(const MappedCurve& curve) override;
  void StageReached(PictureStage stage) override;

  // The line shown after `seconds` of work: for a test.
  static std::string LineOf(PictureStage stage, std::size_t drawn, std::size_t total,
                            double seconds);

 private:
  void Show();

  const std::size_t total_;
  CurveObserver* const next_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<std::size_t> drawn_{0};
  std::atomic<int> stage_{static_cast<int>(PictureStage::kComputing)};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::size_t shownWidth_ = 0;  // of the line on the terminal, 0 when none
  std::thread ticker_;
};

}  // namespace parsurf

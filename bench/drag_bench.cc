// The drag: a continuous left drag replayed through the windows' real
// RunScheduler without a display, and the complete pictures it shows.
//
// The host stands for the windows: it draws each curve on its canvas on
// its own thread (the benchmark's), brings its shown copy of the picture up
// to date when the scheduler shows it whole, and turns its own small event
// loop: the worker's wakes, a frame timer that calls FrameElapsed, and a
// mouse move every 8 ms for 3 s. A picture counts when a run ends complete
// and is shown; a run given up for a later view does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_registry.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/run_scheduler.h"
#include "plot/surface_style.h"
#include "plot/view_operations.h"
#include "render/canvas.h"

namespace parsurf::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDragWidth = 1920;
constexpr int kDragHeight = 1080;
constexpr int kDragSteps = 200;
constexpr auto kDragLength = std::chrono::seconds(3);
constexpr auto kMoveInterval = std::chrono::milliseconds(8);
// Each move carries the cursor two pixels across, as a slow, steady drag.
constexpr double kDegreesPerMove = 1.0;

class DragHost final : public SchedulerHost {
 public:
  DragHost() {
    SetupCanvas(canvas_, kDragWidth, kDragHeight);
    FillCanvas(canvas_, 255, 255, 255);
    shown_.resize(static_cast<std::size_t>(kDragWidth) * kDragHeight);
  }

  ViewState& State() override { return state_; }
  Canvas& Picture() override { return canvas_; }
  PanelTexts ReadTexts() const override { return texts_; }
  void WriteTexts(const PanelTexts& texts) override { texts_ = texts; }
  void ShowViewWindow() override {}
  void ShowPicture(bool whole) override {
    if (whole) CopyShown();
  }
  void ShowBusy(bool) override {}
  void ShowBox(BoxKind, std::string_view) override { ++boxes; }
  void BoxOpening() override {}
  void FocusField(NumericField) override {}
  void StartFrame() override { frame_end_ = Clock::now() + std::chrono::milliseconds(16); }
  void StopFrame() override { frame_end_.reset(); }
  void Wake() override {
    {
      const std::lock_guard lock(mutex_);
      ++wakes_;
    }
    woken_.notify_one();
  }
  void RunFinished(const RunResult& result, const Box3D&) override {
    if (result.outcome == RunOutcome::kComplete) ++complete;
  }
  void RunEnded() override {}
  void FitEnded() override {}

  // The event loop: until `until`, takes the worker's wakes, ends frames and
  // makes the moves that fall due.
  void Turn(RunScheduler& scheduler, Clock::time_point until, const std::function<void()>& move) {
    Clock::time_point next_move = Clock::now();
    for (;;) {
      const Clock::time_point now = Clock::now();
      if (now >= until) return;
      if (now >= next_move) {
        move();
        next_move += kMoveInterval;
        continue;
      }
      if (frame_end_ && now >= *frame_end_) {
        frame_end_.reset();
        scheduler.FrameElapsed();
        continue;
      }
      Clock::time_point wait_until = std::min(next_move, until);
      if (frame_end_) wait_until = std::min(wait_until, *frame_end_);
      bool woken = false;
      {
        std::unique_lock lock(mutex_);
        woken = woken_.wait_until(lock, wait_until, [this] { return wakes_ > 0; });
        if (woken) --wakes_;
      }
      if (woken) scheduler.TakeWork();
    }
  }

  int complete = 0;
  int boxes = 0;

 private:
  // What the windows do to show a picture whole: one 32-bit copy of it.
  void CopyShown() {
    for (std::int32_t y = 0; y < canvas_.Height(); ++y) {
      const std::uint8_t* row = canvas_.Row(y);
      std::uint32_t* out = shown_.data() + static_cast<std::size_t>(y) * kDragWidth;
      for (std::int32_t x = 0; x < canvas_.Width(); ++x) {
        out[x] = 0xff000000u | (std::uint32_t{row[3 * x + 2]} << 16) |
                 (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
      }
    }
    benchmark::DoNotOptimize(shown_.data());
  }

  ViewState state_;
  Canvas canvas_;
  PanelTexts texts_ = DefaultPanelTexts();
  std::vector<std::uint32_t> shown_;
  std::optional<Clock::time_point> frame_end_;
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

void Drag(benchmark::State& state, SurfaceStyle style) {
  RunOptions options;
  options.SetSteps(kDragSteps);
  ApplySurfaceStyle(options, style);
  double per_second = 0;
  for (auto _ : state) {
    DragHost host;
    {
      RunScheduler scheduler(host);
      scheduler.SetOptions(options);
      const PanelTexts at_press = host.ReadTexts();
      int moves = 0;
      const Clock::time_point begun = Clock::now();
      host.Turn(scheduler, begun + kDragLength, [&] {
        ++moves;
        const double degrees = kDegreesPerMove * moves;
        scheduler.EditView([&](const PanelTexts&) { return TurnView(at_press, degrees, 0); });
      });
      scheduler.End();
    }
    if (host.boxes > 0) {
      state.SkipWithError("a run of the drag showed a box");
      return;
    }
    per_second = host.complete / std::chrono::duration<double>(kDragLength).count();
  }
  state.counters["pictures_per_s"] = per_second;
}

}  // namespace

void RegisterDragBenchmarks() {
  const struct {
    const char* name;
    SurfaceStyle style;
  } styles[] = {{"drag/wire", SurfaceStyle::kWire},
                {"drag/hidden", SurfaceStyle::kHiddenLines},
                {"drag/shaded_sides", SurfaceStyle::kShadedSides}};
  for (const auto& s : styles) {
    // One drag of three seconds is one iteration.
    benchmark::RegisterBenchmark(s.name, Drag, s.style)->Unit(benchmark::kMillisecond);
  }
}

}  // namespace parsurf::bench

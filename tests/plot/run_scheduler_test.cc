// RunScheduler without widgets: a fake host stands for the windows, and the
// test turns the event loop by hand (one TakeWork per wake, FrameElapsed when
// it says so), so every order of events is chosen, not timed.
#include "plot/run_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/surface_grid.h"
#include "tests/support/whole_run.h"

namespace parsurf {
namespace {

class FakeWindows : public SchedulerHost {
 public:
  FakeWindows() { SetupCanvas(canvas, kPictureWidth, kPictureHeight); }

  ViewState& State() override { return state; }
  Canvas& Picture() override { return canvas; }
  PanelTexts ReadTexts() const override { return texts; }
  void WriteTexts(const PanelTexts& written) override { texts = written; }
  void ShowViewWindow() override {}
  void ShowPicture(bool whole) override { ++(whole ? shown_whole : shown_part); }
  void ShowBusy(bool is_busy) override { busy = is_busy; }
  void ShowBox(BoxKind, std::string_view text) override {
    boxes.emplace_back(text);
    if (on_box) on_box();
  }
  void BoxOpening() override { ++drags_cancelled; }
  void FocusField(NumericField) override {}
  void StartFrame() override {
    frame_running = true;
    ++frames_started;
    started_texts.push_back(texts);
  }
  void StopFrame() override { frame_running = false; }
  void Wake() override {
    {
      const std::lock_guard lock(mutex_);
      ++wakes_;
    }
    woken_.notify_all();
  }
  void RunFinished(const RunResult& result, const Box3D&) override {
    if (on_finished) on_finished(result);
  }
  void RunEnded() override { ++runs_ended; }
  void FitEnded() override { ++fits_ended; }

  // One turn of the event loop: waits (up to a minute, which only keeps a
  // broken build from hanging) for a wake and takes it.
  bool TakeOneWake() {
    std::unique_lock lock(mutex_);
    if (!woken_.wait_for(lock, std::chrono::minutes(1), [this] { return wakes_ > 0; })) {
      return false;
    }
    --wakes_;
    return true;
  }

  ViewState state;
  Canvas canvas;
  PanelTexts texts = DefaultPanelTexts();
  bool busy = false;
  bool frame_running = false;
  int frames_started = 0;
  int drags_cancelled = 0;
  int runs_ended = 0;
  int fits_ended = 0;
  int shown_whole = 0;
  int shown_part = 0;
  std::vector<PanelTexts> started_texts;  // as each gesture's run started
  std::vector<std::string> boxes;
  std::function<void()> on_box;
  std::function<void(const RunResult&)> on_finished;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int wakes_ = 0;
};

class CurveCount : public CurveObserver {
 public:
  void CurveDrawn(char, int) override { ++curves; }
  int curves = 0;
};

// The first curve (r = 1) comes at once; each point of the second takes
// many seconds.
PanelTexts LongEvaluation() {
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "R^2147483647";
  texts[NumericField::R1] = "1";
  texts[NumericField::R2] = "1.0000001";
  return texts;
}

std::unique_ptr<Canvas> PictureOf(const PanelTexts& texts) {
  auto canvas = std::make_unique<Canvas>();
  SetupCanvas(*canvas, kPictureWidth, kPictureHeight);
  ViewState state;
  QuietPlotHost host;
  RunSurfacePlot(state, *canvas, texts, host);
  return canvas;
}

bool SamePixels(const Canvas& a, const Canvas& b) {
  for (int y = 0; y < a.Height(); ++y) {
    if (std::vector<std::uint8_t>(a.Row(y), a.Row(y) + 3 * a.Width()) !=
        std::vector<std::uint8_t>(b.Row(y), b.Row(y) + 3 * b.Width())) {
      return false;
    }
  }
  return true;
}

ViewEdit Turn(double degrees) {
  return [degrees](const PanelTexts& texts) { return TurnView(texts, degrees, 0); };
}

class RunSchedulerTest : public testing::Test {
 protected:
  void SetUp() override {
    scheduler_ = std::make_unique<RunScheduler>(windows_);
    scheduler_->SetCurveObserver(&curves_);
  }
  // Turns the event loop until `done` holds.
  void TurnUntil(const std::function<bool()>& done) {
    while (!done()) {
      ASSERT_TRUE(windows_.TakeOneWake()) << "no wake within a minute";
      scheduler_->TakeWork();
    }
  }

  FakeWindows windows_;
  CurveCount curves_;
  std::unique_ptr<RunScheduler> scheduler_;
};

TEST_F(RunSchedulerTest, RestartDuringARunDrawsOnlyTheNewRun) {
  windows_.texts = LongEvaluation();
  scheduler_->Start();
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kRunning);
  EXPECT_TRUE(windows_.busy);
  TurnUntil([&] { return curves_.curves == 1; });
  // The worker is now inside the second curve's first, long evaluation.
  windows_.texts = DefaultPanelTexts();
  scheduler_->Start();
  TurnUntil([&] { return windows_.runs_ended == 1; });
  EXPECT_EQ(curves_.curves, 1 + 82);
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kIdle);
  EXPECT_FALSE(windows_.busy);
  EXPECT_TRUE(SamePixels(windows_.canvas, *PictureOf(DefaultPanelTexts())));
  EXPECT_TRUE(windows_.boxes.empty());
}

TEST_F(RunSchedulerTest, GesturesDuringARunWaitAsOneRestart) {
  const struct {
    const char* name;
    bool frame_ends_first;  // else the run ends first
  } cases[] = {{"the frame ends first", true}, {"the run ends first", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows_.texts = DefaultPanelTexts();
    windows_.frames_started = 0;
    windows_.runs_ended = 0;
    scheduler_->EditView(Turn(10));
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kGestureFrame);
    EXPECT_TRUE(windows_.frame_running);
    // Two more gestures: the fields follow each, one restart waits.
    scheduler_->EditView(Turn(10));
    scheduler_->EditView(Turn(10));
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kRestartPending);
    EXPECT_EQ(windows_.frames_started, 1);
    const PanelTexts latest =
        *TurnView(*TurnView(*TurnView(DefaultPanelTexts(), 10, 0), 10, 0), 10, 0);
    EXPECT_EQ(windows_.texts.numeric, latest.numeric);
    if (c.frame_ends_first) {
      // The run goes on out of sight: a later gesture waits.
      scheduler_->FrameElapsed();
      EXPECT_EQ(scheduler_->Phase(), RunPhase::kRestartPending);
      EXPECT_EQ(windows_.frames_started, 1);
    }
    TurnUntil([&] { return windows_.runs_ended == 1; });
    // The first run completed; one restart, for the latest texts, whose run
    // ends by itself.
    EXPECT_EQ(windows_.frames_started, 2);
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kIdle);
    EXPECT_TRUE(SamePixels(windows_.canvas, *PictureOf(latest)));
  }
}

// A drag whose moves come faster than a run: each frame elapses with a later
// move waiting. Every run it starts completes and is shown whole, never in
// part, and is the picture of the view it started with; once the drag stops
// the last view is drawn and the fields say it.
TEST_F(RunSchedulerTest, EveryRunOfAContinuousDragCompletesAndIsShown) {
  int complete = 0;
  int wrong_pictures = 0;
  windows_.on_finished = [&](const RunResult& result) {
    ASSERT_EQ(result.outcome, RunOutcome::kComplete);
    ++complete;
    wrong_pictures += !SamePixels(windows_.canvas, *PictureOf(windows_.started_texts.back()));
  };
  const PanelTexts at_press = windows_.texts;
  constexpr int kMoves = 40;
  for (int move = 1; move <= kMoves; ++move) {
    scheduler_->EditView(
        [&](const PanelTexts&) { return TurnView(at_press, 0.5 * move, 0.25 * move); });
    // The frame of the run under way ends after this move.
    if (move > 1 && windows_.frame_running) scheduler_->FrameElapsed();
    const int before = curves_.curves;
    TurnUntil([&] { return curves_.curves >= before + 10 || windows_.runs_ended == 1; });
  }
  const PanelTexts last = *TurnView(at_press, 0.5 * kMoves, 0.25 * kMoves);
  EXPECT_EQ(windows_.texts.numeric, last.numeric);
  TurnUntil([&] { return windows_.runs_ended == 1; });
  EXPECT_GE(windows_.frames_started, 4);
  EXPECT_EQ(complete, windows_.frames_started);
  EXPECT_EQ(windows_.shown_whole, complete);
  EXPECT_EQ(windows_.shown_part, 0);
  EXPECT_EQ(wrong_pictures, 0);
  EXPECT_EQ(windows_.started_texts.back().numeric, last.numeric);
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kIdle);
  EXPECT_TRUE(SamePixels(windows_.canvas, *PictureOf(last)));
}

// A gesture's run that its first frame sees through with no move waiting
// grows in sight, as Start's does.
TEST_F(RunSchedulerTest, AGestureRunWithNoMoveWaitingIsShownAfterItsFrame) {
  windows_.texts = LongEvaluation();
  scheduler_->EditView(Turn(10));
  TurnUntil([&] { return curves_.curves == 1; });
  EXPECT_EQ(windows_.shown_part, 0);
  scheduler_->FrameElapsed();
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kRunning);
  EXPECT_EQ(windows_.shown_part, 1);
  // A move now waits for this run too.
  scheduler_->EditView(Turn(10));
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kRestartPending);
  scheduler_->End();
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kEnding);
}

TEST_F(RunSchedulerTest, StartAndExitActAtOnceOnADragsWaitingRestart) {
  const struct {
    const char* name;
    bool exit;
  } cases[] = {{"Start", false}, {"Exit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    windows_.texts = LongEvaluation();
    windows_.frames_started = 0;
    windows_.runs_ended = 0;
    curves_.curves = 0;
    scheduler_->EditView(Turn(10));
    scheduler_->EditView(Turn(10));
    ASSERT_EQ(scheduler_->Phase(), RunPhase::kRestartPending);
    const auto begun = std::chrono::steady_clock::now();
    if (c.exit) {
      scheduler_->End();
      EXPECT_EQ(scheduler_->Phase(), RunPhase::kEnding);
      scheduler_.reset();  // joins the worker, inside a long evaluation
      EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
      EXPECT_EQ(windows_.frames_started, 1);
      EXPECT_EQ(windows_.runs_ended, 0);
      continue;
    }
    // Start gives up the long run at once and draws the texts as they are.
    windows_.texts = DefaultPanelTexts();
    scheduler_->Start();
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kRunning);
    TurnUntil([&] { return windows_.runs_ended == 1; });
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
    EXPECT_EQ(windows_.frames_started, 1);  // no gesture's run followed
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kIdle);
    EXPECT_TRUE(SamePixels(windows_.canvas, *PictureOf(DefaultPanelTexts())));
  }
}

TEST_F(RunSchedulerTest, ProgressCountsTheCurvesOfEveryGrid) {
  const struct {
    int steps_r;
    int steps_s;
    int curves;
    Shading shading = Shading::kNone;
    int mesh_every = 1;
  } cases[] = {
      {40, 40, 82},
      {10, 5, 17},
      {1, 1, 4},
      // Over shaded cells every tenth curve and the last: 0, 10, ..., 40, 45 and 0, 10, 20.
      {45, 20, 9, Shading::kSides, 10},
      {45, 20, 67, Shading::kNone, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curves);
    RunOptions options;
    options.stepsR = c.steps_r;
    options.stepsS = c.steps_s;
    options.shading = c.shading;
    options.meshEvery = c.mesh_every;
    scheduler_->SetOptions(options);
    windows_.runs_ended = 0;
    const auto before = std::chrono::steady_clock::now();
    scheduler_->Start();
    EXPECT_EQ(scheduler_->Progress().curvesTotal, c.curves);
    EXPECT_EQ(scheduler_->Progress().curvesDrawn, 0);
    EXPECT_GE(scheduler_->Progress().started, before);
    TurnUntil([&] { return windows_.runs_ended == 1; });
    EXPECT_EQ(scheduler_->Progress().curvesDrawn, c.curves);
  }
}

TEST_F(RunSchedulerTest, NoGestureOrFitActsWhileABoxIsUp) {
  scheduler_->Start();
  int curves_under_box = 0;
  windows_.on_box = [&] {
    scheduler_->EditView(Turn(10));
    scheduler_->Fit();
    EXPECT_EQ(scheduler_->Phase(), RunPhase::kRunning);
    // The box's own event loop goes on drawing the run.
    const int before = curves_.curves;
    TurnUntil([&] { return curves_.curves > before || windows_.runs_ended == 1; });
    curves_under_box = curves_.curves - before;
  };
  scheduler_->ShowBox(BoxKind::kError, "Cannot write a.json: Permission denied.");
  windows_.on_box = nullptr;
  EXPECT_EQ(windows_.drags_cancelled, 1);
  EXPECT_GE(curves_under_box, 1);
  EXPECT_EQ(windows_.texts.numeric, DefaultPanelTexts().numeric);
  TurnUntil([&] { return windows_.runs_ended == 1; });
  EXPECT_EQ(curves_.curves, 82);
  // Once it is closed, gestures act again.
  scheduler_->EditView(Turn(10));
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kGestureFrame);
}

TEST_F(RunSchedulerTest, AFailingGestureRunShowsOneBoxAndDropsTheWaitingRestart) {
  windows_.texts.z = "sqrt(3-r)";  // a message after twenty curves
  scheduler_->EditView(Turn(10));
  scheduler_->EditView(Turn(10));
  ASSERT_EQ(scheduler_->Phase(), RunPhase::kRestartPending);
  TurnUntil([&] { return windows_.runs_ended == 1; });
  EXPECT_EQ(windows_.boxes, std::vector<std::string>{"Z\xC3\xA1porn\xC3\xBD argument odmocniny"});
  EXPECT_EQ(windows_.drags_cancelled, 1);
  EXPECT_EQ(windows_.frames_started, 1);
  EXPECT_EQ(curves_.curves, 20);
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kIdle);
}

TEST_F(RunSchedulerTest, FitWritesTheFittedWindowAndRedraws) {
  scheduler_->Fit();
  EXPECT_TRUE(scheduler_->FitInProgress());
  TurnUntil([&] { return windows_.fits_ended == 1; });
  RunResult outcome;
  const auto fitted =
      FitPanelTexts(DefaultPanelTexts(), kPictureWidth, kPictureHeight, RunOptions{}, outcome);
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(windows_.texts.numeric, fitted->numeric);
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kGestureFrame);
  TurnUntil([&] { return windows_.runs_ended == 1; });
  EXPECT_TRUE(SamePixels(windows_.canvas, *PictureOf(*fitted)));
}

TEST_F(RunSchedulerTest, ExitDuringAFitEndsAtOnceAndNothingStartsAfter) {
  windows_.texts = LongEvaluation();
  scheduler_->Fit();
  ASSERT_TRUE(scheduler_->FitInProgress());
  const auto begun = std::chrono::steady_clock::now();
  scheduler_->End();
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kEnding);
  scheduler_->Start();
  scheduler_->EditView(Turn(10));
  scheduler_->Fit();
  EXPECT_EQ(scheduler_->Phase(), RunPhase::kEnding);
  // The program's end joins the worker, which gives up the evaluation it is
  // in (each takes many seconds).
  scheduler_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  EXPECT_EQ(windows_.fits_ended, 0);
  EXPECT_EQ(curves_.curves, 0);
  EXPECT_TRUE(windows_.boxes.empty());
  EXPECT_EQ(windows_.texts.numeric, LongEvaluation().numeric);
}

}  // namespace
}  // namespace parsurf

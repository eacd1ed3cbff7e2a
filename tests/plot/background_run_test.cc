// BackgroundRun on its own, without windows: what the worker hands over for
// a run and a fit, restarting and stopping, also in the middle of one long
// evaluation.
#include "plot/background_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "numeric/fp_faults.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/surface_grid.h"
#include "render/canvas.h"
#include "tests/support/whole_run.h"

namespace parsurf {
namespace {

// Counts the worker's wakes, as an event loop would see them.
class Wakes {
 public:
  void Wake() {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    woken_.notify_all();
  }
  // Waits until there have been more than `seen` wakes; false after a minute,
  // which only keeps a broken build from hanging.
  bool WaitBeyond(int seen) {
    std::unique_lock lock(mutex_);
    return woken_.wait_for(lock, std::chrono::minutes(1), [&] { return count_ > seen; });
  }
  int Count() {
    const std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  int count_ = 0;
};

// What the owner took of one run.
struct Taken {
  std::vector<MappedCurve> curves;
  std::optional<RunEnd> end;
};

class BackgroundRunTest : public testing::Test {
 protected:
  void SetUp() override {
    SetupCanvas(canvas_, kPictureWidth, kPictureHeight);
    run_ = std::make_unique<BackgroundRun>([this] { wakes_.Wake(); });
  }

  // Prepares the run on this thread, as the windows do, and starts it.
  void Start(const PanelTexts& texts, const RunOptions& options = RunOptions{}) {
    state_ = ViewState();
    SurfacePrograms programs;
    QuietPlotHost host;
    ASSERT_EQ(PrepareRun(state_, canvas_, texts, host, programs, options), std::nullopt);
    run_->Start(state_, programs, options);
  }

  // Takes events as an owner does (again while more wait, otherwise after
  // the next wake) until `enough` says so; draws each curve.
  template <typename Enough>
  Taken TakeUntil(Enough enough, std::optional<FitResult>* fit = nullptr) {
    Taken taken;
    for (;;) {
      const int seen = wakes_.Count();
      TakenEvent event = run_->TakeEvent();
      if (event.event) {
        if (auto* curve = std::get_if<MappedCurve>(&*event.event)) {
          DrawMappedCurve(canvas_, *curve);
          taken.curves.push_back(std::move(*curve));
        } else if (auto* end = std::get_if<RunEnd>(&*event.event)) {
          taken.end = std::move(*end);
        } else if (fit != nullptr) {
          *fit = std::move(std::get<FitResult>(*event.event));
        }
      }
      if (enough(taken)) return taken;
      if (!event.more && !wakes_.WaitBeyond(seen)) {
        ADD_FAILURE() << "no wake within a minute";
        return taken;
      }
    }
  }
  Taken TakeToTheEnd() {
    return TakeUntil([](const Taken& taken) { return taken.end.has_value(); });
  }

  Wakes wakes_;
  ViewState state_;
  Canvas canvas_;
  std::unique_ptr<BackgroundRun> run_;
};

// The same run on this thread.
struct Synchronous {
  ViewState state;
  Canvas canvas;
  RunResult result;
  std::string fault;
};

std::unique_ptr<Synchronous> RunHere(const PanelTexts& texts,
                                     const RunOptions& options = RunOptions{}) {
  auto run = std::make_unique<Synchronous>();
  SetupCanvas(run->canvas, kPictureWidth, kPictureHeight);
  QuietPlotHost host;
  try {
    run->result = RunSurfacePlot(run->state, run->canvas, texts, host, nullptr, options);
  } catch (const EMathError& fault) {
    run->fault = fault.what();
  }
  return run;
}

bool SamePixels(const Canvas& a, const Canvas& b) {
  const std::size_t size = a.Stride() * static_cast<std::size_t>(a.Height());
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::vector<std::uint8_t>(a.Bytes(), a.Bytes() + size) ==
             std::vector<std::uint8_t>(b.Bytes(), b.Bytes() + size);
}

// The default surface with a z that gives a message once r passes 3.
PanelTexts MessageAtR3() {
  PanelTexts texts = DefaultPanelTexts();
  texts.z = "sqrt(3-r)";
  return texts;
}

// The default surface with an x that makes mapping a point fault once two
// curves are drawn.
PanelTexts FaultWhileMapping() {
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "1000000000*sqr(r*(s-3.14))";
  return texts;
}

// The second curve's evaluations would each take many seconds.
PanelTexts LongEvaluation() {
  PanelTexts texts = DefaultPanelTexts();
  texts.x = "R^2147483647";
  texts[NumericField::R1] = "1";
  texts[NumericField::R2] = "1.0000001";
  return texts;
}

TEST_F(BackgroundRunTest, HandsOverWhatTheRunOnTheCallersThreadDraws) {
  const struct {
    const char* name;
    PanelTexts texts;
    RunOutcome outcome;
    std::size_t curves;
  } cases[] = {
      {"complete", DefaultPanelTexts(), RunOutcome::kComplete, 82},
      {"message", MessageAtR3(), RunOutcome::kMessage, 20},
      {"fault while mapping", FaultWhileMapping(), RunOutcome::kFault, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.texts);
    const Taken taken = TakeToTheEnd();
    ASSERT_TRUE(taken.end.has_value());
    const RunResult& result = taken.end->result;
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(taken.curves.size(), c.curves);
    const auto expected = RunHere(c.texts);
    EXPECT_TRUE(SamePixels(canvas_, expected->canvas));
    if (c.outcome == RunOutcome::kFault) {
      EXPECT_EQ(result.message, expected->fault);
      EXPECT_THROW(std::rethrow_exception(result.fault), EInvalidOp);
    } else {
      EXPECT_EQ(result.message, expected->result.message);
    }
    // The view state comes back as the run left it.
    ASSERT_NE(taken.end->state, nullptr);
    EXPECT_EQ(taken.end->state->Vars.R, expected->state.Vars.R);
    EXPECT_EQ(taken.end->state->Vars.S, expected->state.Vars.S);
    EXPECT_EQ(taken.end->state->DS, expected->state.DS);
    // Nothing is left after the end.
    EXPECT_FALSE(run_->TakeEvent().event.has_value());
  }
}

// Hidden lines are worked out on the worker; the owner draws the same
// picture as the run on its own thread, and a message or fault comes before
// any curve.
TEST_F(BackgroundRunTest, HiddenLinesDrawWhatTheRunOnTheCallersThreadDraws) {
  RunOptions options;
  options.hideHiddenLines = true;
  options.SetSteps(30);
  options.pen = Color{0, 0, 200};
  const struct {
    const char* name;
    PanelTexts texts;
    RunOutcome outcome;
    std::size_t curves;
  } cases[] = {
      {"complete", DefaultPanelTexts(), RunOutcome::kComplete, 62},
      {"message", MessageAtR3(), RunOutcome::kMessage, 0},
      {"fault while mapping", FaultWhileMapping(), RunOutcome::kFault, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.texts, options);
    const Taken taken = TakeToTheEnd();
    ASSERT_TRUE(taken.end.has_value());
    EXPECT_EQ(taken.end->result.outcome, c.outcome);
    EXPECT_EQ(taken.curves.size(), c.curves);
    const auto expected = RunHere(c.texts, options);
    EXPECT_TRUE(SamePixels(canvas_, expected->canvas));
    for (const MappedCurve& curve : taken.curves) EXPECT_NE(curve.drawer, nullptr);
  }
  // Hidden lines took some pixels away.
  RunOptions plainOptions = options;
  plainOptions.hideHiddenLines = false;
  const auto plain = RunHere(DefaultPanelTexts(), plainOptions);
  Start(DefaultPanelTexts(), options);
  TakeToTheEnd();
  EXPECT_FALSE(SamePixels(canvas_, plain->canvas));
}

TEST_F(BackgroundRunTest, StartInTheMiddleOfALongEvaluationDropsTheOldRun) {
  Start(LongEvaluation());
  // The first curve (r = 1) comes at once; the worker is then inside the
  // first power of the second, which would take many seconds.
  const Taken first = TakeUntil([](const Taken& taken) { return !taken.curves.empty(); });
  ASSERT_EQ(first.curves.size(), 1u);
  Start(DefaultPanelTexts());
  // Only the new run's curves and end are taken, all of them.
  const Taken second = TakeToTheEnd();
  ASSERT_TRUE(second.end.has_value());
  EXPECT_EQ(second.end->result.outcome, RunOutcome::kComplete);
  EXPECT_EQ(second.curves.size(), 82u);
  EXPECT_TRUE(SamePixels(canvas_, RunHere(DefaultPanelTexts())->canvas));
}

TEST_F(BackgroundRunTest, StopDropsEverythingOfTheRun) {
  Start(DefaultPanelTexts());
  run_->Stop();
  // Whatever the worker did before it saw the request is gone, its end too.
  EXPECT_FALSE(run_->TakeEvent().event.has_value());
  // The worker goes on with the next run.
  Start(DefaultPanelTexts());
  EXPECT_EQ(TakeToTheEnd().curves.size(), 82u);
}

TEST_F(BackgroundRunTest, DestroyingItInTheMiddleOfALongEvaluationJoinsTheWorkerAtOnce) {
  Start(LongEvaluation());
  TakeUntil([](const Taken& taken) { return !taken.curves.empty(); });
  // The worker is inside a power that takes many seconds, and 40 more
  // follow; the destructor returns once the worker has given it up.
  const auto begun = std::chrono::steady_clock::now();
  run_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
}

TEST_F(BackgroundRunTest, FitHandsOverWhatFitPanelTextsGives) {
  const struct {
    const char* name;
    PanelTexts texts;
    RunOutcome outcome;
  } cases[] = {
      {"fitted", DefaultPanelTexts(), RunOutcome::kComplete},
      {"message", MessageAtR3(), RunOutcome::kMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_->StartFit(c.texts, RunOptions{}, CanvasSize{kPictureWidth, kPictureHeight});
    std::optional<FitResult> fit;
    TakeUntil([&](const Taken&) { return fit.has_value(); }, &fit);
    RunResult outcome;
    const auto expected =
        FitPanelTexts(c.texts, kPictureWidth, kPictureHeight, RunOptions{}, outcome);
    EXPECT_EQ(fit->outcome.outcome, c.outcome);
    EXPECT_EQ(fit->outcome.message, outcome.message);
    EXPECT_EQ(fit->from.numeric, c.texts.numeric);
    ASSERT_EQ(fit->texts.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(fit->texts->numeric, expected->numeric);
    }
  }
}

}  // namespace
}  // namespace parsurf

#include "plot/run_scheduler.h"

#include <exception>
#include <optional>
#include <variant>

namespace parsurf {
namespace {

bool SameTexts(const PanelTexts& a, const PanelTexts& b) {
  return a.numeric == b.numeric && a.x == b.x && a.y == b.y && a.z == b.z;
}

bool ShowsBox(const RunResult& result) {
  return result.outcome == RunOutcome::kMessage || result.outcome == RunOutcome::kBadField ||
         result.outcome == RunOutcome::kFault;
}

}  // namespace

// What the preparation of a run needs from the windows.
class RunScheduler::PrepareHost final : public ViewHost {
 public:
  explicit PrepareHost(RunScheduler& scheduler) : scheduler_(scheduler) {}

  void ShowViewWindow() override { scheduler_.windows_.ShowViewWindow(); }
  void ShowErrorIn(int surface, std::string_view message) override {
    if (scheduler_.phase_ != RunPhase::kEnding && !scheduler_.quiet_) {
      scheduler_.windows_.NameBoxSurface(surface);
    }
    ShowError(message);
  }
  void ShowError(std::string_view message) override {
    // The box's own event loop then shows the canvas as the run left it.
    scheduler_.windows_.ShowPicture(true);
    if (scheduler_.phase_ == RunPhase::kEnding || scheduler_.quiet_) return;
    scheduler_.ShowBox(BoxKind::kError, message);
  }

 private:
  RunScheduler& scheduler_;
};

RunScheduler::BoxGuard::BoxGuard(RunScheduler& scheduler) : scheduler_(scheduler) {
  ++scheduler_.boxes_open_;
  if (scheduler_.phase_ == RunPhase::kRestartPending) {
    scheduler_.phase_ = scheduler_.in_sight_ ? RunPhase::kRunning : RunPhase::kGestureFrame;
  }
  scheduler_.windows_.BoxOpening();
}

RunScheduler::BoxGuard::~BoxGuard() {
  --scheduler_.boxes_open_;
}

RunScheduler::RunScheduler(SchedulerHost& windows)
    : windows_(windows), worker_([this] { windows_.Wake(); }) {}

// The worker goes first (it is the last member): it may still wake the windows.
RunScheduler::~RunScheduler() = default;

bool RunScheduler::RunInProgress() const {
  return phase_ == RunPhase::kRunning || phase_ == RunPhase::kGestureFrame ||
         phase_ == RunPhase::kRestartPending;
}

void RunScheduler::Start() {
  StartRun(false);
}

void RunScheduler::Redraw() {
  if (TakesViewChanges()) RestartForGesture(true);
}

void RunScheduler::EditView(const ViewEdit& edit) {
  if (!TakesViewChanges()) return;
  const std::optional<PanelTexts> next = edit(windows_.ReadTexts());
  if (!next) return;
  windows_.WriteTexts(*next);
  RestartForGesture();
}

void RunScheduler::Fit() {
  if (!TakesViewChanges()) return;
  // Like any gesture, a fit gives up the run in progress: its run follows.
  StopWork();
  try {
    const Canvas& canvas = windows_.Picture();
    std::vector<SurfaceToFit> surfaces;
    for (SurfaceInput& input : Inputs()) {
      surfaces.push_back({std::move(input.texts), input.options, input.surface});
    }
    worker_.StartFit(windows_.ReadTexts(), std::move(surfaces),
                     CanvasSize{canvas.Width(), canvas.Height()});
    phase_ = RunPhase::kFitting;
  } catch (const std::exception& failure) {
    ShowBox(BoxKind::kFault, failure.what());
    windows_.FitEnded();
  }
}

void RunScheduler::End() {
  StopWork();
  phase_ = RunPhase::kEnding;
}

void RunScheduler::FrameElapsed() {
  // With a later gesture waiting, the run stays out of sight until it is
  // complete, so a drag shows no half picture.
  if (phase_ == RunPhase::kGestureFrame) {
    phase_ = RunPhase::kRunning;
    in_sight_ = true;
    windows_.ShowPicture(false);
  }
}

void RunScheduler::TakeWork() {
  TakenEvent taken = worker_.TakeEvent();
  if (taken.event) {
    if (auto* shading = std::get_if<SceneShading>(&*taken.event)) {
      windows_.DrawShading(*shading);
      ShowProgress();
    } else if (auto* curve = std::get_if<MappedCurve>(&*taken.event)) {
      windows_.DrawCurve(*curve);
      run_bounds_.Add(curve->bounds);
      ++progress_.curvesDrawn;
      ShowProgress();
      if (!curve->faulted && observer_ != nullptr) {
        observer_->CurveDrawn(curve->family, curve->points);
      }
    } else if (auto* end = std::get_if<RunEnd>(&*taken.event)) {
      EndRun(*end);
    } else {
      EndFit(std::get<FitResult>(*taken.event));
    }
  }
  // One event per turn, after what the last one may have queued (a click
  // handled between two curves, as it would be between two repaints).
  if (taken.more) windows_.Wake();
}

void RunScheduler::ShowBox(BoxKind kind, std::string_view text) {
  const BoxGuard guard(*this);
  windows_.ShowBox(kind, text);
}

void RunScheduler::StartRun(bool gesture, bool quiet) {
  if (phase_ == RunPhase::kEnding) return;
  StopWork();
  quiet_ = quiet;
  if (gesture) windows_.StartFrame();
  PrepareHost host(*this);
  try {
    windows_.PrepareCanvas();
    PreparedScene prepared;
    const std::vector<SurfaceInput> inputs = Inputs();
    const std::optional<RunResult> ended =
        PrepareScene(windows_.State(), windows_.Picture(), inputs, host, prepared);
    if (ended) {
      windows_.ShowPicture(false);
      if (phase_ != RunPhase::kEnding && !quiet) {
        if (ended->badField) windows_.FocusField(*ended->badField);
        windows_.FocusExpression(*ended);
      }
      return;
    }
    if (!gesture) windows_.ShowPicture(false);
    run_bounds_ = Box3D{};
    progress_ = RunProgress{0, 0, std::chrono::steady_clock::now()};
    for (const PreparedSurface& surface : prepared) {
      const int every = MeshEveryOf(surface.options);
      progress_.curvesTotal += MeshCurvesDrawn(ClampSteps(surface.options.stepsR), every) +
                               MeshCurvesDrawn(ClampSteps(surface.options.stepsS), every);
    }
    worker_.Start(std::move(prepared));
    ++runs_started_;
    phase_ = gesture ? RunPhase::kGestureFrame : RunPhase::kRunning;
    in_sight_ = !gesture;
    windows_.ShowBusy(true);
  } catch (const std::exception& failure) {
    // A fault while preparing (a field too large, a 2D window of zero width
    // or height), or a worker that cannot start. The picture is brought up
    // to date before the box.
    windows_.ShowPicture(true);
    if (phase_ != RunPhase::kEnding && !quiet) ShowBox(BoxKind::kFault, failure.what());
  }
}

std::vector<SurfaceInput> RunScheduler::Inputs() const {
  if (const std::optional<Scene> scene = windows_.ReadScene()) return SceneInputs(*scene, options_);
  return {SurfaceInput{windows_.ReadTexts(), options_, 0}};
}

void RunScheduler::RestartForGesture(bool quiet) {
  if (RunInProgress()) {
    // The run under way goes on and is shown whole; the latest texts follow.
    quiet_restart_ = phase_ == RunPhase::kRestartPending ? quiet_restart_ && quiet : quiet;
    phase_ = RunPhase::kRestartPending;
    return;
  }
  StartRun(true, quiet);
}

void RunScheduler::StopWork() {
  worker_.Stop();
  ++runs_started_;
  windows_.StopFrame();
  windows_.ShowBusy(false);
  in_sight_ = false;
  if (phase_ != RunPhase::kEnding) phase_ = RunPhase::kIdle;
}

void RunScheduler::ShowProgress() {
  if (in_sight_) windows_.ShowPicture(false);
}

void RunScheduler::EndRun(RunEnd& end) {
  if (phase_ == RunPhase::kEnding) return;
  const std::uint64_t run = runs_started_;
  bool restart = phase_ == RunPhase::kRestartPending;
  windows_.ShowBusy(false);
  windows_.StopFrame();
  // The frame is over; the run is in progress until its box has closed.
  phase_ = RunPhase::kRunning;
  in_sight_ = true;
  if (end.state) windows_.State() = *end.state;
  windows_.RunFinished(end.result, run_bounds_);
  // The box's own event loop shows the picture up to date behind it.
  windows_.ShowPicture(true);
  const RunResult& result = end.result;
  if (ShowsBox(result) && !quiet_) {
    restart = false;  // the box drops a waiting restart
    ShowEndBox(result);
    if (phase_ != RunPhase::kEnding) windows_.FocusExpression(result);
  }
  // A Start, Fit or End while the box was up belongs to later work.
  if (run != runs_started_) return;
  phase_ = RunPhase::kIdle;
  in_sight_ = false;
  // The latest gesture is drawn now; the run that follows ends in its turn.
  if (restart) {
    StartRun(true, quiet_restart_);
    return;
  }
  windows_.RunEnded();
}

void RunScheduler::EndFit(const FitResult& fit) {
  if (phase_ == RunPhase::kEnding) return;
  phase_ = RunPhase::kIdle;
  if (boxes_open_ == 0) {
    if (ShowsBox(fit.outcome)) {
      ShowEndBox(fit.outcome);
      if (phase_ != RunPhase::kEnding) {
        if (fit.outcome.badField) windows_.FocusField(*fit.outcome.badField);
        windows_.FocusExpression(fit.outcome);
      }
    } else if (fit.texts && SameTexts(windows_.ReadTexts(), fit.from)) {
      windows_.WriteTexts(*fit.texts);
      RestartForGesture();
    }
  }
  windows_.FitEnded();
}

void RunScheduler::ShowEndBox(const RunResult& result) {
  windows_.NameBoxSurface(result.surface);
  ShowBox(result.outcome == RunOutcome::kFault ? BoxKind::kFault : BoxKind::kError, result.message);
}

}  // namespace parsurf

// RunScheduler: decides when the windows' runs and fits start, restart and
// end, and carries them out on one worker thread (BackgroundRun). It knows
// no widget: the windows implement SchedulerHost and call the scheduler on
// their own thread.
//
// Its phase says what is going on:
//   kIdle            nothing is computed;
//   kRunning         a run's curves are computed and each is drawn and shown
//                    as it arrives (until the box of its end has closed);
//   kGestureFrame    a run started by a gesture: drawn but not shown until
//                    it is complete, or until its first frame has passed
//                    with no later gesture waiting (it is then kRunning);
//   kRestartPending  a run (of either kind) with a later gesture waiting:
//                    the run goes on to its end and is shown whole, then
//                    one restart reads the texts as they are then;
//   kFitting         the worker evaluates the grid for Fit;
//   kEnding          the program is ending: nothing starts any more.
// So during a continuous drag every run started completes and is shown:
// the picture lags the panel's fields by at most the run under way, and
// when the drag stops the run of its last view is drawn and shown. (A run
// of another view of the same scene takes as long as the one under way, so
// giving that one up would never show a picture sooner.)
// Start (a click, hidden lines, a loaded file) restarts at once. A restart
// stops the job in progress at its next curve boundary or inside a long
// evaluation, and nothing more of it is drawn. Fit gives up the run in
// progress; a gesture, Start or another Fit gives up a fit in progress, and
// a fit whose texts were edited meanwhile is dropped. End stops everything
// at once; the destructor joins the worker.
//
// Boxes: every modal box the windows show is bracketed by a BoxGuard. While
// one is up, no gesture and no Fit acts, and a waiting restart is dropped, so
// a failing drag shows one box. A run's message or fault shows its box once
// the curves before it are drawn; a field that is not a number then gets the
// focus. Nothing thrown by a run reaches the caller: a fault while preparing
// shows the fault box.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "plot/background_run.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/scene.h"
#include "plot/scene_run.h"
#include "plot/surface_plot_run.h"
#include "plot/view_operations.h"
#include "plot/view_state.h"
#include "render/box3d.h"
#include "render/canvas.h"

namespace parsurf {

// A run started by a gesture is first shown when complete, or after this
// with no later gesture waiting.
inline constexpr int kGestureFrameMilliseconds = 16;

// How far the run in progress has come: its curves drawn of all it draws
// (over every shown surface, the rows and the columns of each grid), and
// when it started.
struct RunProgress {
  int curvesDrawn = 0;
  int curvesTotal = 0;
  std::chrono::steady_clock::time_point started;
};

enum class RunPhase { kIdle, kRunning, kGestureFrame, kRestartPending, kFitting, kEnding };

enum class BoxKind { kError, kFault };

// What the scheduler asks of the windows. Every call but Wake comes on the
// owner's thread.
class SchedulerHost {
 public:
  virtual ~SchedulerHost() = default;

  virtual ViewState& State() = 0;
  virtual Canvas& Picture() = 0;
  // The seventeen texts as the panel holds them now; writes them back.
  virtual PanelTexts ReadTexts() const = 0;
  // The whole scene to draw, with the panel's texts (ReadTexts) as those of
  // its selected surface; nullopt for the one surface of ReadTexts, drawn
  // with the options' steps and colours.
  virtual std::optional<Scene> ReadScene() const { return std::nullopt; }
  virtual void WriteTexts(const PanelTexts& texts) = 0;
  virtual void ShowViewWindow() = 0;
  // Shows the part of the canvas that changed; `whole`: all of it.
  virtual void ShowPicture(bool whole) = 0;
  virtual void ShowBusy(bool busy) = 0;
  // A modal box; returns when it is closed. Always called under a BoxGuard.
  virtual void ShowBox(BoxKind kind, std::string_view text) = 0;
  // A box is about to come up: a drag in progress ends.
  virtual void BoxOpening() = 0;
  // The next box is of a message or fault in surface `surface` (its index in
  // the scene of the run or fit), so that the box may name it.
  virtual void NameBoxSurface(int surface) { static_cast<void>(surface); }
  virtual void FocusField(NumericField field) = 0;
  // After the box of a message about one of the expressions: the cursor
  // where reading stopped.
  virtual void FocusExpression(const RunResult& result) { static_cast<void>(result); }
  // Before each run is prepared: the windows may give the canvas a new size.
  virtual void PrepareCanvas() {}
  // Calls FrameElapsed once kGestureFrameMilliseconds have passed, or not at
  // all after StopFrame.
  virtual void StartFrame() = 0;
  virtual void StopFrame() = 0;
  // On any thread: have TakeWork called soon on the owner's thread. Must
  // only post the call: never block, throw or call the scheduler.
  virtual void Wake() = 0;
  // Paints a run's shading on the canvas, before its first curve.
  virtual void DrawShading(const SceneShading& shading) {
    if (shading.cells) shading.cells->PaintOn(Picture());
  }
  // Draws a handed-over curve on the canvas (DrawMappedCurve unless the
  // windows draw it otherwise, as smooth lines do).
  virtual void DrawCurve(const MappedCurve& curve) { DrawMappedCurve(Picture(), curve); }
  // A run ended by itself (not a stopped one), before its picture is shown
  // whole and before its box: the windows may draw over the whole mesh (the
  // axes, from the box of the points of its curves) and say how it ended.
  virtual void RunFinished(const RunResult& result, const Box3D& bounds) {
    static_cast<void>(result);
    static_cast<void>(bounds);
  }
  // A run ended by itself (complete, or its box closed); not a stopped one.
  virtual void RunEnded() = 0;
  // A fit ended: its run started, its box closed, or it was dropped.
  virtual void FitEnded() = 0;
};

class RunScheduler {
 public:
  explicit RunScheduler(SchedulerHost& windows);
  ~RunScheduler();

  RunScheduler(const RunScheduler&) = delete;
  RunScheduler& operator=(const RunScheduler&) = delete;

  // Keeps the windows' box count for as long as it lives.
  class [[nodiscard]] BoxGuard {
   public:
    explicit BoxGuard(RunScheduler& scheduler);
    ~BoxGuard();
    BoxGuard(const BoxGuard&) = delete;
    BoxGuard& operator=(const BoxGuard&) = delete;

   private:
    RunScheduler& scheduler_;
  };

  RunPhase Phase() const { return phase_; }
  // From a Start whose curves are computed until the run has ended (after
  // its box, if it shows one) or was stopped.
  bool RunInProgress() const;
  bool FitInProgress() const { return phase_ == RunPhase::kFitting; }
  // Of the run in progress (while RunInProgress; the last run's after).
  const RunProgress& Progress() const { return progress_; }
  // Neither ending nor under a box: gestures, Fit and redraws may act.
  bool TakesViewChanges() const { return phase_ != RunPhase::kEnding && boxes_open_ == 0; }

  const RunOptions& Options() const { return options_; }
  // For the runs and fits that start from now on.
  void SetOptions(const RunOptions& options) { options_ = options; }
  // Sees each curve drawn from now on; may be null.
  void SetCurveObserver(CurveObserver* observer) { observer_ = observer; }

  // Start: gives up what is in progress and starts a run of the texts.
  void Start();
  // Draws the same texts again as a gesture's run but quiet: its message or
  // fault shows no box and moves no focus (the run before showed them). It
  // waits for a run in progress as a gesture does. Nothing happens under a
  // box or once ending.
  void Redraw();
  // A gesture's edit of the texts: writes the texts it gives and restarts,
  // now or once the run in progress ends. Nothing happens when it gives
  // nullopt, under a box, or once ending.
  void EditView(const ViewEdit& edit);
  // Fit: evaluates the grid on the worker, then writes the fitted window and
  // restarts, or shows the box Start would show and changes nothing. Nothing
  // happens under a box or once ending.
  void Fit();
  // Stops everything; nothing starts after this.
  void End();

  // The windows' timer: the gesture run's first frame has passed.
  void FrameElapsed();
  // Takes one event of the worker: draws a curve, or ends the run or fit.
  void TakeWork();

  // Shows a box under a guard, as every box of the windows is shown.
  void ShowBox(BoxKind kind, std::string_view text);

 private:
  class PrepareHost;

  // A quiet run shows no box and moves no focus.
  void StartRun(bool gesture, bool quiet = false);
  // Starts a gesture's run now, or once the run in progress ends.
  void RestartForGesture(bool quiet = false);
  // What a run or a fit reads: the host's scene, or its one surface.
  std::vector<SurfaceInput> Inputs() const;
  // Stops the job in progress; nothing of it is drawn any more.
  void StopWork();
  void ShowProgress();
  void EndRun(RunEnd& end);
  void EndFit(const FitResult& fit);
  // The box of a run's or a fit's message or fault.
  void ShowEndBox(const RunResult& result);

  SchedulerHost& windows_;
  RunOptions options_;
  CurveObserver* observer_ = nullptr;
  RunPhase phase_ = RunPhase::kIdle;
  bool quiet_ = false;          // the run in progress shows no box
  bool quiet_restart_ = false;  // the waiting restart is quiet (only redraws wait)
  bool in_sight_ = false;       // the run in progress is shown as it grows
  int boxes_open_ = 0;
  std::uint64_t runs_started_ = 0;  // tells a run's end from a later run's
  Box3D run_bounds_;                // of the points of the curves drawn so far
  RunProgress progress_;
  BackgroundRun worker_;
};

}  // namespace parsurf

// BackgroundRun: one worker thread that does one job at a time, the curves
// of a run or a fit, and hands what it finds to the thread that owns it.
//
// The owner prepares a run on its own thread (PrepareRun), then Start gives
// the worker a copy of the view state and the programs. The worker computes
// the curves (ComputeCurves) and queues each one, then the run's end (its
// RunResult and the view state as the run left it); the owner takes them
// with TakeEvent and draws each curve with DrawMappedCurve. StartFit gives
// the worker copies of the texts instead; it evaluates the grid
// (FitPanelTexts) and queues one FitResult. Start, StartFit and Stop never
// wait for the worker: they raise the stop request, and from the moment
// they return nothing of an earlier job is queued or taken any more. The
// worker looks at the stop request between points and inside a long power,
// so a job stops within moments even in the middle of one long evaluation.
// The destructor stops the job in progress and joins the thread.
//
// Threads share only the queue, the job and the flags below, all under one
// mutex, and the atomic stop request. A failure on the worker (even
// std::bad_alloc) ends that job with kFault; nothing escapes the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "expr/stop_request.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/scene_run.h"
#include "plot/surface_grid.h"
#include "plot/surface_plot_run.h"
#include "plot/view_operations.h"
#include "plot/view_state.h"

namespace parsurf {

// The last event of a run.
struct RunEnd {
  RunResult result;
  std::unique_ptr<ViewState> state;  // the view state as the run left it
};

// The one event of a fit.
struct FitResult {
  PanelTexts from;                  // the texts the fit started with
  std::optional<PanelTexts> texts;  // with the fitted window, when it could be fitted
  // kComplete, or how a run with the texts would end (its message or fault).
  // kComplete without texts: nothing to fit and nothing to show.
  RunResult outcome;
};

using RunEvent = std::variant<SceneShading, MappedCurve, RunEnd, FitResult>;

struct TakenEvent {
  std::optional<RunEvent> event;  // empty when none waits
  bool more = false;              // more events wait after this one
};

class BackgroundRun {
 public:
  // `wake` is called on the worker thread when an event is queued and no
  // wake is outstanding. A wake is outstanding until TakeEvent reports that
  // none wait any more; so while TakeEvent says `more`, the owner must call
  // it again later by itself. `wake` must only post a call to the owner's
  // thread: it must not block, throw, or take events itself.
  explicit BackgroundRun(std::function<void()> wake);
  ~BackgroundRun();

  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Stops the run in progress, drops its events, and starts computing the
  // curves of a prepared run on copies of `state` and `programs`, with
  // `options` (hidden lines are then worked out on the worker). Raises
  // std::system_error when the thread cannot be started.
  void Start(const ViewState& state, const SurfacePrograms& programs,
             const RunOptions& options = RunOptions{});
  // The same for the prepared surfaces of a scene (PrepareScene); the end's
  // state is the first surface's.
  void Start(PreparedScene scene);

  // Stops the job in progress, drops its events, and starts fitting the
  // window for copies of `texts` on a canvas of this size. Raises
  // std::system_error when the thread cannot be started.
  void StartFit(const PanelTexts& texts, const RunOptions& options, CanvasSize canvas);
  // The same for the surfaces of a scene (FitSurfaces): `texts`, the
  // panel's, get the window that frames all of them.
  void StartFit(const PanelTexts& texts, std::vector<SurfaceToFit> surfaces, CanvasSize canvas);

  // Stops the job in progress and drops its events; nothing of it is taken
  // after this returns, not even its end.
  void Stop();

  // The oldest event of the current job, if any.
  TakenEvent TakeEvent();

 private:
  struct RunJob {
    PreparedScene scene;
  };
  struct FitJob {
    PanelTexts texts;
    std::vector<SurfaceToFit> surfaces;
    CanvasSize canvas;
  };
  using Job = std::variant<RunJob, FitJob>;
  class QueueSink;

  void Begin(std::unique_ptr<Job> job);
  void WorkerLoop();
  void DoJob(RunJob& job, std::uint64_t generation);
  void DoJob(FitJob& job, std::uint64_t generation);
  // Queues an event of the job `generation`; dropped when that job is no
  // longer the current one.
  void Push(std::uint64_t generation, RunEvent event);
  // Under the lock: ends the current job's claim on the queue.
  void DropCurrentLocked();

  const std::function<void()> wake_;
  StopRequest stop_{false};

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::unique_ptr<Job> job_;       // waiting for the worker
  std::uint64_t generation_ = 0;   // the current job; events of others are dropped
  std::deque<RunEvent> events_;    // of the current job, oldest first
  bool wake_outstanding_ = false;  // a wake was given and TakeEvent has not emptied the queue
  bool shutdown_ = false;

  std::thread worker_;  // started by the first Start
};

}  // namespace parsurf

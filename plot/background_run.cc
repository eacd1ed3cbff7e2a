/*
 * Runs jobs on one worker thread and hands their results to the owner through a queue in which a
 * generation number ties results to their job. Begin replaces the waiting job and wakes
 * WorkerLoop, which takes the job and its generation under the mutex and computes with the mutex
 * released. DoJob sends what it finds through Push, which compares generations, so a superseded
 * job may run on for a while without its results reaching the owner. TakeEvent drains the queue
 * from the owner's side and shares the wake flag with Push, so a burst of events needs one wake.
 */
#include "plot/background_run.h"

#include <exception>
#include <string>
#include <utility>

#include "plot/surface_grid.h"

namespace parsurf {

// Queues each curve as an event of its run.
class BackgroundRun::QueueSink final : public CurveSink {
 public:
  QueueSink(BackgroundRun& owner, std::uint64_t generation)
      : owner_(owner), generation_(generation) {}

  void TakeShading(SceneShading shading) override { owner_.Push(generation_, std::move(shading)); }
  void TakeCurve(MappedCurve curve) override { owner_.Push(generation_, std::move(curve)); }

 private:
  BackgroundRun& owner_;
  const std::uint64_t generation_;
};

BackgroundRun::BackgroundRun(std::function<void()> wake) : wake_(std::move(wake)) {}

BackgroundRun::~BackgroundRun() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex: a change between the worker's test of its condition and its sleep would
    // go unnoticed, and join would wait forever.
    shutdown_ = true;
    DropCurrentLocked();
  }
  work_ready_.notify_one();
  if (worker_.joinable()) worker_.join();
}

// If job 3 is running, the generation becomes 4 and every later Push(3, ...) returns without
// queuing. wake_outstanding_ is left alone: a wake already given must still lead to a TakeEvent,
// which clears the flag on the empty queue.
void BackgroundRun::DropCurrentLocked() {
  ++generation_;
  job_.reset();
  events_.clear();
  stop_.store(true, std::memory_order_relaxed);
}

void BackgroundRun::Start(const ViewState& state, const SurfacePrograms& programs,
                          const RunOptions& options) {
  PreparedScene scene;
  scene.push_back({std::make_unique<ViewState>(state), programs, options, 0});
  Start(std::move(scene));
}

void BackgroundRun::Start(PreparedScene scene) {
  Begin(std::make_unique<Job>(RunJob{std::move(scene)}));
}

void BackgroundRun::StartFit(const PanelTexts& texts, const RunOptions& options,
                             CanvasSize canvas) {
  StartFit(texts, {SurfaceToFit{texts, options, 0}}, canvas);
}

void BackgroundRun::StartFit(const PanelTexts& texts, std::vector<SurfaceToFit> surfaces,
                             CanvasSize canvas) {
  Begin(std::make_unique<Job>(FitJob{texts, std::move(surfaces), canvas}));
}

void BackgroundRun::Begin(std::unique_ptr<Job> job) {
  {
    const std::lock_guard lock(mutex_);
    DropCurrentLocked();
    job_ = std::move(job);
    // If the thread cannot be started, worker_ stays unjoinable, so the next Begin drops this job
    // and tries again.
    if (!worker_.joinable()) worker_ = std::thread(&BackgroundRun::WorkerLoop, this);
  }
  work_ready_.notify_one();
}

void BackgroundRun::Stop() {
  const std::lock_guard lock(mutex_);
  DropCurrentLocked();
}

TakenEvent BackgroundRun::TakeEvent() {
  const std::lock_guard lock(mutex_);
  TakenEvent taken;
  if (!events_.empty()) {
    taken.event = std::move(events_.front());
    events_.pop_front();
  }
  taken.more = !events_.empty();
  // The owner comes back by itself while more wait; otherwise the next
  // event brings a wake.
  if (!taken.more) wake_outstanding_ = false;
  return taken;
}

void BackgroundRun::Push(std::uint64_t generation, RunEvent event) {
  {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    events_.push_back(std::move(event));
    if (wake_outstanding_) return;
    wake_outstanding_ = true;
  }
  // Called after the mutex is released, so an owner that reacts at once does not find it held.
  wake_();
}

void BackgroundRun::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_ready_.wait(lock, [this] { return shutdown_ || job_ != nullptr; });
    if (shutdown_) return;
    // The move leaves job_ null, so the wait above sleeps again until the next Begin.
    const std::unique_ptr<Job> job = std::move(job_);
    const std::uint64_t generation = generation_;
    // Taken under the lock with the job: a Start or Stop after this point
    // raises the request again for this run.
    stop_.store(false, std::memory_order_relaxed);
    lock.unlock();
    std::visit([&](auto& work) { DoJob(work, generation); }, *job);
    lock.lock();
  }
}

void BackgroundRun::DoJob(RunJob& job, std::uint64_t generation) {
  RunEnd end;
  try {
    QueueSink sink(*this, generation);
    end.result = ComputeSceneCurves(PassesOf(job.scene), sink, &stop_);
  } catch (const std::exception& failure) {
    end.result =
        RunResult{RunOutcome::kFault, failure.what(), std::nullopt, std::current_exception()};
  } catch (...) {
    end.result =
        RunResult{RunOutcome::kFault, "The run failed", std::nullopt, std::current_exception()};
  }
  // Done after a fault too, so the owner gets the state back either way; an empty scene leaves it
  // null.
  if (!job.scene.empty()) end.state = std::move(job.scene.front().state);
  try {
    Push(generation, std::move(end));
  } catch (const std::exception&) {
    // Not even the end could be queued (out of memory): the owner keeps
    // waiting for it, which is all that can be done without memory.
  }
}

void BackgroundRun::DoJob(FitJob& job, std::uint64_t generation) {
  FitResult fit{job.texts, std::nullopt, RunResult{}};
  try {
    // If this throws, texts is still empty and the handler replaces the outcome.
    fit.texts = FitSurfaces(job.texts, job.surfaces, job.canvas.Width, job.canvas.Height,
                            fit.outcome, &stop_);
  } catch (const std::exception& failure) {
    fit.outcome =
        RunResult{RunOutcome::kFault, failure.what(), std::nullopt, std::current_exception()};
  } catch (...) {
    fit.outcome =
        RunResult{RunOutcome::kFault, "The fit failed", std::nullopt, std::current_exception()};
  }
  try {
    Push(generation, std::move(fit));
  } catch (const std::exception&) {
    // As for a run's end: nothing more can be done without memory.
  }
}

}  // namespace parsurf

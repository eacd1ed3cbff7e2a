/*
 * Writes each picture on a thread of its own. The worker reports through its Save and queues its
 * result to Finish, which runs on this object's thread, joins the worker, drops the Save and emits
 * finished. saves_ has no lock of its own, so Start and the other calls belong on that same
 * thread.
 */
#include "ui/picture_saves.h"

#include <atomic>
#include <exception>
#include <thread>

#include "expr/stop_request.h"
#include "ui/draw3d.h"
#include "ui/message_boxes.h"

namespace parsurf {

struct PictureSaves::Save final : PictureStages {
  void StageReached(PictureStage reached) override { stage.store(reached); }

  std::uint64_t id = 0;
  StopRequest stop{false};
  std::atomic<PictureStage> stage{PictureStage::kComputing};
  bool ended = false;  // its thread has nothing left to do (ended_mutex_)
  // Must be joined before the Save goes: destroying a joinable std::thread ends the program.
  std::thread thread;
};

PictureSaves::PictureSaves(QObject* parent) : QObject(parent) {}

PictureSaves::~PictureSaves() {
  StopAll();
  for (const auto& save : saves_) save->thread.join();
}

void PictureSaves::Start(const PictureJob& job, const QString& shownPath) {
  auto save = std::make_unique<Save>();
  save->id = next_id_++;
  // The Save stays at this address when saves_ grows, because the vector holds only pointers.
  Save* running = save.get();
  saves_.push_back(std::move(save));
  try {
    running->thread = std::thread([this, running, job, shownPath] {
      PictureResult result;
      std::string thrown;
      try {
        result = WritePictureFile(job, nullptr, &running->stop, running);
      } catch (const std::exception& failure) {
        thrown = failure.what();
      }
      // Dropped when this object is gone first; the destructor joins before.
      const std::uint64_t id = running->id;
      QMetaObject::invokeMethod(
          this, [this, id, shownPath, result, thrown] { Finish(id, shownPath, result, thrown); },
          Qt::QueuedConnection);
      {
        // Finish may already have begun, but it joins this thread before erasing the Save, so
        // running is still valid. The flag follows the queued call, so when StopAllWithin returns
        // true the results are already queued.
        const std::lock_guard<std::mutex> lock(ended_mutex_);
        running->ended = true;
      }
      ended_.notify_all();
    });
  } catch (const std::exception& failure) {
    // No thread: the save ends at once with the reason.
    saves_.pop_back();
    // Emitted before Start returns, unlike the queued ending of a running save.
    emit finished(shownPath, SaveFailureText(shownPath, failure.what()));
  }
}

void PictureSaves::StopAll() {
  for (const auto& save : saves_) save->stop.store(true);
}

// True at once when there are no saves; false when the limit passes first, with threads still
// running. Ended saves stay in saves_ until Finish.
bool PictureSaves::StopAllWithin(std::chrono::milliseconds limit) {
  StopAll();
  std::unique_lock<std::mutex> lock(ended_mutex_);
  return ended_.wait_for(lock, limit, [this] {
    for (const auto& save : saves_) {
      if (!save->ended) return false;
    }
    return true;
  });
}

// The stage of the save started last, not the one furthest along.
std::optional<PictureStage> PictureSaves::LatestStage() const {
  if (saves_.empty()) return std::nullopt;
  return saves_.back()->stage.load();
}

void PictureSaves::Finish(std::uint64_t id, const QString& path, const PictureResult& result,
                          const std::string& thrown) {
  for (auto it = saves_.begin(); it != saves_.end(); ++it) {
    if ((*it)->id != id) continue;
    (*it)->thread.join();
    saves_.erase(it);
    break;
  }
  // Stays empty for a written picture and for a stopped save alike.
  std::string failure;
  if (!thrown.empty()) {
    failure = SaveFailureText(path, thrown);
  } else if (result.run.outcome == RunOutcome::kStopped) {
    // Stopped: nothing to say.
  } else if (!result.drawn) {
    // The surface has no picture (or no whole mesh): the run's message.
    failure = SaveFailureText(path, WindowMessage(result.run.message));
  } else if (!result.write) {
    failure = SaveFailureText(path, result.write.failure().reason);
  }
  emit finished(path, failure);
}

}  // namespace parsurf

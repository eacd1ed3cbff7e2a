/*
 * Runs each picture save on a thread of its own and reports its end on the owner's thread. Start
 * puts a Save in the list and launches its worker, which touches only that Save and its own
 * copies. The worker posts its result to Finish, which joins the thread, drops the entry and emits
 * finished. The list itself is changed only by Start and Finish.
 */
#include "ui/picture_saves.h"

#include <exception>
#include <thread>

#include "expr/stop_request.h"
#include "ui/draw3d.h"
#include "ui/message_boxes.h"

namespace parsurf {

struct PictureSaves::Save {
  // Finish looks the save up by this number; the posted call holds no pointer to the Save.
  std::uint64_t id = 0;
  StopRequest stop{false};
  std::thread thread;
};

PictureSaves::PictureSaves(QObject* parent) : QObject(parent) {}

PictureSaves::~PictureSaves() {
  // Every save is told to stop before the first join, so they wind down together.
  StopAll();
  for (const auto& save : saves_) save->thread.join();
}

void PictureSaves::Start(const PictureJob& job, const QString& shownPath) {
  auto save = std::make_unique<Save>();
  save->id = next_id_++;
  Save* running = save.get();
  saves_.push_back(std::move(save));
  // If the thread cannot be created, std::thread throws and the entry just added is removed again.
  try {
    running->thread = std::thread([this, running, job, shownPath] {
      PictureResult result;
      std::string thrown;
      try {
        result = WritePictureFile(job, nullptr, &running->stop);
      } catch (const std::exception& failure) {
        thrown = failure.what();
      }
      // Dropped when this object is gone first; the destructor joins before.
      const std::uint64_t id = running->id;
      // Queued, so that Finish does not run on the worker, where join would wait for itself.
      QMetaObject::invokeMethod(
          this, [this, id, shownPath, result, thrown] { Finish(id, shownPath, result, thrown); },
          Qt::QueuedConnection);
    });
  } catch (const std::exception& failure) {
    // No thread: the save ends at once with the reason.
    saves_.pop_back();
    emit finished(shownPath, SaveFailureText(shownPath, failure.what()));
  }
}

void PictureSaves::StopAll() {
  for (const auto& save : saves_) save->stop.store(true);
}

void PictureSaves::Finish(std::uint64_t id, const QString& path, const PictureResult& result,
                          const std::string& thrown) {
  for (auto it = saves_.begin(); it != saves_.end(); ++it) {
    if ((*it)->id != id) continue;
    (*it)->thread.join();
    saves_.erase(it);
    break;
  }
  std::string failure;
  if (!thrown.empty()) {
    failure = SaveFailureText(path, thrown);
  } else if (result.run.outcome == RunOutcome::kStopped) {
    // Stopped: nothing to say.
  } else if (!result.drawn) {
    // The surface has no picture (or no whole mesh): the run's message.
    failure = SaveFailureText(path, WindowMessage(result.run.message));
  } else if (!result.writeFailure.empty()) {
    failure = SaveFailureText(path, result.writeFailure);
  }
  // Emitted after the erase, so InProgress no longer counts this save.
  emit finished(path, failure);
}

}  // namespace parsurf

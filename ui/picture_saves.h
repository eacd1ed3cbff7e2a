// PictureSaves: the view window's picture files that are drawn again for
// the file (SVG, PDF, OBJ), each written by io/picture_writer.h on a thread
// of its own, so that the windows answer while a surface is worked out. Each
// save's end comes back on the owner's thread as finished().
//
// Start never waits. StopAll asks every save in progress to stop: each
// stage of a save looks at the request every few milliseconds of work
// (io/picture_writer.h), except Qt's SVG or PDF writer completing its
// document, which for a very large picture can take seconds. A stopped save
// writes nothing and its target keeps what it held. StopAllWithin stops them
// and waits at most the time given for their threads to end; the destructor
// stops and joins every save. A failure on a save's thread (even
// std::bad_alloc) ends that save with its reason; nothing escapes the
// thread.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "io/picture_writer.h"

namespace parsurf {

class PictureSaves : public QObject {
  Q_OBJECT

 public:
  explicit PictureSaves(QObject* parent = nullptr);
  ~PictureSaves() override;

  PictureSaves(const PictureSaves&) = delete;
  PictureSaves& operator=(const PictureSaves&) = delete;

  // Writes the job's file; `shownPath` names it in a box.
  void Start(const PictureJob& job, const QString& shownPath);
  void StopAll();
  // Stops every save and waits until their threads have ended or `limit`
  // has passed: true when none is left running.
  bool StopAllWithin(std::chrono::milliseconds limit);
  bool InProgress() const { return !saves_.empty(); }
  // The stage the latest save in progress has reached, if any.
  std::optional<PictureStage> LatestStage() const;

 signals:
  // A save ended: `failure` is the text of its box ("Cannot write a.svg:
  // Permission denied."), empty when the file was written or the save was
  // stopped.
  void finished(const QString& path, const std::string& failure);

 private:
  struct Save;
  void Finish(std::uint64_t id, const QString& path, const PictureResult& result,
              const std::string& thrown);

  std::list<std::unique_ptr<Save>> saves_;
  std::uint64_t next_id_ = 0;
  // Guards each save's `ended`; told when a thread is about to end.
  std::mutex ended_mutex_;
  std::condition_variable ended_;
};

}  // namespace parsurf

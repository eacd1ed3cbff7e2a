// PictureSaves: the view window's picture files that are drawn again for
// the file (SVG, PDF, OBJ), each written by io/picture_writer.h on a thread
// of its own, so that the windows answer while a surface is worked out. Each
// save's end comes back on the owner's thread as finished().
//
// Start never waits. StopAll asks every save in progress to stop (within
// moments, even inside a long evaluation); a stopped save writes nothing
// and its target keeps what it held. The destructor stops and joins every
// save. A failure on a save's thread (even std::bad_alloc) ends that save
// with its reason; nothing escapes the thread.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <list>
#include <memory>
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
  bool InProgress() const { return !saves_.empty(); }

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
};

}  // namespace parsurf

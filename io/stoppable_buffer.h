// StoppableBuffer: a QBuffer for an encoder's output that takes no more
// bytes once a stop request is set. A write then fails, as a full disk
// would fail it: an encoder that stops at a failed write (libpng) ends
// early, and one that writes a large document in one piece (QSvgGenerator)
// has it copied a few megabytes at a time, looking at the stop in between.
// Without a stop it is a plain QBuffer. It never throws (except
// std::bad_alloc) and never looks at the flag between writes.
#pragma once

#include <QBuffer>
#include <QByteArray>

#include "expr/stop_request.h"

namespace parsurf {

class StoppableBuffer final : public QBuffer {
 public:
  StoppableBuffer(QByteArray* bytes, const StopRequest* stop) : QBuffer(bytes), stop_(stop) {}

 protected:
  qint64 writeData(const char* data, qint64 length) override;

 private:
  const StopRequest* stop_;
};

}  // namespace parsurf

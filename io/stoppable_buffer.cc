#include "io/stoppable_buffer.h"

#include <algorithm>

namespace parsurf {
namespace {

// The most copied between two looks at the stop: a few milliseconds.
constexpr qint64 kBytesPerLook = qint64{16} << 20;

}  // namespace

qint64 StoppableBuffer::writeData(const char* data, qint64 length) {
  if (stop_ == nullptr) return QBuffer::writeData(data, length);
  if (length > kBytesPerLook) buffer().reserve(static_cast<qsizetype>(pos() + length));
  qint64 done = 0;
  while (done < length) {
    if (IsStopRequested(stop_)) return -1;
    const qint64 piece = std::min(length - done, kBytesPerLook);
    if (QBuffer::writeData(data + done, piece) != piece) return -1;
    done += piece;
  }
  return done;
}

}  // namespace parsurf

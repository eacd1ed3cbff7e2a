#include "io/whole_file.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <system_error>

namespace parsurf {
namespace {

std::string SystemReason(int error) {
  return std::generic_category().message(error);
}

// Qt states the system's reason for a failed read, write or rename.
std::string ReasonOf(const QFileDevice& file) {
  const QString text = file.errorString();
  return text.isEmpty() ? SystemReason(EIO) : text.toStdString();
}

// The most written at once when a stop may come: a few milliseconds of
// writing on a common disk.
constexpr qint64 kStoppablePiece = qint64{4} << 20;

// Writes every byte, or the reason why not. The file is unbuffered, so a
// short write (a disk that fills up) is seen at once; the rest is written
// again so that the call that fails sets the system's reason.
std::string WriteAll(QFileDevice& file, std::string_view bytes, const StopRequest* stop) {
  const auto size = static_cast<qint64>(bytes.size());
  const qint64 piece = stop != nullptr ? kStoppablePiece : size;
  qint64 done = 0;
  while (done < size) {
    if (IsStopRequested(stop)) return kWriteStopped;
    const qint64 written = file.write(bytes.data() + done, std::min(piece, size - done));
    if (written <= 0) return ReasonOf(file);
    done += written;
  }
  return {};
}

// A device or a named pipe: written where it is.
std::string WriteInPlace(const QString& name, std::string_view bytes, const StopRequest* stop) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  if (std::string failure = WriteAll(file, bytes, stop); !failure.empty()) return failure;
  file.close();
  return file.error() == QFileDevice::NoError ? std::string() : ReasonOf(file);
}

std::string ReplaceFile(const QString& name, std::string_view bytes, const StopRequest* stop) {
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  // Leaving without commit() removes the temporary file.
  if (std::string failure = WriteAll(file, bytes, stop); !failure.empty()) return failure;
  if (stop != nullptr) {
    // On disk first, then a last look: commit() is then only the rename.
    if (IsStopRequested(stop)) return kWriteStopped;
    if (::fsync(file.handle()) != 0) return SystemReason(errno);
    if (IsStopRequested(stop)) return kWriteStopped;
  }
  if (!file.commit()) return ReasonOf(file);
  return {};
}

// Why the bytes could not be written, or empty.
std::string WriteReason(const std::string& path, std::string_view bytes, NonRegularFiles special,
                        const StopRequest* stop) {
  if (IsStopRequested(stop)) return kWriteStopped;
  // QSaveFile words some refusals its own way; these are asked first so that
  // the system's reason is given.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo target(name);
  if (target.isDir()) return SystemReason(EISDIR);
  if (target.exists()) {
    if (!target.isFile()) {
      if (special == NonRegularFiles::kRefuse) return kNotRegularFile;
      return WriteInPlace(name, bytes, stop);
    }
    if (::access(path.c_str(), W_OK) != 0) return SystemReason(errno);
  }
  return ReplaceFile(name, bytes, stop);
}

}  // namespace

Status WriteWholeFile(const std::string& path, std::string_view bytes, NonRegularFiles special,
                      const StopRequest* stop) {
  std::string reason = WriteReason(path, bytes, special, stop);
  if (reason.empty()) return Ok();
  if (reason == kWriteStopped) return StoppedWriting(path);
  return FileFailure(path, std::move(reason));
}

}  // namespace parsurf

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

Failure SystemFailure(const std::string& path, int error) {
  return FileFailure(path, std::generic_category().message(error));
}

// Qt states the system's reason for a failed read, write or rename.
Failure FailureOf(const std::string& path, const QFileDevice& file) {
  const QString text = file.errorString();
  return text.isEmpty() ? SystemFailure(path, EIO) : FileFailure(path, text.toStdString());
}

// The most written at once when a stop may come: a few milliseconds of
// writing on a common disk.
constexpr qint64 kStoppablePiece = qint64{4} << 20;

// Writes every byte, or says why not. The file is unbuffered, so a short
// write (a disk that fills up) is seen at once; the rest is written again so
// that the call that fails sets the system's reason.
Status WriteAll(const std::string& path, QFileDevice& file, std::string_view bytes,
                const StopRequest* stop) {
  const auto size = static_cast<qint64>(bytes.size());
  const qint64 piece = stop != nullptr ? kStoppablePiece : size;
  qint64 done = 0;
  while (done < size) {
    if (IsStopRequested(stop)) return StoppedWriting(path);
    const qint64 written = file.write(bytes.data() + done, std::min(piece, size - done));
    if (written <= 0) return FailureOf(path, file);
    done += written;
  }
  return Ok();
}

// A device or a named pipe: written where it is.
Status WriteInPlace(const std::string& path, const QString& name, std::string_view bytes,
                    const StopRequest* stop) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FailureOf(path, file);
  if (Status written = WriteAll(path, file, bytes, stop); !written) return written;
  file.close();
  if (file.error() != QFileDevice::NoError) return FailureOf(path, file);
  return Ok();
}

Status ReplaceFile(const std::string& path, const QString& name, std::string_view bytes,
                   const StopRequest* stop) {
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FailureOf(path, file);
  // Leaving without commit() removes the temporary file.
  if (Status written = WriteAll(path, file, bytes, stop); !written) return written;
  if (stop != nullptr) {
    // On disk first, then a last look: commit() is then only the rename.
    if (IsStopRequested(stop)) return StoppedWriting(path);
    if (::fsync(file.handle()) != 0) return SystemFailure(path, errno);
    if (IsStopRequested(stop)) return StoppedWriting(path);
  }
  if (!file.commit()) return FailureOf(path, file);
  return Ok();
}

}  // namespace

Status WriteWholeFile(const std::string& path, std::string_view bytes, NonRegularFiles special,
                      const StopRequest* stop) {
  if (IsStopRequested(stop)) return StoppedWriting(path);
  // QSaveFile words some refusals its own way; these are asked first so that
  // the system's reason is given.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo target(name);
  if (target.isDir()) return SystemFailure(path, EISDIR);
  if (target.exists()) {
    if (!target.isFile()) {
      if (special == NonRegularFiles::kRefuse) return FileFailure(path, kNotRegularFile);
      return WriteInPlace(path, name, bytes, stop);
    }
    if (::access(path.c_str(), W_OK) != 0) return SystemFailure(path, errno);
  }
  return ReplaceFile(path, name, bytes, stop);
}

}  // namespace parsurf

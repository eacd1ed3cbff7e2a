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

}  // namespace

// The file being written: a temporary one beside the target (`save`), or a
// device or named pipe written where it is (`inPlace`).
struct WholeFileWriter::Target {
  std::unique_ptr<QSaveFile> save;
  std::unique_ptr<QFile> inPlace;
  QFileDevice& File() { return save ? static_cast<QFileDevice&>(*save) : *inPlace; }
};

WholeFileWriter::WholeFileWriter() = default;
// A QSaveFile dropped without commit() removes its temporary file.
WholeFileWriter::~WholeFileWriter() = default;

Status WholeFileWriter::Open(const std::string& path, NonRegularFiles special,
                             const StopRequest* stop) {
  path_ = path;
  stop_ = stop;
  target_.reset();
  status_ = Ok();
  if (IsStopRequested(stop)) return status_ = StoppedWriting(path);
  // QSaveFile words some refusals its own way; these are asked first so that
  // the system's reason is given.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo target(name);
  if (target.isDir()) return status_ = SystemFailure(path, EISDIR);
  auto opened = std::make_unique<Target>();
  if (target.exists() && !target.isFile()) {
    if (special == NonRegularFiles::kRefuse) return status_ = FileFailure(path, kNotRegularFile);
    opened->inPlace = std::make_unique<QFile>(name);
  } else {
    if (target.exists() && ::access(path.c_str(), W_OK) != 0) {
      return status_ = SystemFailure(path, errno);
    }
    opened->save = std::make_unique<QSaveFile>(name);
  }
  if (!opened->File().open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return status_ = FailureOf(path, opened->File());
  }
  target_ = std::move(opened);
  return status_;
}

Status WholeFileWriter::Write(std::string_view bytes) {
  if (!status_) return status_;
  if (target_ == nullptr) return status_ = SystemFailure(path_, EBADF);
  return status_ = WriteAll(path_, target_->File(), bytes, stop_);
}

Status WholeFileWriter::Commit() {
  if (!status_) return status_;
  if (target_ == nullptr) return status_ = SystemFailure(path_, EBADF);
  if (target_->inPlace) {
    QFile& file = *target_->inPlace;
    file.close();
    if (file.error() != QFileDevice::NoError) status_ = FailureOf(path_, file);
    target_.reset();
    return status_;
  }
  QSaveFile& file = *target_->save;
  if (stop_ != nullptr) {
    // On disk first, then a last look: commit() is then only the rename.
    if (IsStopRequested(stop_)) return status_ = StoppedWriting(path_);
    if (::fsync(file.handle()) != 0) return status_ = SystemFailure(path_, errno);
    if (IsStopRequested(stop_)) return status_ = StoppedWriting(path_);
  }
  if (!file.commit()) status_ = FailureOf(path_, file);
  target_.reset();
  return status_;
}

Status WriteWholeFile(const std::string& path, std::string_view bytes, NonRegularFiles special,
                      const StopRequest* stop) {
  WholeFileWriter file;
  if (Status opened = file.Open(path, special, stop); !opened) return opened;
  if (Status written = file.Write(bytes); !written) return written;
  return file.Commit();
}

}  // namespace parsurf

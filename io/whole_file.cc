#include "io/whole_file.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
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

// Writes every byte. The file is unbuffered, so a short write (a disk that
// fills up) is seen at once; the rest is written again so that the call
// that fails sets the system's reason.
bool WriteAll(QFileDevice& file, std::string_view bytes) {
  qint64 done = 0;
  while (done < static_cast<qint64>(bytes.size())) {
    const qint64 written =
        file.write(bytes.data() + done, static_cast<qint64>(bytes.size()) - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

// A device or a named pipe: written where it is.
std::string WriteInPlace(const QString& name, std::string_view bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  if (!WriteAll(file, bytes)) return ReasonOf(file);
  file.close();
  return file.error() == QFileDevice::NoError ? std::string() : ReasonOf(file);
}

std::string ReplaceFile(const QString& name, std::string_view bytes) {
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  // Leaving without commit() removes the temporary file.
  if (!WriteAll(file, bytes)) return ReasonOf(file);
  if (!file.commit()) return ReasonOf(file);
  return {};
}

}  // namespace

std::string WriteWholeFile(const std::string& path, std::string_view bytes,
                           NonRegularFiles special) {
  // QSaveFile words some refusals its own way; these are asked first so that
  // the system's reason is given.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo target(name);
  if (target.isDir()) return SystemReason(EISDIR);
  if (target.exists()) {
    if (!target.isFile()) {
      if (special == NonRegularFiles::kRefuse) return kNotRegularFile;
      return WriteInPlace(name, bytes);
    }
    if (::access(path.c_str(), W_OK) != 0) return SystemReason(errno);
  }
  return ReplaceFile(name, bytes);
}

}  // namespace parsurf

#include "io/image_file.h"

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace parsurf {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) return false;
  }
  return true;
}

// The canvas holds blue, green, red; the file wants red, green, blue.
QByteArray EncodePpm(const Canvas& canvas) {
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(canvas.Width());
  QByteArray bytes = "P6\n" + QByteArray::number(canvas.Width()) + ' ' +
                     QByteArray::number(canvas.Height()) + "\n255\n";
  const qsizetype header = bytes.size();
  bytes.resize(header + static_cast<qsizetype>(rowBytes) * canvas.Height());
  char* out = bytes.data() + header;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* pixels = canvas.Row(y);
    for (std::size_t x = 0; x < rowBytes; x += 3) {
      *out++ = static_cast<char>(pixels[x + 2]);
      *out++ = static_cast<char>(pixels[x + 1]);
      *out++ = static_cast<char>(pixels[x]);
    }
  }
  return bytes;
}

// Empty when Qt cannot encode the picture.
QByteArray EncodePng(const Canvas& canvas) {
  // A read-only view of the canvas bytes; nothing is copied until encoding.
  const QImage image(canvas.Bytes(), canvas.Width(), canvas.Height(),
                     static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return bytes;
}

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
bool WriteAll(QFileDevice& file, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

// A device or a named pipe: written where it is.
std::string WriteInPlace(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  if (!WriteAll(file, bytes)) return ReasonOf(file);
  file.close();
  return file.error() == QFileDevice::NoError ? std::string() : ReasonOf(file);
}

std::string ReplaceFile(const QString& name, const QByteArray& bytes) {
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return ReasonOf(file);
  // Leaving without commit() removes the temporary file.
  if (!WriteAll(file, bytes)) return ReasonOf(file);
  if (!file.commit()) return ReasonOf(file);
  return {};
}

}  // namespace

std::optional<ImageFormat> ImageFormatFor(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".png")) return ImageFormat::kPng;
  if (EndsWithIgnoringCase(path, ".ppm")) return ImageFormat::kPpm;
  return std::nullopt;
}

std::string WriteImageFile(const Canvas& canvas, const std::string& path, ImageFormat format) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return "the picture is empty";
  const QByteArray bytes = format == ImageFormat::kPng ? EncodePng(canvas) : EncodePpm(canvas);
  if (bytes.isEmpty()) return "the picture cannot be encoded";

  // QSaveFile words some refusals its own way; these are asked first so that
  // the system's reason is given.
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  const QFileInfo target(name);
  if (target.isDir()) return SystemReason(EISDIR);
  if (target.exists()) {
    if (!target.isFile()) return WriteInPlace(name, bytes);
    if (::access(path.c_str(), W_OK) != 0) return SystemReason(errno);
  }
  return ReplaceFile(name, bytes);
}

}  // namespace parsurf

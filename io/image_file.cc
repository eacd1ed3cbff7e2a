#include "io/image_file.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/output_format.h"
#include "io/stoppable_buffer.h"
#include "io/whole_file.h"

namespace parsurf {
namespace {

// The rows converted between two looks at the stop.
constexpr std::int32_t kRowsPerLook = 64;

// The canvas holds blue, green, red; the file wants red, green, blue. Empty
// when stopped.
QByteArray EncodePpm(const Canvas& canvas, const StopRequest* stop) {
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(canvas.Width());
  QByteArray bytes = "P6\n" + QByteArray::number(canvas.Width()) + ' ' +
                     QByteArray::number(canvas.Height()) + "\n255\n";
  const qsizetype header = bytes.size();
  bytes.resize(header + static_cast<qsizetype>(rowBytes) * canvas.Height());
  char* out = bytes.data() + header;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    if (y % kRowsPerLook == 0 && IsStopRequested(stop)) return {};
    const std::uint8_t* pixels = canvas.Row(y);
    for (std::size_t x = 0; x < rowBytes; x += 3) {
      *out++ = static_cast<char>(pixels[x + 2]);
      *out++ = static_cast<char>(pixels[x + 1]);
      *out++ = static_cast<char>(pixels[x]);
    }
  }
  return bytes;
}

constexpr int kDotsPerMeter = 3937;

// Empty when Qt cannot encode the picture, or when stopped (libpng gives
// up at the first write that fails).
QByteArray EncodePng(const Canvas& canvas, const StopRequest* stop) {
  // A read-only view of the canvas bytes; nothing is copied until encoding.
  QImage image(static_cast<const uchar*>(canvas.Bytes()), canvas.Width(), canvas.Height(),
               static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  // The resolution the file states is fixed (100 dots per inch, Qt's own
  // without a screen), not the screen's: the windows and the command line
  // write the same bytes.
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  QByteArray bytes;
  StoppableBuffer buffer(&bytes, stop);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace

std::optional<ImageFormat> ImageFormatFor(std::string_view path) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  if (format == OutputFormat::kPng) return ImageFormat::kPng;
  if (format == OutputFormat::kPpm) return ImageFormat::kPpm;
  return std::nullopt;
}

Status WriteImageFile(const Canvas& canvas, const std::string& path, ImageFormat format,
                      NonRegularFiles special, const StopRequest* stop) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return FileFailure(path, "the picture is empty");
  if (IsStopRequested(stop)) return StoppedWriting(path);
  const QByteArray bytes =
      format == ImageFormat::kPng ? EncodePng(canvas, stop) : EncodePpm(canvas, stop);
  if (IsStopRequested(stop)) return StoppedWriting(path);
  if (bytes.isEmpty()) return FileFailure(path, "the picture cannot be encoded");

  return WriteWholeFile(path,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        special, stop);
}

}  // namespace parsurf

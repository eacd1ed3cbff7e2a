/*
 * Writes a canvas to disk as PNG, through Qt, or as binary PPM, by hand. ImageFormatFor picks the
 * format from the end of the file name and WriteImageFile does the writing; a failure comes back
 * as false, without a reason.
 */
#include "app/image_file.h"

#include <QImage>
#include <QString>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

namespace parsurf {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Only the text is lowered, so the suffix must be given in lower case. The cast is needed
    // because tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) return false;
  }
  return true;
}

// The canvas holds blue, green, red; the file wants red, green, blue.
bool WritePpm(const Canvas& canvas, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << "P6\n" << canvas.Width() << ' ' << canvas.Height() << "\n255\n";
  // Holds the pixels alone, three bytes each; any padding that the canvas keeps at a row's end
  // stays out of the file.
  std::vector<char> row(3 * static_cast<std::size_t>(canvas.Width()));
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* pixels = canvas.Row(y);
    for (std::size_t x = 0; x < row.size(); x += 3) {
      row[x] = static_cast<char>(pixels[x + 2]);
      row[x + 1] = static_cast<char>(pixels[x + 1]);
      row[x + 2] = static_cast<char>(pixels[x]);
    }
    file.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  file.close();
  // Tested after close, which flushes the last bytes, so a disk that fills up at the very end is
  // still noticed.
  return static_cast<bool>(file);
}

bool WritePng(const Canvas& canvas, const std::string& path) {
  // A read-only view of the canvas bytes; nothing is copied until encoding.
  const QImage image(canvas.Bytes(), canvas.Width(), canvas.Height(),
                     static_cast<qsizetype>(canvas.Stride()), QImage::Format_BGR888);
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

std::optional<ImageFormat> ImageFormatFor(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".png")) return ImageFormat::kPng;
  if (EndsWithIgnoringCase(path, ".ppm")) return ImageFormat::kPpm;
  return std::nullopt;
}

bool WriteImageFile(const Canvas& canvas, const std::string& path, ImageFormat format) {
  // Tested before a file is opened, so an empty canvas leaves an existing file as it was.
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return false;
  return format == ImageFormat::kPng ? WritePng(canvas, path) : WritePpm(canvas, path);
}

}  // namespace parsurf

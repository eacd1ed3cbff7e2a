#include "io/image_file.h"

#include <png.h>

#include <QByteArray>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "io/output_format.h"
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

// libpng's errors end the encoding (through the jump buffer) without a word
// on standard error; its warnings are not shown either.
[[noreturn]] void EndEncoding(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Appends what libpng gives to the bytes; a failed allocation ends the
// encoding as libpng's own errors do.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<QByteArray*>(png_get_io_ptr(png));
  bool failed = false;
  try {
    bytes->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  if (failed) png_error(png, "out of memory");
}
void FlushNothing(png_structp /*png*/) {}

// The rows through libpng: 8-bit RGB, unfiltered, zlib's fastest level. On
// pictures of flat colours and lines this is about four times as fast as
// the adaptive filters at the default level, and the file stays within
// about twice the size (smaller for large shaded ones). False on any error
// or when stopped. Holds nothing with a destructor: an error leaves through
// longjmp.
bool EncodeRows(png_structp png, png_infop info, const Canvas& canvas, const StopRequest* stop) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Width()),
               static_cast<png_uint_32>(canvas.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The resolution the file states is fixed (100 dots per inch), not the
  // screen's: the windows and the command line write the same bytes.
  png_set_pHYs(png, info, kDotsPerMeter, kDotsPerMeter, PNG_RESOLUTION_METER);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_bgr(png);  // the canvas holds blue, green, red
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    if (y % kRowsPerLook == 0 && IsStopRequested(stop)) return false;
    png_write_row(png, canvas.Row(y));
  }
  png_write_end(png, info);
  return true;
}

// Empty when libpng cannot encode the picture, or when stopped.
QByteArray EncodePng(const Canvas& canvas, const StopRequest* stop) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &EndEncoding, &IgnoreWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  QByteArray bytes;
  bool encoded = false;
  if (info != nullptr) {
    png_set_write_fn(png, &bytes, &AppendBytes, &FlushNothing);
    encoded = EncodeRows(png, info, canvas, stop);
  }
  png_destroy_write_struct(&png, &info);
  return encoded ? bytes : QByteArray();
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

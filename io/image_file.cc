#include "io/image_file.h"

#include <png.h>
#include <zlib.h>

#include <QByteArray>
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "io/output_format.h"
#include "io/whole_file.h"
#include "render/parallel_rows.h"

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

// The rows of each band of the picture, compressed on their own (on the
// pool's threads) into one zlib stream: each band a raw deflate stream at
// zlib's fastest level ended with a sync flush (the last one finished), so
// that the bands put one after another are one valid stream, whose Adler-32
// is the bands' combined. The bands are cut by rows, the same for every
// thread count, so the file is the same bytes however many threads made it.
// Unfiltered 8-bit RGB: on pictures of flat colours and lines this is about
// four times as fast as the adaptive filters at the default level, and the
// file stays within about twice the size (smaller for large shaded ones).
// 8192 x 8192 shaded: 0.59 s on one thread, a sixth of that on eight.
constexpr std::int32_t kRowsPerBand = 64;

struct Band {
  QByteArray deflated;
  uLong adler = 1;
  uLong length = 0;  // the uncompressed bytes
  bool failed = false;
};

// Rows [first, end) as PNG rows (a filter byte, then red, green, blue),
// deflated raw; `last` finishes the stream.
void DeflateBand(const Canvas& canvas, std::int32_t first, std::int32_t end, bool last,
                 const StopRequest* stop, Band& band) {
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(canvas.Width());
  std::vector<Bytef> rows(rowBytes * static_cast<std::size_t>(end - first));
  Bytef* out = rows.data();
  for (std::int32_t y = first; y < end; ++y) {
    const std::uint8_t* pixels = canvas.Row(y);
    *out++ = 0;  // no filter
    for (std::size_t x = 0; x + 1 < rowBytes; x += 3) {
      *out++ = pixels[x + 2];
      *out++ = pixels[x + 1];
      *out++ = pixels[x];
    }
  }
  band.length = static_cast<uLong>(rows.size());
  band.adler = adler32(adler32(0L, Z_NULL, 0), rows.data(), static_cast<uInt>(rows.size()));
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    band.failed = true;
    return;
  }
  band.deflated.resize(static_cast<qsizetype>(deflateBound(&z, band.length) + 16));
  z.next_in = rows.data();
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
  z.avail_out = static_cast<uInt>(band.deflated.size());
  const int done = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.failed =
      IsStopRequested(stop) || (last ? done != Z_STREAM_END : done != Z_OK) || z.avail_in != 0;
  band.deflated.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
}

// The picture's zlib stream: a header for the fastest level, the bands, and
// the Adler-32 of all rows. Empty when stopped or out of memory.
QByteArray DeflateRows(const Canvas& canvas, const StopRequest* stop) {
  const std::int32_t height = canvas.Height();
  const auto count = static_cast<std::size_t>((height + kRowsPerBand - 1) / kRowsPerBand);
  std::vector<Band> bands(count);
  ForEachPiece(count, 1, [&](std::size_t first, std::size_t end) {
    for (std::size_t b = first; b < end; ++b) {
      if (IsStopRequested(stop)) {
        bands[b].failed = true;
        continue;
      }
      const auto top = static_cast<std::int32_t>(b) * kRowsPerBand;
      DeflateBand(canvas, top, std::min(height, top + kRowsPerBand), b + 1 == count, stop,
                  bands[b]);
    }
  });
  QByteArray stream("\x78\x01", 2);
  uLong adler = adler32(0L, Z_NULL, 0);
  for (const Band& band : bands) {
    if (band.failed) return {};
    stream += band.deflated;
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>((adler >> shift) & 0xFF);
  return stream;
}

// The chunks around the rows through libpng: the header and the resolution
// before, the end after; the rows' stream as IDAT chunks of at most 1 MiB.
// False on any error. Holds nothing with a destructor: an error leaves
// through longjmp.
bool WriteChunks(png_structp png, png_infop info, const Canvas& canvas, const QByteArray& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Width()),
               static_cast<png_uint_32>(canvas.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The resolution the file states is fixed (100 dots per inch), not the
  // screen's: the windows and the command line write the same bytes.
  png_set_pHYs(png, info, kDotsPerMeter, kDotsPerMeter, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  constexpr qsizetype kChunk = 1 << 20;
  for (qsizetype at = 0; at < rows.size(); at += kChunk) {
    const qsizetype length = std::min(kChunk, rows.size() - at);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"),
                    reinterpret_cast<png_const_bytep>(rows.constData() + at),
                    static_cast<png_size_t>(length));
  }
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  return true;
}

// Empty when libpng cannot encode the picture, or when stopped.
QByteArray EncodePng(const Canvas& canvas, const StopRequest* stop) {
  const QByteArray rows = DeflateRows(canvas, stop);
  if (rows.isEmpty()) return {};
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &EndEncoding, &IgnoreWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  QByteArray bytes;
  bool encoded = false;
  if (info != nullptr) {
    png_set_write_fn(png, &bytes, &AppendBytes, &FlushNothing);
    encoded = WriteChunks(png, info, canvas, rows);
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

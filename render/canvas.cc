#include "render/canvas.h"

#include <algorithm>
#include <cstring>

namespace parsurf {

PixelRect Canvas::TakeChangedRect() {
  const PixelRect taken = changed_;
  changed_ = PixelRect{};
  return taken.Empty() ? PixelRect{} : taken;
}

void Canvas::MarkChanged(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
  if (changed_.Empty()) {
    changed_ = {left, top, right + 1, bottom + 1};
    return;
  }
  changed_.Left = std::min(changed_.Left, left);
  changed_.Top = std::min(changed_.Top, top);
  changed_.Right = std::max(changed_.Right, right + 1);
  changed_.Bottom = std::max(changed_.Bottom, bottom + 1);
}

void SetupCanvas(Canvas& canvas, std::int32_t width, std::int32_t height) {
  const std::int32_t w = std::max<std::int32_t>(width, 0);
  const std::int32_t h = std::max<std::int32_t>(height, 0);
  // Rows of a 24-bit picture are padded to whole 32-bit words.
  const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) & ~static_cast<std::size_t>(3);
  // Drop the old image first, so a failed allocation leaves an empty canvas
  // rather than a size that does not match the block.
  canvas.width_ = 0;
  canvas.height_ = 0;
  canvas.stride_ = 0;
  canvas.changed_ = PixelRect{};
  canvas.bytes_.clear();
  canvas.bytes_.assign(stride * static_cast<std::size_t>(h), 0);
  canvas.width_ = w;
  canvas.height_ = h;
  canvas.stride_ = stride;
  // Every pixel is new (zero).
  canvas.MarkWhole();
}

void FillCanvas(Canvas& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::int32_t height = canvas.Height();
  const std::int32_t width = canvas.Width();
  if (height <= 0 || width <= 0) return;
  canvas.MarkWhole();
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(width);

  // Paint the first row pixel by pixel (doubling the painted prefix), then
  // copy it to the others. Only the pixel bytes are touched, never the padding.
  std::uint8_t* const first = canvas.Row(0);
  first[0] = blue;
  first[1] = green;
  first[2] = red;
  for (std::size_t done = 3; done < row_bytes;) {
    const std::size_t chunk = std::min(done, row_bytes - done);
    std::memcpy(first + done, first, chunk);
    done += chunk;
  }
  for (std::int32_t y = 1; y < height; ++y) std::memcpy(canvas.Row(y), first, row_bytes);
}

namespace {

struct Colour {
  std::uint8_t blue;
  std::uint8_t green;
  std::uint8_t red;
};

inline void SetPixel(std::uint8_t* pixel, Colour colour) {
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
}

// Integer stepping along the major axis for lines that are neither
// horizontal, vertical nor diagonal (major > minor > 0). `pixel` addresses
// the start, which is already set; `major_step` and `minor_step` are the byte
// offsets of one step along each axis. A decision value of 0 keeps the minor
// coordinate, so an exact half rounds towards the start. The pointer only ever
// moves onto a pixel that is set next, so it never leaves the block.
inline void Step(std::uint8_t* pixel, std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                 std::int64_t major, std::int64_t minor, Colour colour) {
  std::int64_t e = 2 * minor - major;
  const std::int64_t advance = 2 * (minor - major);
  const std::int64_t keep = 2 * minor;
  for (std::int64_t k = 0; k < major; ++k) {
    pixel += major_step;
    if (e > 0) {
      pixel += minor_step;
      e += advance;
    } else {
      e += keep;
    }
    SetPixel(pixel, colour);
  }
}

}  // namespace

void DrawPixelLine(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue) {
  const std::int32_t width = canvas.Width();
  const std::int32_t height = canvas.Height();
  if (p.X < 0 || p.X >= width || p.Y < 0 || p.Y >= height) return;
  if (q.X < 0 || q.X >= width || q.Y < 0 || q.Y >= height) return;

  // Always draw from the left end, so both orders of p and q give one line.
  const PixelPoint start = q.X < p.X ? q : p;
  const PixelPoint end = q.X < p.X ? p : q;
  const std::int32_t x1 = start.X;
  const std::int32_t y1 = start.Y;
  const std::int32_t dx = end.X - start.X;  // never negative
  const std::int32_t dy = end.Y - start.Y;  // positive runs down the picture
  const Colour colour{blue, green, red};
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(canvas.Stride());
  canvas.MarkChanged(x1, std::min(y1, end.Y), end.X, std::max(y1, end.Y));

  std::uint8_t* pixel = canvas.Row(y1) + 3 * static_cast<std::ptrdiff_t>(x1);
  SetPixel(pixel, colour);

  if (dx == 0 && dy > 0) {  // vertical, downwards
    for (std::int32_t k = 0; k < dy; ++k) SetPixel(pixel += stride, colour);
  } else if (dx == 0) {  // vertical, upwards; a single point when dy = 0
    for (std::int32_t k = 0; k < -dy; ++k) SetPixel(pixel -= stride, colour);
  } else if (dy == 0) {  // horizontal: one row
    for (std::int32_t k = 0; k < dx; ++k) SetPixel(pixel += 3, colour);
  } else if (dy == dx) {  // diagonal, downwards
    for (std::int32_t k = 0; k < dx; ++k) SetPixel(pixel += stride + 3, colour);
  } else if (dy == -dx) {  // diagonal, upwards
    for (std::int32_t k = 0; k < dx; ++k) SetPixel(pixel += 3 - stride, colour);
  } else if (dy > 0 && dy > dx) {  // steep, downwards
    Step(pixel, stride, 3, dy, dx, colour);
  } else if (dy > 0) {  // shallow, downwards
    Step(pixel, 3, stride, dx, dy, colour);
  } else if (-dy > dx) {  // steep, upwards
    Step(pixel, -stride, 3, -static_cast<std::int64_t>(dy), dx, colour);
  } else {  // shallow, upwards
    Step(pixel, 3, -stride, dx, -static_cast<std::int64_t>(dy), colour);
  }
}

}  // namespace parsurf

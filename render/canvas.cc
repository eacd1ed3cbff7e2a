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

}  // namespace

void DrawPixelLine(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue) {
  if (!canvas.Contains(p) || !canvas.Contains(q)) return;

  // Always draw from the left end, so both orders of p and q give one line.
  const PixelPoint start = q.X < p.X ? q : p;
  const PixelPoint end = q.X < p.X ? p : q;
  const std::int32_t x1 = start.X;
  const std::int32_t y1 = start.Y;
  const Colour colour{blue, green, red};
  canvas.MarkChanged(x1, std::min(y1, end.Y), end.X, std::max(y1, end.Y));

  // The row address is taken once, for the start; the walk then moves the
  // byte address by whole pixels and rows.
  std::uint8_t* const pixel = canvas.Row(y1) + 3 * static_cast<std::ptrdiff_t>(x1);
  SetPixel(pixel, colour);
  auto set = [colour](std::uint8_t* next) { SetPixel(next, colour); };
  WalkPixelLineFrom(pixel, end.X - x1, end.Y - y1, std::ptrdiff_t{3},
                    static_cast<std::ptrdiff_t>(canvas.Stride()), set);
}

void CopyCanvas(Canvas& canvas, const Canvas& source) {
  if (canvas.width_ != source.width_ || canvas.height_ != source.height_) return;
  // In place: a viewer may hold the canvas's block.
  std::copy(source.bytes_.begin(), source.bytes_.end(), canvas.bytes_.begin());
  canvas.MarkWhole();
}

}  // namespace parsurf

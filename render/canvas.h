// Canvas: the 24-bit picture that parsurf draws on, and its three drawing verbs.
//
// Memory layout (fixed; the windows show it through a QImage of
// Format_BGR888 over the same bytes, without copying):
//   - Height() rows, row 0 at the top, each Stride() bytes long, one after
//     the other in one block starting at Bytes();
//   - a row holds Width() pixels from left to right, three bytes each in the
//     order blue, green, red; Stride() is 3 * Width() rounded up to a
//     multiple of 4, and the padding bytes are never read or written.
// Colours are handed in as red, green, blue. Nothing here allocates after
// SetupCanvas, throws (except std::bad_alloc from SetupCanvas), or reads or
// writes outside the block.
// The verbs widen a changed rectangle that TakeChangedRect hands to a viewer.
// DrawPixelLineWhere draws only the pixels of a line that a caller keeps,
// with the same line algorithm as DrawPixelLine (render/pixel_line_walk.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/pixel_line_walk.h"
#include "render/pixel_point.h"

namespace parsurf {

// A rectangle of pixels: columns Left .. Right - 1, rows Top .. Bottom - 1.
struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const PixelRect&) const = default;
};

class Canvas {
 public:
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  bool Contains(PixelPoint p) const {
    return p.X >= 0 && p.X < width_ && p.Y >= 0 && p.Y < height_;
  }
  std::size_t Stride() const { return stride_; }
  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  // The address of row y; y must lie in 0 .. Height() - 1.
  std::uint8_t* Row(std::int32_t y) {
    return bytes_.data() + static_cast<std::size_t>(y) * stride_;
  }
  const std::uint8_t* Row(std::int32_t y) const {
    return bytes_.data() + static_cast<std::size_t>(y) * stride_;
  }

  // The smallest rectangle that holds every pixel SetupCanvas, FillCanvas,
  // DrawPixelLine and DrawPixelLineWhere have written since the last call
  // (an empty rectangle when none), and forgets it. Writes through Bytes()
  // or Row() are seen only as MarkChanged adds them.
  PixelRect TakeChangedRect();
  // Adds the rectangle with these corners, both inside the canvas and
  // included, for a caller that writes pixels through Row() itself; the
  // changed rectangle then grows by a few comparisons.
  void MarkChanged(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // Counts every pixel as changed, after writes through Bytes() or Row().
  void MarkWhole() { changed_ = {0, 0, width_, height_}; }

 private:
  friend void SetupCanvas(Canvas& canvas, std::int32_t width, std::int32_t height);
  friend void FillCanvas(Canvas& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  friend void CopyCanvas(Canvas& canvas, const Canvas& source);
  friend void DrawPixelLine(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red,
                            std::uint8_t green, std::uint8_t blue);
  template <typename Keep>
  friend void DrawPixelLineWhere(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red,
                                 std::uint8_t green, std::uint8_t blue, Keep keep);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
  PixelRect changed_;
};

// Gives the canvas width x height pixels (a negative size counts as 0). The
// pixel values are zero until the caller fills them.
void SetupCanvas(Canvas& canvas, std::int32_t width, std::int32_t height);

// Sets every pixel to the colour.
void FillCanvas(Canvas& canvas, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Copies every pixel of the source, when it has the canvas's size; else
// nothing.
void CopyCanvas(Canvas& canvas, const Canvas& source);

// Sets the pixels of the line from p to q, both ends included, or nothing
// when either end lies outside the canvas (there is no clipping).
void DrawPixelLine(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue);

// Sets those pixels of the line from p to q for which keep(PixelPoint)
// returns true: DrawPixelLine's pixels and checks, with keep asked once per
// pixel in the order of WalkPixelLine (from the left end). Nothing is asked
// when either end lies outside the canvas.
template <typename Keep>
void DrawPixelLineWhere(Canvas& canvas, PixelPoint p, PixelPoint q, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue, Keep keep) {
  if (!canvas.Contains(p) || !canvas.Contains(q)) return;
  struct Step {
    std::ptrdiff_t bytes;
    std::int32_t x;
    std::int32_t y;
    Step operator+(const Step& o) const { return {bytes + o.bytes, x + o.x, y + o.y}; }
    Step operator-(const Step& o) const { return {bytes - o.bytes, x - o.x, y - o.y}; }
    Step operator-() const { return {-bytes, -x, -y}; }
  };
  struct Cursor {
    std::uint8_t* pixel;
    PixelPoint at;
    Cursor& operator+=(const Step& step) {
      pixel += step.bytes;
      at.X += step.x;
      at.Y += step.y;
      return *this;
    }
  };
  // The line is monotonic in both coordinates, so the first and the last
  // pixel kept span the rectangle of every pixel kept.
  bool any = false;
  PixelPoint first;
  PixelPoint last;
  WalkPixelLine(
      p, q,
      [&canvas](PixelPoint s) {
        return Cursor{canvas.Row(s.Y) + 3 * std::ptrdiff_t{s.X}, s};
      },
      Step{3, 1, 0}, Step{static_cast<std::ptrdiff_t>(canvas.Stride()), 0, 1},
      [&](const Cursor& c) {
        if (!keep(c.at)) return;
        c.pixel[0] = blue;
        c.pixel[1] = green;
        c.pixel[2] = red;
        if (!any) first = c.at;
        any = true;
        last = c.at;
      });
  if (!any) return;
  canvas.MarkChanged(first.X, first.Y < last.Y ? first.Y : last.Y, last.X,
                     first.Y < last.Y ? last.Y : first.Y);
}

}  // namespace parsurf

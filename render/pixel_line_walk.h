// The integer line algorithm of the canvas, as a walk over the pixels of a
// line, so that every drawing of a line (all of it, or only some of its
// pixels) sets exactly the same pixels in the same order.
//
// WalkPixelLine visits the pixels of the straight line from p to q, both ends
// included, each once, starting at the left end (q when q.X < p.X, otherwise
// p): 1 + max(|dx|, |dy|) pixels, the k-th one k steps along the longer axis
// from the start. The positions are the caller's own (a byte address, an
// index, a pair of them): `at(pixel)` gives the position of the start, and a
// position moves one column right by `+= step_x` and one row down by
// `+= step_y` (steps support +, binary - and unary -); a position only ever
// moves onto the next pixel visited. WalkPixelLineFrom is the same walk for
// a caller that has already ordered the ends and visited the first pixel;
// ForEachLinePixel hands over plain pixel coordinates.
//
// Nothing here checks bounds or allocates: callers first check that both
// ends lie inside their picture (so that every pixel in between does too, and
// the coordinate differences fit in 32 bits).
#pragma once

#include <cstdint>

#include "render/pixel_point.h"

namespace parsurf {

namespace pixel_line_detail {

// Integer stepping along the major axis for lines that are neither
// horizontal, vertical nor diagonal (major > minor > 0). `position` is the
// start, which has already been visited. A decision value of 0 keeps the minor
// coordinate, so an exact half rounds towards the start.
template <typename Position, typename Step, typename Visit>
inline void StepAlong(Position position, Step major_step, Step minor_step, std::int64_t major,
                      std::int64_t minor, Visit& visit) {
  std::int64_t e = 2 * minor - major;
  const std::int64_t advance = 2 * (minor - major);
  const std::int64_t keep = 2 * minor;
  for (std::int64_t k = 0; k < major; ++k) {
    position += major_step;
    if (e > 0) {
      position += minor_step;
      e += advance;
    } else {
      e += keep;
    }
    visit(position);
  }
}

// A pixel coordinate pair as a walk position.
struct Coordinates {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  Coordinates& operator+=(const Coordinates& step) {
    X += step.X;
    Y += step.Y;
    return *this;
  }
  friend Coordinates operator+(Coordinates a, const Coordinates& b) { return a += b; }
  friend Coordinates operator-(const Coordinates& a, const Coordinates& b) {
    return {a.X - b.X, a.Y - b.Y};
  }
  friend Coordinates operator-(const Coordinates& a) { return {-a.X, -a.Y}; }
};

}  // namespace pixel_line_detail

// The walk from the left end (x1, y1), already visited at `position`, to
// (x1 + dx, y1 + dy), dx >= 0: the pixels after the first one.
template <typename Position, typename Step, typename Visit>
void WalkPixelLineFrom(Position position, std::int32_t dx, std::int32_t dy, Step step_x,
                       Step step_y, Visit& visit) {
  using pixel_line_detail::StepAlong;
  if (dx == 0 && dy > 0) {  // vertical, downwards
    for (std::int32_t k = 0; k < dy; ++k) visit(position += step_y);
  } else if (dx == 0) {  // vertical, upwards; a single point when dy = 0
    for (std::int32_t k = 0; k < -dy; ++k) visit(position += -step_y);
  } else if (dy == 0) {  // horizontal: one row
    for (std::int32_t k = 0; k < dx; ++k) visit(position += step_x);
  } else if (dy == dx) {  // diagonal, downwards
    for (std::int32_t k = 0; k < dx; ++k) visit(position += step_x + step_y);
  } else if (dy == -dx) {  // diagonal, upwards
    for (std::int32_t k = 0; k < dx; ++k) visit(position += step_x - step_y);
  } else if (dy > 0 && dy > dx) {  // steep, downwards
    StepAlong(position, step_y, step_x, dy, dx, visit);
  } else if (dy > 0) {  // shallow, downwards
    StepAlong(position, step_x, step_y, dx, dy, visit);
  } else if (-dy > dx) {  // steep, upwards
    StepAlong(position, -step_y, step_x, -static_cast<std::int64_t>(dy), dx, visit);
  } else {  // shallow, upwards
    StepAlong(position, step_x, -step_y, dx, -static_cast<std::int64_t>(dy), visit);
  }
}

template <typename At, typename Step, typename Visit>
void WalkPixelLine(PixelPoint p, PixelPoint q, At at, Step step_x, Step step_y, Visit visit) {
  // Always walk from the left end, so both orders of p and q give one line.
  const PixelPoint start = q.X < p.X ? q : p;
  const PixelPoint end = q.X < p.X ? p : q;
  auto position = at(start);
  visit(position);
  WalkPixelLineFrom(position, end.X - start.X, end.Y - start.Y, step_x, step_y, visit);
}

// Calls visit(PixelPoint) for each pixel of the line from p to q, in the
// order of WalkPixelLine.
template <typename Visit>
void ForEachLinePixel(PixelPoint p, PixelPoint q, Visit visit) {
  using pixel_line_detail::Coordinates;
  WalkPixelLine(
      p, q,
      [](PixelPoint s) {
        return Coordinates{s.X, s.Y};
      },
      Coordinates{1, 0}, Coordinates{0, 1},
      [&visit](const Coordinates& c) {
        visit(PixelPoint{c.X, c.Y});
      });
}

}  // namespace parsurf

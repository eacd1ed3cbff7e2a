#include "render/seen_pixels.h"

#include <algorithm>
#include <limits>

#include "render/pixel_line_walk.h"

namespace parsurf {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The point of the segment nearest the pixel's centre, with its depth.
LinePoint PointAt(const PolylineSegment& segment, PixelPoint pixel) {
  const double dx = segment.To.x - segment.From.x;
  const double dy = segment.To.y - segment.From.y;
  const double length = dx * dx + dy * dy;
  double t = 0.0;
  if (length > 0.0) {
    t = ((pixel.X - segment.From.x) * dx + (pixel.Y - segment.From.y) * dy) / length;
    t = std::clamp(t, 0.0, 1.0);  // a NaN stays NaN and leaves the point unhidden
  }
  LinePoint point;
  point.At = UnroundedPixel{segment.From.x + t * dx, segment.From.y + t * dy};
  point.Depth = segment.From.depth + t * (segment.To.depth - segment.From.depth);
  point.From = segment.From;
  point.To = segment.To;
  return point;
}

// A walk position in the buffer's thresholds and on the canvas at once.
struct BufferStep {
  std::ptrdiff_t cell;
  std::ptrdiff_t bytes;
  BufferStep operator+(const BufferStep& o) const { return {cell + o.cell, bytes + o.bytes}; }
  BufferStep operator-(const BufferStep& o) const { return {cell - o.cell, bytes - o.bytes}; }
  BufferStep operator-() const { return {-cell, -bytes}; }
};

struct BufferCursor {
  const float* cell;
  std::uint8_t* byte;
  BufferCursor& operator+=(const BufferStep& step) {
    cell += step.cell;
    byte += step.bytes;
    return *this;
  }
};

bool Reversed(const PolylineSegment& segment) {
  return segment.B.X < segment.A.X;
}

}  // namespace

void SeenPixels::Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                        bool exact) {
  canvas_ = nullptr;
  Walk(buffer, segments);
  if (exact) DecideExactly(buffer, segments);
}

void SeenPixels::DecideForLater(const DepthBuffer& buffer,
                                std::span<const PolylineSegment> segments, bool exact,
                                LineColour colour) {
  colour_ = colour;
  Decide(buffer, segments, exact);
  // No walk drew anything: DrawHeld draws every seen pixel.
  ends_.assign(segments.size(), HeldEnds{});
}

void SeenPixels::DecideAndDraw(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                               bool exact, Canvas& canvas, LineColour colour) {
  colour_ = colour;
  if (exact) {
    // No pixel the buffer lets through is certain before its exact test:
    // the walk only tests, and DrawHeld draws each segment whole.
    canvas_ = nullptr;
    Walk(buffer, segments);
    DecideExactly(buffer, segments);
    ends_.assign(segments.size(), HeldEnds{});
  } else {
    canvas_ = &canvas;
    Walk(buffer, segments);
    canvas_ = nullptr;
  }
  DrawHeld(canvas, segments);
}

void SeenPixels::Walk(const DepthBuffer& buffer, std::span<const PolylineSegment> segments) {
  starts_.resize(segments.size() + 1);
  // Each inside segment's flags are all written before they are read: the
  // buffer only grows, and is never cleared.
  std::size_t total = 0;
  std::size_t* const starts = starts_.data();
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const PolylineSegment& segment = segments[s];
    starts[s] = total;
    if (!segment.Inside) continue;
    const std::int64_t dx = std::int64_t{segment.B.X} - segment.A.X;
    const std::int64_t dy = std::int64_t{segment.B.Y} - segment.A.Y;
    total += static_cast<std::size_t>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy)) + 1;
  }
  starts[segments.size()] = total;
  if (flags_.size() < total) flags_.resize(total);
  // The buffer's test, pixel by pixel, and each segment's pixels: all seen
  // (1), all hidden (2), or both (3); 0 for a segment left out.
  states_.assign(segments.size(), 0);
  if (canvas_ != nullptr) ends_.resize(segments.size());
  all_ = 0;
  const bool hides = buffer.Hides();
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const PolylineSegment& segment = segments[s];
    if (!segment.Inside) continue;
    std::uint8_t* flag = flags_.data() + starts_[s];
    if (!hides) {
      std::fill(flag, flags_.data() + starts_[s + 1], kSeen);
      states_[s] = 1;
      all_ |= 1;
      if (canvas_ != nullptr) ends_[s] = HeldEnds{};  // drawn whole by DrawHeld
      continue;
    }
    const std::uint8_t state = canvas_ != nullptr ? WalkDrawing(buffer, segment, s, flag)
                                                  : WalkTesting(buffer, segment, flag);
    states_[s] = state;
    all_ = static_cast<std::uint8_t>(all_ | state);
  }
}

std::uint8_t SeenPixels::WalkTesting(const DepthBuffer& buffer, const PolylineSegment& segment,
                                     std::uint8_t* flag) const {
  // A copy whose address never leaves this function (see WalkDrawing).
  const SegmentDepth made(segment.A, segment.B, segment.From.depth, segment.To.depth);
  const SegmentDepth depth = made;
  std::uint8_t state = 0;
  std::int64_t k = 0;
  const double slack = depth.Slack();
  WalkPixelLine(
      segment.A, segment.B, [&](PixelPoint p) { return buffer.ThresholdCell(p); },
      std::ptrdiff_t{1}, buffer.RowStep(),
      [&](const float* cell) {
        const bool seen = DepthBuffer::Seen(depth.At(k++), slack, *cell);
        *flag++ = seen ? kSeen : 0;
        state = static_cast<std::uint8_t>(state | (seen ? 1 : 2));
      });
  return state;
}

std::uint8_t SeenPixels::WalkDrawing(const DepthBuffer& buffer, const PolylineSegment& segment,
                                     std::size_t s, std::uint8_t* flag) {
  // A copy whose address never leaves this function: the byte stores below
  // may alias anything whose address has left, which would make the
  // compiler read the depths again at every pixel.
  const SegmentDepth made(segment.A, segment.B, segment.From.depth, segment.To.depth);
  const SegmentDepth depth = made;
  Canvas& canvas = *canvas_;
  const LineColour colour = colour_;
  std::uint8_t state = 0;
  std::int64_t k = 0;
  const double slack = depth.Slack();
  // The pixel two back is set once it and the two on either side are seen;
  // the two pixels at each end are held for DrawHeld, which also sets the
  // seen pixels of a segment with hidden ones. (Only without exact tests.)
  static_assert(kHeldReach == 2);
  int run = 0;
  std::uint8_t* back1 = nullptr;
  std::uint8_t* back2 = nullptr;
  HeldEnds& ends = ends_[s];
  ends = HeldEnds{};
  WalkPixelLine(
      segment.A, segment.B,
      [&](PixelPoint p) {
        return BufferCursor{buffer.ThresholdCell(p),
                            canvas.Row(p.Y) + 3 * static_cast<std::ptrdiff_t>(p.X)};
      },
      BufferStep{1, 3}, BufferStep{buffer.RowStep(), static_cast<std::ptrdiff_t>(canvas.Stride())},
      [&](const BufferCursor& c) {
        const bool seen = DepthBuffer::Seen(depth.At(k), slack, *c.cell);
        if (k < 2) ends.Pixel[k] = c.byte;
        ++k;
        *flag++ = seen ? kSeen : 0;
        state = static_cast<std::uint8_t>(state | (seen ? 1 : 2));
        run = seen ? run + 1 : 0;
        if (run > 2 * kHeldReach) {
          back2[0] = colour.Blue;
          back2[1] = colour.Green;
          back2[2] = colour.Red;
        }
        back2 = back1;
        back1 = c.byte;
      });
  ends.Pixel[2] = back2;
  ends.Pixel[3] = back1;
  return state;
}

void SeenPixels::DecideExactly(const DepthBuffer& buffer,
                               std::span<const PolylineSegment> segments) {
  // Nothing seen: nothing to decide (a hidden pixel is tested only next to
  // a seen one).
  if ((all_ & 1) == 0) return;
  MarkExact(buffer, segments);
  hint_ = CoverHint{};
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (marked_[s] != 0) DecideMarked(buffer, segments[s], s);
  }
}

void SeenPixels::DecideMarked(const DepthBuffer& buffer, const PolylineSegment& segment,
                              std::size_t s) {
  std::uint8_t* const flags = flags_.data() + starts_[s];
  std::size_t k = 0;
  std::uint8_t state = 0;
  ForEachLinePixel(segment.A, segment.B, [&](PixelPoint pixel) {
    std::uint8_t& flag = flags[k++];
    if ((flag & kExact) != 0) flag = buffer.Covers(PointAt(segment, pixel), &hint_) ? 0 : kSeen;
    state = static_cast<std::uint8_t>(state | ((flag & kSeen) != 0 ? 1 : 2));
  });
  // Redecided: DrawHeld then sets all its seen pixels.
  states_[s] = static_cast<std::uint8_t>(state | kRedecided);
}

std::size_t SeenPixels::Along(std::span<const PolylineSegment> segments, std::size_t s,
                              std::size_t k, std::int64_t offset, std::size_t& segment) const {
  auto steps_of = [&](std::size_t t) {
    return static_cast<std::int64_t>(starts_[t + 1] - starts_[t]) - 1;
  };
  std::int64_t steps = steps_of(s);
  const auto walked = static_cast<std::int64_t>(k);
  std::int64_t place = (Reversed(segments[s]) ? steps - walked : walked) + offset;
  while (place > steps) {
    place -= steps + 1;
    if (++s >= segments.size() || needed_[s] == 0) return kNone;
    steps = steps_of(s);
  }
  while (place < 0) {
    if (s == 0 || needed_[s - 1] == 0) return kNone;
    --s;
    steps = steps_of(s);
    place += steps + 1;
  }
  segment = s;
  return starts_[s] + static_cast<std::size_t>(Reversed(segments[s]) ? steps - place : place);
}

void SeenPixels::MarkExact(const DepthBuffer& buffer, std::span<const PolylineSegment> segments) {
  // No pixel the buffer lets through is seen for certain: its tolerance lets
  // a line show a pixel or more behind a steep triangle, and a thin triangle
  // may hold the line's point without covering the pixel's centre. A segment
  // with such pixels is seen whole when no triangle hides any point of it
  // (DepthBuffer::NoneCovers); else each of them is marked.
  const std::size_t n = segments.size();
  needed_.resize(n);
  marked_.assign(n, 0);
  std::uint8_t* const flags = flags_.data();
  std::uint8_t* const marked = marked_.data();
  std::uint8_t* const states = states_.data();
  const std::size_t* const starts = starts_.data();
  for (std::size_t s = 0; s < n; ++s) {
    if ((states[s] & 1) == 0) continue;
    if (buffer.NoneCovers(segments[s].From, segments[s].To)) {
      if (states[s] == 3) {
        std::fill(flags + starts[s], flags + starts[s + 1], kSeen);
        states[s] = 1 | kRedecided;
      }
      continue;
    }
    marked[s] = 1;
    for (std::size_t f = starts[s]; f < starts[s + 1]; ++f) {
      if ((flags[f] & kSeen) != 0) flags[f] |= kExact;
    }
  }
  if (all_ != 3) return;
  // And each pixel it hides next to one it lets through, along the polyline.
  // Only the segments with both kinds of pixels, or next to a segment of the
  // other kind, count; the others break the polyline's run of neighbours, as
  // a segment left out does. With the states as bits (0 for a segment left
  // out), a segment is needed when it and its neighbours hold both kinds.
  // (The states here as the walk found them, or 1 for a segment seen whole.)
  for (std::size_t s = 0; s < n; ++s) {
    const unsigned state = states[s] & 3u;
    const unsigned before = s > 0 ? states[s - 1] & 3u : 0u;
    const unsigned after = s + 1 < n ? states[s + 1] & 3u : 0u;
    needed_[s] = static_cast<std::uint8_t>(state != 0 && (state | before | after) == 3);
  }
  const std::uint8_t* const needed = needed_.data();
  for (std::size_t s = 0; s < n; ++s) {
    if (needed[s] == 0 || (states[s] & 3) == 1) continue;
    const std::size_t first = starts[s];
    const std::size_t last = starts[s + 1] - 1;
    // The walk's step for one step along the polyline.
    const std::ptrdiff_t along = Reversed(segments[s]) ? -1 : 1;
    // All hidden: only the ends can be next to a seen pixel.
    const std::size_t inner = states[s] == 2 && last > first + 1 ? last - first - 1 : 0;
    for (std::size_t f = first; f <= last; f += f == first ? inner + 1 : 1) {
      if ((flags[f] & kSeen) != 0) continue;
      for (const std::int64_t offset : {std::int64_t{-1}, std::int64_t{1}}) {
        // Within the segment the flag is at hand; past its ends, Along.
        const std::ptrdiff_t walked = static_cast<std::ptrdiff_t>(f - first) + along * offset;
        std::size_t segment = s;
        const std::size_t other = walked >= 0 && walked <= static_cast<std::ptrdiff_t>(last - first)
                                      ? first + static_cast<std::size_t>(walked)
                                      : Along(segments, s, f - first, offset, segment);
        if (other == kNone || (flags[other] & kSeen) == 0) continue;
        flags[f] |= kExact;
        marked[s] = 1;
      }
    }
  }
}

void SeenPixels::DrawHeld(Canvas& canvas, std::span<const PolylineSegment> segments) const {
  const LineColour colour = colour_;
  // The rectangle of the all-seen segments, marked once at the end.
  std::int32_t left = std::numeric_limits<std::int32_t>::max();
  std::int32_t top = left;
  std::int32_t right = -1;
  std::int32_t bottom = -1;
  auto add = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
  };
  // The vectors' data held in locals, as the canvas stores would otherwise
  // make the compiler read their pointers again.
  const std::uint8_t* const states = states_.data();
  const HeldEnds* const held = ends_.data();
  const std::uint8_t* const flags = flags_.data();
  const std::size_t* const starts = starts_.data();
  const std::size_t count = std::min(segments.size(), states_.size());
  for (std::size_t s = 0; s < count; ++s) {
    const PolylineSegment& segment = segments[s];
    const std::uint8_t state = states[s] & 3;
    if (state == 1) {
      const HeldEnds& ends = held[s];
      if ((states[s] & kRedecided) != 0 || ends.Pixel[0] == nullptr) {
        DrawPixelLine(canvas, segment.A, segment.B, colour.Red, colour.Green, colour.Blue);
        continue;
      }
      // All seen, the walk has set all but the held pixels.
      for (std::uint8_t* byte : ends.Pixel) {
        if (byte == nullptr) continue;
        byte[0] = colour.Blue;
        byte[1] = colour.Green;
        byte[2] = colour.Red;
      }
      add(std::min(segment.A.X, segment.B.X), std::min(segment.A.Y, segment.B.Y),
          std::max(segment.A.X, segment.B.X), std::max(segment.A.Y, segment.B.Y));
      continue;
    }
    if (state != 3) continue;
    // Both kinds: the seen pixels set one by one (again, for those the walk
    // set), their flags read in the walk's order.
    const std::uint8_t* flag = flags + starts[s];
    DrawPixelLineWhere(canvas, segment.A, segment.B, colour.Red, colour.Green, colour.Blue,
                       [&flag](PixelPoint) { return (*flag++ & kSeen) != 0; });
  }
  if (right >= 0) canvas.MarkChanged(left, top, right, bottom);
}

}  // namespace parsurf

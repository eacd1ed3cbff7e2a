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

// A walk's step: through the buffer's cells and the pixels' places at once.
struct WalkStep {
  std::ptrdiff_t cells;
  std::ptrdiff_t places;
  WalkStep operator+(const WalkStep& o) const { return {cells + o.cells, places + o.places}; }
  WalkStep operator-(const WalkStep& o) const { return {cells - o.cells, places - o.places}; }
  WalkStep operator-() const { return {-cells, -places}; }
};

struct WalkCursor {
  const float* cell;
  std::size_t place;
  WalkCursor& operator+=(const WalkStep& step) {
    cell += step.cells;
    place += static_cast<std::size_t>(step.places);  // wraps back for negative steps
    return *this;
  }
};

bool Reversed(const PolylineSegment& segment) {
  return segment.B.X < segment.A.X;
}

}  // namespace

void SeenPixels::Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                        bool exact, const Canvas* canvas) {
  starts_.clear();
  unit_ = canvas ? 3 : 1;
  row_ = canvas ? canvas->Stride() : static_cast<std::size_t>(buffer.RowStep());
  // Each inside segment's flags and places are all written before they are
  // read: the buffers only grow, and are never cleared.
  std::size_t total = 0;
  for (const PolylineSegment& segment : segments) {
    starts_.push_back(total);
    if (!segment.Inside) continue;
    const std::int64_t dx = std::int64_t{segment.B.X} - segment.A.X;
    const std::int64_t dy = std::int64_t{segment.B.Y} - segment.A.Y;
    total += static_cast<std::size_t>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy)) + 1;
  }
  starts_.push_back(total);
  if (flags_.size() < total) {
    flags_.resize(total);
    places_.resize(total);
  }
  // The buffer's test, pixel by pixel, and each segment's pixels: all seen
  // (1), all hidden (2), or both (3); 0 for a segment left out.
  states_.assign(segments.size(), 0);
  std::uint8_t all = 0;
  const bool hides = buffer.Hides();
  const auto row = static_cast<std::ptrdiff_t>(row_);
  const auto unit = static_cast<std::ptrdiff_t>(unit_);
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const PolylineSegment& segment = segments[s];
    if (!segment.Inside) continue;
    const SegmentDepth depth(segment.A, segment.B, segment.From.depth, segment.To.depth);
    std::uint8_t* flag = flags_.data() + starts_[s];
    std::size_t* place = places_.data() + starts_[s];
    std::uint8_t state = 0;
    std::int64_t k = 0;
    const double slack = depth.Slack();
    WalkPixelLine(
        segment.A, segment.B,
        [&](PixelPoint p) {
          return WalkCursor{buffer.ThresholdCell(p),
                            static_cast<std::size_t>(p.Y * row + p.X * unit)};
        },
        WalkStep{1, unit}, WalkStep{buffer.RowStep(), row},
        [&](const WalkCursor& c) {
          const bool seen = !hides || depth.At(k++) + slack >= *c.cell;
          *flag++ = seen ? kSeen : 0;
          *place++ = c.place;
          state = static_cast<std::uint8_t>(state | (seen ? 1 : 2));
        });
    states_[s] = state;
    all = static_cast<std::uint8_t>(all | state);
  }
  if (!exact || all != 3) return;

  MarkExact(segments);
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (needed_[s] == 0) continue;
    for (std::size_t f = starts_[s]; f < starts_[s + 1]; ++f) {
      if ((flags_[f] & kExact) == 0) continue;
      flags_[f] = buffer.Covers(PointAt(segments[s], PixelAt(places_[f]))) ? 0 : kSeen;
    }
  }
}

std::size_t SeenPixels::Along(std::span<const PolylineSegment> segments, std::size_t s,
                              std::size_t k, std::int64_t offset) const {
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
  return starts_[s] + static_cast<std::size_t>(Reversed(segments[s]) ? steps - place : place);
}

void SeenPixels::MarkExact(std::span<const PolylineSegment> segments) {
  // Only the segments the marks can reach count: those with both kinds of
  // pixels, or next to a segment of the other kind; the others break the
  // polyline's run of neighbours, as a segment left out does.
  needed_.assign(segments.size(), 0);
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const int state = states_[s];
    const int before = s > 0 ? states_[s - 1] : 0;
    const int after = s + 1 < segments.size() ? states_[s + 1] : 0;
    needed_[s] = state != 0 &&
                 (state == 3 || (before != 0 && before != state) || (after != 0 && after != state));
  }
  // From each hidden pixel next to a seen one or at an end (the nearest
  // hidden pixel to a seen one always is): the seen pixels within reach, and
  // the hidden pixel itself when one is next to it.
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (needed_[s] == 0 || states_[s] == 1) continue;
    const std::size_t first = starts_[s];
    const std::size_t last = starts_[s + 1] - 1;
    for (std::size_t f = first; f <= last; ++f) {
      if ((flags_[f] & kSeen) != 0) continue;
      const bool edge =
          f == first || f == last || (flags_[f - 1] & kSeen) != 0 || (flags_[f + 1] & kSeen) != 0;
      if (!edge) continue;
      for (std::int64_t offset = -kExactReach; offset <= kExactReach; ++offset) {
        if (offset == 0) continue;
        const std::size_t other = Along(segments, s, f - first, offset);
        if (other == kNone || (flags_[other] & kSeen) == 0) continue;
        flags_[other] |= kExact;
        if (offset == 1 || offset == -1) flags_[f] |= kExact;
      }
    }
  }
}

void SeenPixels::Draw(Canvas& canvas, std::span<const PolylineSegment> segments,
                      LineColour colour) const {
  std::uint8_t* const bytes = canvas.Bytes();
  bool any = false;
  PixelRect drawn;  // columns and rows, both ends included
  for (std::size_t s = 0; s < segments.size() && s < states_.size(); ++s) {
    if (states_[s] == 0) continue;
    const std::size_t first = starts_[s];
    const std::size_t last = starts_[s + 1] - 1;
    std::size_t first_seen = kNone;
    std::size_t last_seen = kNone;
    for (std::size_t f = first; f <= last; ++f) {
      if ((flags_[f] & kSeen) == 0) continue;
      std::uint8_t* pixel = bytes + places_[f];
      pixel[0] = colour.Blue;
      pixel[1] = colour.Green;
      pixel[2] = colour.Red;
      if (first_seen == kNone) first_seen = f;
      last_seen = f;
    }
    if (first_seen == kNone) continue;
    // The walk runs from the left end; the first and the last pixel seen
    // span the rectangle of every pixel seen.
    const PolylineSegment& segment = segments[s];
    const PixelPoint start = Reversed(segment) ? segment.B : segment.A;
    const PixelPoint end = Reversed(segment) ? segment.A : segment.B;
    const PixelPoint a = first_seen == first ? start : PixelAt(places_[first_seen]);
    const PixelPoint b = last_seen == last ? end : PixelAt(places_[last_seen]);
    const PixelRect rect{a.X, std::min(a.Y, b.Y), b.X, std::max(a.Y, b.Y)};
    if (!any) {
      drawn = rect;
      any = true;
      continue;
    }
    drawn.Left = std::min(drawn.Left, rect.Left);
    drawn.Top = std::min(drawn.Top, rect.Top);
    drawn.Right = std::max(drawn.Right, rect.Right);
    drawn.Bottom = std::max(drawn.Bottom, rect.Bottom);
  }
  if (any) canvas.MarkChanged(drawn.Left, drawn.Top, drawn.Right, drawn.Bottom);
}

}  // namespace parsurf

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

// A walk's step: through the buffer's cells, the canvas's bytes and the
// pixel coordinates at once.
struct WalkStep {
  std::ptrdiff_t cells;
  std::ptrdiff_t bytes;
  std::int32_t x;
  std::int32_t y;
  WalkStep operator+(const WalkStep& o) const {
    return {cells + o.cells, bytes + o.bytes, x + o.x, y + o.y};
  }
  WalkStep operator-(const WalkStep& o) const {
    return {cells - o.cells, bytes - o.bytes, x - o.x, y - o.y};
  }
  WalkStep operator-() const { return {-cells, -bytes, -x, -y}; }
};

struct WalkCursor {
  const float* cell;
  std::uint8_t* pixel;  // null when not drawing
  PixelPoint at;
  WalkCursor& operator+=(const WalkStep& step) {
    cell += step.cells;
    pixel += step.bytes;
    at.X += step.x;
    at.Y += step.y;
    return *this;
  }
};

bool Reversed(const PolylineSegment& segment) {
  return segment.B.X < segment.A.X;
}

}  // namespace

void SeenPixels::Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                        bool exact) {
  Run<false>(buffer, segments, exact, nullptr, LineColour{});
}

void SeenPixels::DrawSeen(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                          bool exact, Canvas& canvas, LineColour colour) {
  Run<true>(buffer, segments, exact, &canvas, colour);
}

template <bool kDraw>
void SeenPixels::WalkSegment(const DepthBuffer& buffer, const PolylineSegment& segment,
                             std::size_t s, Canvas* canvas, LineColour colour) {
  const SegmentDepth depth(segment.A, segment.B, segment.From.depth, segment.To.depth);
  const std::int64_t steps = depth.Steps();
  const double slack = depth.Slack();
  const bool hides = buffer.Hides();
  const std::size_t start = starts_[s];
  std::uint8_t* const flags = flags_.data() + start;

  std::uint8_t state = 0;
  std::int64_t k = 0;
  std::int64_t last_hidden = -kExactReach - 1;
  bool previous_seen = false;
  bool previous_held = false;
  WalkCursor previous{};
  // Seen pixels waiting for kExactReach seen ones after them.
  Held waiting[kExactReach];
  std::size_t waiting_count = 0;
  bool any = false;
  PixelPoint first;
  PixelPoint last;
  auto hold = [&](std::int64_t at, const WalkCursor& c) {
    held_.push_back(Held{start + static_cast<std::size_t>(at), s, c.at, c.pixel});
  };
  auto draw = [&](std::uint8_t* pixel, PixelPoint at) {
    if constexpr (kDraw) {
      pixel[0] = colour.Blue;
      pixel[1] = colour.Green;
      pixel[2] = colour.Red;
      if (!any) first = at;
      any = true;
      last = at;
    }
  };
  auto visit = [&](const WalkCursor& c) {
    const bool seen = !hides || depth.At(k) + slack >= *c.cell;
    if (seen) {
      flags[k] = kSeen;
      state |= 1;
      if (k > 0 && !previous_seen && !previous_held) hold(k - 1, previous);
      // The waiting pixel kExactReach back now has seen pixels all round.
      if (waiting_count > 0 && waiting[0].Flag + static_cast<std::size_t>(kExactReach) ==
                                   start + static_cast<std::size_t>(k)) {
        draw(waiting[0].Pixel, waiting[0].At);
        for (std::size_t i = 1; i < waiting_count; ++i) waiting[i - 1] = waiting[i];
        --waiting_count;
      }
      if (k >= kExactReach && k - last_hidden > kExactReach) {
        waiting[waiting_count++] = Held{start + static_cast<std::size_t>(k), s, c.at, c.pixel};
      } else {
        hold(k, c);
      }
    } else {
      flags[k] = 0;
      state |= 2;
      for (std::size_t i = 0; i < waiting_count; ++i) held_.push_back(waiting[i]);
      waiting_count = 0;
      last_hidden = k;
      previous_held = k == 0 || k == steps || previous_seen;
      if (previous_held) hold(k, c);
    }
    previous_seen = seen;
    previous = c;
    ++k;
  };
  std::uint8_t* bytes = nullptr;
  std::ptrdiff_t row_bytes = 0;
  if constexpr (kDraw) {
    bytes = canvas->Bytes();
    row_bytes = static_cast<std::ptrdiff_t>(canvas->Stride());
  }
  WalkPixelLine(
      segment.A, segment.B,
      [&](PixelPoint p) {
        return WalkCursor{buffer.ThresholdCell(p),
                          kDraw ? bytes + p.Y * row_bytes + 3 * std::ptrdiff_t{p.X} : nullptr, p};
      },
      WalkStep{1, kDraw ? 3 : 0, 1, 0}, WalkStep{buffer.RowStep(), row_bytes, 0, 1}, visit);
  for (std::size_t i = 0; i < waiting_count; ++i) held_.push_back(waiting[i]);
  states_[s] = state;
  if (any) AddDrawn(first, last);
}

void SeenPixels::AddDrawn(PixelPoint first, PixelPoint last) {
  const std::int32_t top = std::min(first.Y, last.Y);
  const std::int32_t bottom = std::max(first.Y, last.Y);
  if (!drawn_) {
    drawn_ = true;
    drawn_rect_ = PixelRect{first.X, top, last.X, bottom};
    return;
  }
  drawn_rect_.Left = std::min(drawn_rect_.Left, first.X);
  drawn_rect_.Top = std::min(drawn_rect_.Top, top);
  drawn_rect_.Right = std::max(drawn_rect_.Right, last.X);
  drawn_rect_.Bottom = std::max(drawn_rect_.Bottom, bottom);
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
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const int state = states_[s];
    const int before = s > 0 ? states_[s - 1] : 0;
    const int after = s + 1 < segments.size() ? states_[s + 1] : 0;
    needed_[s] = state != 0 &&
                 (state == 3 || (before != 0 && before != state) || (after != 0 && after != state));
  }
  // A seen pixel within reach of a hidden one, and a hidden one next to a
  // seen one. Every hidden pixel next to a seen one is held, and so is every
  // seen pixel within reach of a hidden one.
  for (const Held& h : held_) {
    if ((flags_[h.Flag] & kSeen) != 0 || needed_[h.Segment] == 0) continue;
    const std::size_t k = h.Flag - starts_[h.Segment];
    for (std::int64_t offset = -kExactReach; offset <= kExactReach; ++offset) {
      if (offset == 0) continue;
      const std::size_t other = Along(segments, h.Segment, k, offset);
      if (other == kNone || (flags_[other] & kSeen) == 0) continue;
      flags_[other] |= kExact;
      if (offset == 1 || offset == -1) flags_[h.Flag] |= kExact;
    }
  }
}

template <bool kDraw>
void SeenPixels::Run(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                     bool exact, Canvas* canvas, LineColour colour) {
  starts_.clear();
  held_.clear();
  drawn_ = false;
  // Each inside segment's flags are all written before they are read: the
  // buffer only grows, and is never cleared.
  std::size_t total = 0;
  for (const PolylineSegment& segment : segments) {
    starts_.push_back(total);
    if (!segment.Inside) continue;
    const std::int64_t dx = std::int64_t{segment.B.X} - segment.A.X;
    const std::int64_t dy = std::int64_t{segment.B.Y} - segment.A.Y;
    total += static_cast<std::size_t>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy)) + 1;
  }
  starts_.push_back(total);
  if (flags_.size() < total) flags_.resize(total);
  states_.assign(segments.size(), 0);
  std::uint8_t all = 0;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (!segments[s].Inside) continue;
    WalkSegment<kDraw>(buffer, segments[s], s, canvas, colour);
    all = static_cast<std::uint8_t>(all | states_[s]);
  }

  if (exact && all == 3) {
    needed_.assign(segments.size(), 0);
    MarkExact(segments);
    for (const Held& h : held_) {
      std::uint8_t& flag = flags_[h.Flag];
      if ((flag & kExact) == 0) continue;
      flag = buffer.Covers(PointAt(segments[h.Segment], h.At)) ? 0 : kSeen;
    }
  }
  if constexpr (kDraw) {
    for (const Held& h : held_) {
      if ((flags_[h.Flag] & kSeen) == 0) continue;
      h.Pixel[0] = colour.Blue;
      h.Pixel[1] = colour.Green;
      h.Pixel[2] = colour.Red;
      AddDrawn(h.At, h.At);
    }
    if (drawn_) {
      canvas->MarkChanged(drawn_rect_.Left, drawn_rect_.Top, drawn_rect_.Right, drawn_rect_.Bottom);
    }
  }
}

}  // namespace parsurf

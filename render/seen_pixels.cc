#include "render/seen_pixels.h"

#include <algorithm>

#include "render/pixel_line_walk.h"

namespace parsurf {

namespace {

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

}  // namespace

void SeenPixels::Decide(const DepthBuffer& buffer, std::span<const PolylineSegment> segments,
                        bool exact) {
  starts_.clear();
  order_.clear();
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
  if (flags_.size() < total) flags_.resize(total);
  // The buffer's test, pixel by pixel, and each segment's pixels: all seen
  // (1), all hidden (2), or both (3); 0 for a segment left out.
  states_.assign(segments.size(), 0);
  std::uint8_t all = 0;
  const bool hides = buffer.Hides();
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const PolylineSegment& segment = segments[s];
    if (!segment.Inside) continue;
    const SegmentDepth depth(segment.A, segment.B, segment.From.depth, segment.To.depth);
    std::uint8_t* flag = flags_.data() + starts_[s];
    std::uint8_t state = 0;
    std::int64_t k = 0;
    const double slack = depth.Slack();
    WalkPixelLine(
        segment.A, segment.B, [&](PixelPoint p) { return buffer.ThresholdCell(p); },
        std::ptrdiff_t{1}, buffer.RowStep(),
        [&](const float* cell) {
          const bool seen = !hides || depth.At(k++) + slack >= *cell;
          *flag++ = seen ? kSeen : 0;
          state = static_cast<std::uint8_t>(state | (seen ? 1 : 2));
        });
    states_[s] = state;
    all = static_cast<std::uint8_t>(all | state);
  }
  if (!exact || all != 3) return;

  // The pixels in the polyline's order, a segment left out breaking it. Only
  // the segments the marks can reach: those with both kinds of pixels, or
  // next to a segment of the other kind.
  constexpr std::size_t kBreak = static_cast<std::size_t>(-1);
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const int before = s > 0 ? states_[s - 1] & 3 : 0;
    const int after = s + 1 < segments.size() ? states_[s + 1] & 3 : 0;
    const bool needed = states_[s] == 3 || (before != 0 && before != states_[s]) ||
                        (after != 0 && after != states_[s]);
    if (states_[s] == 0 || !needed) {
      if (order_.empty() || order_.back() != kBreak) order_.push_back(kBreak);
      continue;
    }
    states_[s] = static_cast<std::uint8_t>(states_[s] | kNeeded);
    const std::size_t steps = (s + 1 < starts_.size() ? starts_[s + 1] : total) - starts_[s] - 1;
    const bool reversed = segments[s].B.X < segments[s].A.X;
    for (std::size_t j = 0; j <= steps; ++j) {
      order_.push_back(starts_[s] + (reversed ? steps - j : j));
    }
  }
  // Marks the pixels to decide exactly: forwards and backwards, a seen pixel
  // within reach of a hidden one, and a hidden one next to a seen one.
  auto mark = [&](auto begin, auto end) {
    std::int64_t since_hidden = kExactReach + 1;
    bool last_seen = false;
    for (auto it = begin; it != end; ++it) {
      if (*it == kBreak) {
        since_hidden = kExactReach + 1;
        last_seen = false;
        continue;
      }
      std::uint8_t& flag = flags_[*it];
      if ((flag & kSeen) != 0) {
        if (++since_hidden <= kExactReach) flag |= kExact;
        last_seen = true;
      } else {
        if (last_seen) flag |= kExact;
        since_hidden = 0;
        last_seen = false;
      }
    }
  };
  mark(order_.begin(), order_.end());
  mark(order_.rbegin(), order_.rend());

  for (std::size_t s = 0; s < segments.size(); ++s) {
    if ((states_[s] & kNeeded) == 0) continue;
    std::size_t at = starts_[s];
    ForEachLinePixel(segments[s].A, segments[s].B, [&](PixelPoint pixel) {
      std::uint8_t& flag = flags_[at++];
      if ((flag & kExact) == 0) return;
      flag = buffer.Covers(PointAt(segments[s], pixel)) ? 0 : kSeen;
    });
    states_[s] = 3;
  }
}

}  // namespace parsurf

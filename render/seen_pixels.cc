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
  flags_.clear();
  starts_.clear();
  order_.clear();
  // The buffer's test, pixel by pixel; the polyline's order of the pixels,
  // with a marker (SIZE_MAX) where a segment left out breaks it.
  constexpr std::size_t kBreak = static_cast<std::size_t>(-1);
  for (const PolylineSegment& segment : segments) {
    starts_.push_back(flags_.size());
    if (!segment.Inside) {
      order_.push_back(kBreak);
      continue;
    }
    const SegmentDepth depth(segment.A, segment.B, segment.From.depth, segment.To.depth);
    const std::size_t first = flags_.size();
    std::int64_t k = 0;
    ForEachLinePixel(segment.A, segment.B, [&](PixelPoint pixel) {
      const bool seen = !buffer.Hides() || buffer.Seen(pixel, depth.At(k++), depth.Slack());
      flags_.push_back(seen ? kSeen : 0);
    });
    const auto steps = static_cast<std::size_t>(depth.Steps());
    for (std::size_t j = 0; j <= steps; ++j) {
      order_.push_back(first + (depth.Reversed() ? steps - j : j));
    }
  }
  if (!exact || !buffer.Hides()) return;

  // Marks the pixels to decide exactly: forwards and backwards, a seen pixel
  // within reach of a hidden one, and a hidden one next to a seen one.
  bool any = false;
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
        if (++since_hidden <= kExactReach) flag |= kExact, any = true;
        last_seen = true;
      } else {
        if (last_seen) flag |= kExact, any = true;
        since_hidden = 0;
        last_seen = false;
      }
    }
  };
  mark(order_.begin(), order_.end());
  mark(order_.rbegin(), order_.rend());
  if (!any) return;

  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (!segments[s].Inside) continue;
    std::size_t at = starts_[s];
    ForEachLinePixel(segments[s].A, segments[s].B, [&](PixelPoint pixel) {
      std::uint8_t& flag = flags_[at++];
      if ((flag & kExact) == 0) return;
      flag = buffer.Covers(PointAt(segments[s], pixel)) ? 0 : kSeen;
    });
  }
}

}  // namespace parsurf

#include "render/hidden_lines.h"

#include <algorithm>
#include <cstddef>

#include "render/pixel_line_walk.h"

namespace parsurf {

namespace {

struct MappedSegment {
  PlanePoint plane_p;
  PlanePoint plane_q;
  PixelPoint a;
  PixelPoint b;
};

// Projects both ends, then maps them, in DrawSegment3D's order, so that the
// same fault comes first.
MappedSegment MapSegment(const AxisImages& axes, const PlaneMapping& mapping, const Point3D& p,
                         const Point3D& q) {
  MappedSegment s;
  s.plane_p = ProjectParallel(axes, p);
  s.plane_q = ProjectParallel(axes, q);
  s.a.X = ToPixelX(mapping, s.plane_p.U);
  s.a.Y = ToPixelY(mapping, s.plane_p.V);
  s.b.X = ToPixelX(mapping, s.plane_q.U);
  s.b.Y = ToPixelY(mapping, s.plane_q.V);
  return s;
}

UnroundedPixel Between(const UnroundedPixel& from, const UnroundedPixel& to, double t) {
  if (t == 1.0) return to;
  return UnroundedPixel{from.X + t * (to.X - from.X), from.Y + t * (to.Y - from.Y)};
}

}  // namespace

HiddenLineDrawer::HiddenLineDrawer(const AxisImages& axes, const PlaneMapping& mapping,
                                   std::int32_t width, std::int32_t height,
                                   std::span<const PointGrid> grids, const std::atomic<bool>* stop,
                                   const TriangleShader* shader)
    : axes_(axes), mapping_(mapping) {
  buffer_.RecordShades(shader);
  complete_ = buffer_.Fill(axes, mapping, width, height, grids, stop);
}

std::vector<double> HiddenLineDrawer::Depths(std::span<const Point3D> points) const {
  std::vector<double> depths(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) depths[i] = buffer_.DepthOf(points[i]);
  return depths;
}

void HiddenLineDrawer::DrawMapped(Canvas& canvas, std::span<const PixelPoint> pixels,
                                  std::span<const double> depths, std::uint8_t red,
                                  std::uint8_t green, std::uint8_t blue) const {
  const std::size_t n = std::min(pixels.size(), depths.size());
  if (!HidesOn(canvas)) {
    DrawPixelPolyline(canvas, pixels.first(n), red, green, blue);
    return;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!canvas.Contains(pixels[i]) || !canvas.Contains(pixels[i + 1])) continue;
    DrawSeenLine(canvas, pixels[i], pixels[i + 1], depths[i], depths[i + 1], red, green, blue);
  }
}

bool HiddenLineDrawer::HidesOn(const Canvas& canvas) const {
  return buffer_.Hides() && canvas.Width() == buffer_.Width() &&
         canvas.Height() == buffer_.Height();
}

void HiddenLineDrawer::DrawSeenLine(Canvas& canvas, PixelPoint a, PixelPoint b, double depth_a,
                                    double depth_b, std::uint8_t red, std::uint8_t green,
                                    std::uint8_t blue) const {
  const SegmentDepth depth(a, b, depth_a, depth_b);
  std::int64_t k = 0;
  DrawPixelLineWhere(canvas, a, b, red, green, blue, [&](PixelPoint pixel) {
    return buffer_.Seen(pixel, depth.At(k++), depth.Slack());
  });
}

std::vector<std::vector<UnroundedPixel>> HiddenLineDrawer::VisiblePieces(
    std::span<const Point3D> points) const {
  std::vector<std::vector<UnroundedPixel>> pieces;
  bool open = false;  // the last piece ends at this segment's first point
  struct Run {
    double from;  // parameters along the segment, 0 at its first point
    double to;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const MappedSegment s = MapSegment(axes_, mapping_, points[i], points[i + 1]);
    if (!buffer_.Contains(s.a) || !buffer_.Contains(s.b)) {
      open = false;
      continue;
    }
    const SegmentDepth depth(s.a, s.b, buffer_.DepthOf(points[i]), buffer_.DepthOf(points[i + 1]));
    const std::int64_t steps = depth.Steps();
    // A run of seen pixels k0 .. k1 of the walk, as parameters along the walk.
    runs.clear();
    const auto whole = static_cast<double>(steps);
    auto add_run = [&](std::int64_t k0, std::int64_t k1) {
      const double from = k0 == 0 ? 0.0 : (static_cast<double>(k0) - 0.5) / whole;
      const double to = k1 == steps ? 1.0 : (static_cast<double>(k1) + 0.5) / whole;
      runs.push_back(Run{from, to});
    };
    std::int64_t k = 0;
    std::int64_t run_start = -1;
    ForEachLinePixel(s.a, s.b, [&](PixelPoint pixel) {
      const bool seen = !buffer_.Hides() || buffer_.Seen(pixel, depth.At(k), depth.Slack());
      if (seen && run_start < 0) run_start = k;
      if (!seen && run_start >= 0) {
        add_run(run_start, k - 1);
        run_start = -1;
      }
      ++k;
    });
    if (run_start >= 0) add_run(run_start, steps);
    // Walked from the second point: turn the runs round.
    if (depth.Reversed()) {
      std::vector<Run> turned;
      for (auto r = runs.rbegin(); r != runs.rend(); ++r)
        turned.push_back(Run{1.0 - r->to, 1.0 - r->from});
      runs.swap(turned);
    }

    const UnroundedPixel first = ToUnroundedPixel(mapping_, s.plane_p);
    const UnroundedPixel second = ToUnroundedPixel(mapping_, s.plane_q);
    for (const Run& run : runs) {
      const UnroundedPixel end = Between(first, second, run.to);
      if (run.from == 0.0 && open) {
        pieces.back().push_back(end);
      } else {
        pieces.push_back({Between(first, second, run.from), end});
      }
      open = run.to == 1.0;
    }
    if (runs.empty()) open = false;
  }
  return pieces;
}

}  // namespace parsurf

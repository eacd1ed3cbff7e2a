#include "render/projection.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf {

void SetWindow(PlaneMapping& mapping, const Canvas& canvas, double left, double right,
               double bottom, double top) {
  SetWindow(mapping, canvas.Width(), canvas.Height(), left, right, bottom, top);
}

void SetWindow(PlaneMapping& mapping, std::int32_t picture_width, std::int32_t picture_height,
               double left, double right, double bottom, double top) {
  const Extended width = picture_width;
  const Extended height = picture_height;

  // Each field is stored before the next one is computed, so a fault leaves
  // the failing field and those after it as they were.
  const Extended span_x = static_cast<Extended>(right) - left;
  if (span_x == 0.0L) ThrowZeroDivide();
  mapping.ScaleX = StoreDouble(width / span_x);

  const Extended span_y = static_cast<Extended>(top) - bottom;
  if (span_y == 0.0L) ThrowZeroDivide();
  mapping.ScaleY = StoreDouble(height / span_y);

  mapping.OffsetX = StoreDouble(-static_cast<Extended>(left) * mapping.ScaleX);
  mapping.OffsetY = StoreDouble(static_cast<Extended>(top) * mapping.ScaleY);
}

std::int32_t ToPixelX(const PlaneMapping& mapping, double x) {
  return RoundToInt32(static_cast<Extended>(mapping.ScaleX) * x + mapping.OffsetX);
}

std::int32_t ToPixelY(const PlaneMapping& mapping, double y) {
  return RoundToInt32(mapping.OffsetY - static_cast<Extended>(mapping.ScaleY) * y);
}

PlanePoint ProjectParallel(const AxisImages& axes, const Point3D& point) {
  const Extended u =
      (static_cast<Extended>(axes.I1) * point.X + static_cast<Extended>(axes.J1) * point.Y) +
      static_cast<Extended>(axes.K1) * point.Z;
  const Extended v =
      (static_cast<Extended>(axes.I2) * point.X + static_cast<Extended>(axes.J2) * point.Y) +
      static_cast<Extended>(axes.K2) * point.Z;
  return PlanePoint{StoreDouble(u), StoreDouble(v)};
}

void DrawSegment3D(const AxisImages& axes, const PlaneMapping& mapping, Canvas& canvas,
                   const Point3D& p, const Point3D& q, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue) {
  // Both ends are projected and mapped in this order, so the first fault
  // raised is always that of p's coordinates.
  const PlanePoint plane_p = ProjectParallel(axes, p);
  const PlanePoint plane_q = ProjectParallel(axes, q);
  PixelPoint a;
  a.X = ToPixelX(mapping, plane_p.U);
  a.Y = ToPixelY(mapping, plane_p.V);
  PixelPoint b;
  b.X = ToPixelX(mapping, plane_q.U);
  b.Y = ToPixelY(mapping, plane_q.V);
  DrawPixelLine(canvas, a, b, red, green, blue);
}

namespace {

PixelPoint ToPixel(const PlaneMapping& mapping, const PlanePoint& plane) {
  PixelPoint pixel;
  pixel.X = ToPixelX(mapping, plane.U);
  pixel.Y = ToPixelY(mapping, plane.V);
  return pixel;
}

}  // namespace

void MapPolyline(const AxisImages& axes, const PlaneMapping& mapping,
                 std::span<const Point3D> points, std::span<PixelPoint> pixels,
                 std::size_t& mapped) {
  mapped = 0;
  const std::size_t n = std::min(points.size(), pixels.size());
  if (n < 2) return;
  // The first segment in DrawSegment3D's order: both projections, then both
  // pixels.
  const PlanePoint first = ProjectParallel(axes, points[0]);
  const PlanePoint second = ProjectParallel(axes, points[1]);
  pixels[0] = ToPixel(mapping, first);
  mapped = 1;
  pixels[1] = ToPixel(mapping, second);
  mapped = 2;
  // Each later segment starts at a point already mapped without a fault, and
  // mapping it again would give the same pixel: only its far end is new.
  for (std::size_t i = 2; i < n; ++i) {
    pixels[i] = ToPixel(mapping, ProjectParallel(axes, points[i]));
    mapped = i + 1;
  }
}

void DrawPixelPolyline(Canvas& canvas, std::span<const PixelPoint> pixels, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue) {
  for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
    DrawPixelLine(canvas, pixels[i], pixels[i + 1], red, green, blue);
  }
}

void DrawPolyline3D(const AxisImages& axes, const PlaneMapping& mapping, Canvas& canvas,
                    std::span<const Point3D> points, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue) {
  // In pieces of a fixed buffer, each starting at the last point of the one
  // before, so any number of points is drawn without allocating.
  constexpr std::size_t kPiece = 64;
  std::array<PixelPoint, kPiece> pixels;
  for (std::size_t first = 0; first + 1 < points.size(); first += kPiece - 1) {
    const std::span<const Point3D> piece =
        points.subspan(first, std::min(kPiece, points.size() - first));
    std::size_t mapped = 0;
    try {
      MapPolyline(axes, mapping, piece, pixels, mapped);
    } catch (...) {
      DrawPixelPolyline(canvas, std::span(pixels.data(), mapped), red, green, blue);
      throw;
    }
    DrawPixelPolyline(canvas, std::span(pixels.data(), mapped), red, green, blue);
  }
}

}  // namespace parsurf

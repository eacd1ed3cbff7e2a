#include "render/projection.h"

#include <algorithm>

#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf {

void SetWindow(ViewState& state, const Canvas& canvas, double left, double right, double bottom,
               double top) {
  const Extended width = canvas.Width();
  const Extended height = canvas.Height();

  // Each field is stored before the next one is computed, so a fault leaves
  // the failing field and those after it as they were.
  const Extended span_x = static_cast<Extended>(right) - left;
  if (span_x == 0.0L) ThrowZeroDivide();
  state.ScaleX = StoreDouble(width / span_x);

  const Extended span_y = static_cast<Extended>(top) - bottom;
  if (span_y == 0.0L) ThrowZeroDivide();
  state.ScaleY = StoreDouble(height / span_y);

  state.OffsetX = StoreDouble(-static_cast<Extended>(left) * state.ScaleX);
  state.OffsetY = StoreDouble(static_cast<Extended>(top) * state.ScaleY);
}

std::int32_t ToPixelX(const ViewState& state, double x) {
  return RoundToInt32(static_cast<Extended>(state.ScaleX) * x + state.OffsetX);
}

std::int32_t ToPixelY(const ViewState& state, double y) {
  return RoundToInt32(state.OffsetY - static_cast<Extended>(state.ScaleY) * y);
}

PlanePoint ProjectParallel(const ViewState& state, const Point3D& point) {
  const Extended u =
      (static_cast<Extended>(state.I1) * point.X + static_cast<Extended>(state.J1) * point.Y) +
      static_cast<Extended>(state.K1) * point.Z;
  const Extended v =
      (static_cast<Extended>(state.I2) * point.X + static_cast<Extended>(state.J2) * point.Y) +
      static_cast<Extended>(state.K2) * point.Z;
  return PlanePoint{StoreDouble(u), StoreDouble(v)};
}

void DrawSegment3D(const ViewState& state, Canvas& canvas, const Point3D& p, const Point3D& q,
                   std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Both ends are projected and mapped in this order, so the first fault
  // raised is always that of p's coordinates.
  const PlanePoint plane_p = ProjectParallel(state, p);
  const PlanePoint plane_q = ProjectParallel(state, q);
  PixelPoint a;
  a.X = ToPixelX(state, plane_p.U);
  a.Y = ToPixelY(state, plane_p.V);
  PixelPoint b;
  b.X = ToPixelX(state, plane_q.U);
  b.Y = ToPixelY(state, plane_q.V);
  DrawPixelLine(canvas, a, b, red, green, blue);
}

void DrawPolyline3D(const ViewState& state, Canvas& canvas,
                    const std::array<Point3D, kCurvePointCapacity>& points, std::uint16_t n,
                    std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::size_t count = std::min<std::size_t>(n, points.size());
  for (std::size_t i = 0; i + 1 < count; ++i) {
    DrawSegment3D(state, canvas, points[i], points[i + 1], red, green, blue);
  }
}

}  // namespace parsurf

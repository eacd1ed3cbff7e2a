// The parallel projection, the plane-to-pixel mapping and 3D polylines.
//
// SetWindow sets the plane-to-pixel mapping from a 2D window and the canvas
// size; ToPixelX/ToPixelY map plane coordinates to
// pixels; ProjectParallel projects a 3D point by i', j', k'; DrawSegment3D
// and DrawPolyline3D draw on the canvas; MapPolyline and DrawPixelPolyline
// are DrawPolyline3D's two halves, so that points can be mapped in one place
// and drawn in another. Sums and products are formed in
// extended precision and rounded where stored.
// Faults: SetWindow with a window of zero width or height raises EZeroDivide,
// and a scale that overflows a double raises EOverflow (fields from the
// failing one on keep their old values); a projected coordinate that
// overflows a double raises EOverflow; a pixel coordinate outside the 32-bit
// range raises EInvalidOp. Segments drawn before a fault stay drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "render/canvas.h"
#include "render/point3d.h"

namespace parsurf {

// The images i', j', k' of the unit vectors of the three axes in the plane.
struct AxisImages {
  double I1 = 0.0;
  double I2 = 0.0;
  double J1 = 0.0;
  double J2 = 0.0;
  double K1 = 0.0;
  double K2 = 0.0;
};

// Pixels per plane unit and the pixel of the plane's origin, each way.
struct PlaneMapping {
  double ScaleX = 0.0;
  double ScaleY = 0.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
};

struct PlanePoint {
  double U = 0.0;  // horizontal
  double V = 0.0;  // vertical, growing upwards
};

void SetWindow(PlaneMapping& mapping, const Canvas& canvas, double left, double right,
               double bottom, double top);
// The same for a picture of width x height pixels.
void SetWindow(PlaneMapping& mapping, std::int32_t width, std::int32_t height, double left,
               double right, double bottom, double top);

std::int32_t ToPixelX(const PlaneMapping& mapping, double x);
std::int32_t ToPixelY(const PlaneMapping& mapping, double y);

PlanePoint ProjectParallel(const AxisImages& axes, const Point3D& point);

void DrawSegment3D(const AxisImages& axes, const PlaneMapping& mapping, Canvas& canvas,
                   const Point3D& p, const Point3D& q, std::uint8_t red, std::uint8_t green,
                   std::uint8_t blue);

// Maps the points of a polyline to pixels segment by segment, as
// DrawPolyline3D does: for each segment both ends are projected, then both
// are mapped to pixels, so the fault raised is always the first that
// DrawSegment3D would raise. Writes the pixel of point i to pixels[i] and
// counts in `mapped` the leading pixels written; a fault propagates with
// `mapped` holding the pixels before it, which are exactly the ends of the
// segments DrawPolyline3D draws before the fault. Fewer than two points map
// nothing. Only min(points.size(), pixels.size()) points are looked at.
void MapPolyline(const AxisImages& axes, const PlaneMapping& mapping,
                 std::span<const Point3D> points, std::span<PixelPoint> pixels,
                 std::size_t& mapped);

// Draws the pixel lines between consecutive pixels; fewer than two draw
// nothing.
void DrawPixelPolyline(Canvas& canvas, std::span<const PixelPoint> pixels, std::uint8_t red,
                       std::uint8_t green, std::uint8_t blue);

// Draws the segments through consecutive points (MapPolyline, then
// DrawPixelPolyline); fewer than two points draw nothing.
void DrawPolyline3D(const AxisImages& axes, const PlaneMapping& mapping, Canvas& canvas,
                    std::span<const Point3D> points, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue);

}  // namespace parsurf

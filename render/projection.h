// The parallel projection, the plane-to-pixel mapping and 3D polylines.
//
// SetWindow sets ScaleX, ScaleY, OffsetX, OffsetY of the view state from a 2D
// window and the canvas size; ToPixelX/ToPixelY map plane coordinates to
// pixels; ProjectParallel projects a 3D point by i', j', k'; DrawSegment3D
// and DrawPolyline3D draw on the canvas. Sums and products are formed in
// extended precision and rounded where stored.
// Faults: SetWindow with a window of zero width or height raises EZeroDivide,
// and a scale that overflows a double raises EOverflow (fields from the
// failing one on keep their old values); a projected coordinate that
// overflows a double raises EOverflow; a pixel coordinate outside the 32-bit
// range raises EInvalidOp. Segments drawn before a fault stay drawn.
#pragma once

#include <array>
#include <cstdint>

#include "plot/view_state.h"
#include "render/canvas.h"

namespace parsurf {

struct PlanePoint {
  double U = 0.0;  // horizontal
  double V = 0.0;  // vertical, growing upwards
};

void SetWindow(ViewState& state, const Canvas& canvas, double left, double right, double bottom,
               double top);

std::int32_t ToPixelX(const ViewState& state, double x);
std::int32_t ToPixelY(const ViewState& state, double y);

PlanePoint ProjectParallel(const ViewState& state, const Point3D& point);

void DrawSegment3D(const ViewState& state, Canvas& canvas, const Point3D& p, const Point3D& q,
                   std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Draws the n - 1 segments through points[0 .. n-1]; n below 2 draws nothing.
// n is clamped to the capacity of the buffer.
void DrawPolyline3D(const ViewState& state, Canvas& canvas,
                    const std::array<Point3D, kCurvePointCapacity>& points, std::uint16_t n,
                    std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace parsurf

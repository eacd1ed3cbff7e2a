// Lighting of a shaded surface: a light from the viewer's upper left plus
// ambient light (Lambert), the normals of a grid's points, and the colours
// of the two sides of a surface.
//
// The light is fixed in the picture, not in the surface's space: it comes
// from the picture's upper left and towards the viewer, so a turned surface
// is lit the same way on screen. Brightness is ambient + diffuse * cos of
// the angle between the normal and the light (0 when it faces away), from
// kAmbient (unlit) up to 1. A normal is first turned towards the viewer, so
// the back of a surface is lit as its front would be.
//
// Bad input: axis images with a zero viewing direction, or a zero or
// non-finite normal, light as a surface seen straight on. Points that are
// not finite give their neighbours one-sided normals. Never throws.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "render/color.h"
#include "render/point3d.h"
#include "render/projection.h"

namespace parsurf {

inline constexpr double kAmbient = 0.4;
inline constexpr double kDiffuse = 1.0 - kAmbient;

// The two sides of a surface shaded by side: the front, where
// dP/dr x dP/ds points towards the viewer, and the back.
inline constexpr Color kFrontSideColor{236, 178, 72};
inline constexpr Color kBackSideColor{78, 138, 206};

// The viewer's frame in the surface's space: unit vectors towards the
// picture's right, its top and the viewer, and the unit light direction.
struct LightFrame {
  Point3D right{1.0, 0.0, 0.0};
  Point3D up{0.0, 1.0, 0.0};
  Point3D viewer{0.0, 0.0, 1.0};
  Point3D light{0.0, 0.0, 1.0};
};

LightFrame LightFrameOf(const AxisImages& axes);

// The brightness of a surface with this normal (of any length), in
// kAmbient .. 1.
double Brightness(const LightFrame& frame, const Point3D& normal);

// The normal at each point of a rows x columns grid (row after row; a row
// holds one value of r), as (P(i+1, j) - P(i-1, j)) x (P(i, j+1) - P(i, j-1)),
// one-sided at the borders and next to points that are not finite; a zero
// vector where none can be formed. Its direction is that of dP/dr x dP/ds
// when both parameters grow along the grid.
std::vector<Point3D> GridNormals(std::span<const Point3D> points, std::size_t rows,
                                 std::size_t columns);

// The colour scaled by the brightness, each channel rounded.
Color Lit(Color color, double brightness);

// The darker shade of the line colour in which the mesh is drawn over a
// shaded surface.
Color MeshShade(Color line);

}  // namespace parsurf

#include "render/lighting.h"

#include <algorithm>
#include <cmath>

namespace parsurf {
namespace {

Point3D Sub(const Point3D& a, const Point3D& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
Point3D Scaled(const Point3D& a, double k) {
  return {a.X * k, a.Y * k, a.Z * k};
}
Point3D Sum(const Point3D& a, const Point3D& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
double Dot(const Point3D& a, const Point3D& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
Point3D Cross(const Point3D& a, const Point3D& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
bool Finite(const Point3D& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}
// The unit vector along a, or nullopt-like false when a has no direction.
bool Normalize(Point3D& a) {
  const double length = std::sqrt(Dot(a, a));
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  a = Scaled(a, 1.0 / length);
  return true;
}

// The light's direction in the viewer's frame: left, up and towards the
// viewer.
constexpr double kLightRight = -1.0;
constexpr double kLightUp = 1.0;
constexpr double kLightViewer = 1.5;

}  // namespace

LightFrame LightFrameOf(const AxisImages& axes) {
  LightFrame frame;
  Point3D right{axes.I1, axes.J1, axes.K1};
  Point3D up{axes.I2, axes.J2, axes.K2};
  Point3D viewer = Cross(right, up);
  if (Normalize(viewer) && Normalize(right)) {
    // Right and up are both perpendicular to the viewer already; make up
    // perpendicular to right too, for oblique projections.
    up = Cross(viewer, right);
    frame.right = right;
    frame.up = up;
    frame.viewer = viewer;
  }
  Point3D light = Sum(Sum(Scaled(frame.right, kLightRight), Scaled(frame.up, kLightUp)),
                      Scaled(frame.viewer, kLightViewer));
  Normalize(light);
  frame.light = light;
  return frame;
}

double Brightness(const LightFrame& frame, const Point3D& normal) {
  Point3D n = normal;
  if (!Finite(n) || !Normalize(n)) n = frame.viewer;
  if (Dot(n, frame.viewer) < 0.0) n = Scaled(n, -1.0);
  return kAmbient + kDiffuse * std::max(0.0, Dot(n, frame.light));
}

std::vector<Point3D> GridNormals(std::span<const Point3D> points, std::size_t rows,
                                 std::size_t columns) {
  std::vector<Point3D> normals(points.size());
  if (columns == 0 || rows > points.size() / columns) return normals;
  auto at = [&](std::size_t i, std::size_t j) -> const Point3D& { return points[i * columns + j]; };
  // The difference across (i, j) along one direction, from the farthest
  // finite neighbours up to one step away on each side.
  auto across = [&](std::size_t i, std::size_t j, bool along_rows) {
    const std::size_t count = along_rows ? rows : columns;
    const std::size_t k = along_rows ? i : j;
    auto point = [&](std::size_t m) -> const Point3D& { return along_rows ? at(m, j) : at(i, m); };
    std::size_t lo = k > 0 && Finite(point(k - 1)) ? k - 1 : k;
    std::size_t hi = k + 1 < count && Finite(point(k + 1)) ? k + 1 : k;
    return Sub(point(hi), point(lo));
  };
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      if (!Finite(at(i, j))) continue;
      normals[i * columns + j] = Cross(across(i, j, true), across(i, j, false));
    }
  }
  return normals;
}

Color Lit(Color color, double brightness) {
  auto channel = [brightness](std::uint8_t c) {
    const double v = std::clamp(c * brightness, 0.0, 255.0);
    return static_cast<std::uint8_t>(std::lround(v));
  };
  return {channel(color.red), channel(color.green), channel(color.blue)};
}

Color MeshShade(Color line) {
  return Lit(line, 0.55);
}

}  // namespace parsurf

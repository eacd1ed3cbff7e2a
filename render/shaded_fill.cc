#include "render/shaded_fill.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "numeric/fp_faults.h"
#include "render/color_map.h"
#include "render/lighting.h"

namespace parsurf {
namespace {

// Grid points farther than this from the picture leave their cells out, as
// in the depth buffer.
constexpr double kFarthestPixel = 1099511627776.0;  // 2^40

struct Vertex {
  double x = 0.0;
  double y = 0.0;
  double depth = 0.0;       // -1 (farthest point) .. 1 (nearest)
  double brightness = 0.0;  // kAmbient .. 1
  double height = 0.0;      // 0 (lowest z) .. 1 (highest)
  bool valid = false;
};

// Maps every point, with its depth, brightness and height.
std::vector<Vertex> PrepareVertices(const ShadeScene& scene, const PointGrid& grid) {
  const std::size_t count = grid.Rows * grid.Columns;
  std::vector<Vertex> vertices(count);
  const ViewDirection d = ViewDirectionOf(scene.axes);
  const auto dx = static_cast<double>(d.X);
  const auto dy = static_cast<double>(d.Y);
  const auto dz = static_cast<double>(d.Z);
  const LightFrame frame = LightFrameOf(scene.axes);
  const std::vector<Point3D> normals = GridNormals(grid.Points, grid.Rows, grid.Columns);
  double nearest = -std::numeric_limits<double>::infinity();
  double farthest = std::numeric_limits<double>::infinity();
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    const Point3D& p = grid.Points[i];
    Vertex& v = vertices[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) continue;
    try {
      const UnroundedPixel pixel = ToUnroundedPixel(scene.mapping, ProjectParallel(scene.axes, p));
      v.x = pixel.X;
      v.y = pixel.Y;
    } catch (const EMathError&) {
      continue;
    }
    if (!(std::fabs(v.x) <= kFarthestPixel) || !(std::fabs(v.y) <= kFarthestPixel)) continue;
    v.depth = p.X * dx + p.Y * dy + p.Z * dz;
    if (!std::isfinite(v.depth)) continue;
    v.valid = true;
    v.brightness = Brightness(frame, normals[i]);
    v.height = p.Z;
    nearest = std::max(nearest, v.depth);
    farthest = std::min(farthest, v.depth);
    lowest = std::min(lowest, p.Z);
    highest = std::max(highest, p.Z);
  }
  const double depth_scale = nearest > farthest ? 2.0 / (nearest - farthest) : 0.0;
  const double height_scale = highest > lowest ? 1.0 / (highest - lowest) : 0.0;
  for (Vertex& v : vertices) {
    if (!v.valid) continue;
    v.depth = depth_scale == 0.0 ? 0.0 : (v.depth - farthest) * depth_scale - 1.0;
    v.height = height_scale == 0.0 ? 0.5 : std::clamp((v.height - lowest) * height_scale, 0.0, 1.0);
    if (!std::isfinite(v.depth)) v.valid = false;
  }
  return vertices;
}

// Whether the triangle a, b, c, walked in the grid's r then s order as the
// cell's triangles are, shows its front: its dP/dr x dP/ds towards the
// viewer.
bool ShowsFront(const Point3D& a, const Point3D& b, const Point3D& c, const ViewDirection& d,
                bool reversed) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
  const double nx = uy * vz - uz * vy;
  const double ny = uz * vx - ux * vz;
  const double nz = ux * vy - uy * vx;
  const double facing =
      nx * static_cast<double>(d.X) + ny * static_cast<double>(d.Y) + nz * static_cast<double>(d.Z);
  return (facing > 0.0) != reversed;
}

// A triangle's edge for scanning rows, taken from its endpoint with the
// smaller (y, x) so that two triangles sharing it find the same crossings.
struct Edge {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  double slope = 0.0;

  Edge(const Vertex& a, const Vertex& b) {
    const bool a_first = a.y < b.y || (a.y == b.y && a.x < b.x);
    const Vertex& p = a_first ? a : b;
    const Vertex& q = a_first ? b : a;
    x0 = p.x;
    y0 = p.y;
    x1 = q.x;
    y1 = q.y;
    if (y1 > y0) slope = (x1 - x0) / (y1 - y0);
  }
  // Widens [left, right] by the edge's crossing of row y, when it has one.
  void Cross(double y, double& left, double& right) const {
    if (y < y0 || y > y1) return;
    if (y1 == y0) {
      left = std::min({left, x0, x1});
      right = std::max({right, x0, x1});
      return;
    }
    const double x = x0 + (y - y0) * slope;
    left = std::min(left, x);
    right = std::max(right, x);
  }
};

// The value clamped into 0 .. 1, NaN to 0, so that it always indexes and
// scales safely.
double UnitRange(double v) {
  return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// A value that varies linearly over a triangle, from its corner a.
struct Plane {
  double at_a = 0.0;
  double dx = 0.0;
  double dy = 0.0;
};

// Rasterises triangles onto a canvas with a depth per pixel.
class Rasteriser {
 public:
  explicit Rasteriser(Canvas& canvas)
      : canvas_(canvas),
        width_(canvas.Width()),
        height_(canvas.Height()),
        depths_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                -std::numeric_limits<float>::infinity()) {}

  // Fills the triangle; `base` is its colour for kSides, unused for kHeight.
  void Fill(const Vertex& a, const Vertex& b, const Vertex& c, ShadeStyle style, Color base) {
    const double top = std::min({a.y, b.y, c.y});
    const double bottom = std::max({a.y, b.y, c.y});
    const double last_column = width_ - 1;
    const double last_row = height_ - 1;
    if (bottom < 0 || top > last_row || std::max({a.x, b.x, c.x}) < 0 ||
        std::min({a.x, b.x, c.x}) > last_column) {
      return;
    }
    const auto row_first = static_cast<std::int32_t>(std::max(0.0, std::ceil(top)));
    const auto row_last = static_cast<std::int32_t>(std::min(last_row, std::floor(bottom)));
    if (row_first > row_last) return;
    const double bx = b.x - a.x, by = b.y - a.y;
    const double cx = c.x - a.x, cy = c.y - a.y;
    const double area = bx * cy - cx * by;
    if (area == 0.0 || !std::isfinite(area)) return;
    auto plane = [&](double qa, double qb, double qc) {
      const double u = qb - qa, w = qc - qa;
      return Plane{qa, (u * cy - w * by) / area, (bx * w - cx * u) / area};
    };
    const Plane depth = plane(a.depth, b.depth, c.depth);
    const Plane light = plane(a.brightness, b.brightness, c.brightness);
    const Plane level = plane(a.height, b.height, c.height);
    // A sliver so thin that a gradient overflows covers no pixel worth
    // its values; leaving it out keeps every value below finite.
    for (const Plane* p : {&depth, &light, &level}) {
      if (!std::isfinite(p->dx) || !std::isfinite(p->dy)) return;
    }
    const Edge edges[3] = {Edge(a, b), Edge(b, c), Edge(c, a)};
    for (std::int32_t row = row_first; row <= row_last; ++row) {
      const double y = row;
      double left = std::numeric_limits<double>::infinity();
      double right = -std::numeric_limits<double>::infinity();
      for (const Edge& e : edges) e.Cross(y, left, right);
      if (!(left <= last_column) || !(right >= 0)) continue;
      const auto first = static_cast<std::int32_t>(std::max(0.0, std::ceil(left)));
      const auto last = static_cast<std::int32_t>(std::min(last_column, std::floor(right)));
      if (first > last) continue;
      const double fx = first - a.x, fy = y - a.y;
      FillRun(row, first, last, Start(depth, fx, fy), depth.dx, Start(light, fx, fy), light.dx,
              Start(level, fx, fy), level.dx, style, base);
    }
  }

 private:
  static double Start(const Plane& p, double fx, double fy) {
    return p.at_a + p.dx * fx + p.dy * fy;
  }

  // The viridis map's 256 entries, looked up without a call per pixel;
  // entry i is ViridisColor(i / 255).
  static const std::array<Color, 256>& ViridisTable() {
    static const std::array<Color, 256> table = [] {
      std::array<Color, 256> colors;
      for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = ViridisColor(static_cast<double>(i) / 255.0);
      return colors;
    }();
    return table;
  }

  // Fills columns first .. last of the row where the plane is nearer than
  // what the row holds, stepping depth, brightness and height along it.
  void FillRun(std::int32_t row, std::int32_t first, std::int32_t last, double depth,
               double depth_step, double light, double light_step, double level, double level_step,
               ShadeStyle style, Color base) {
    float* depths =
        depths_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    std::uint8_t* pixel = canvas_.Row(row) + 3 * static_cast<std::size_t>(first);
    const std::array<Color, 256>& viridis = ViridisTable();
    const bool by_height = style == ShadeStyle::kHeight;
    for (std::int32_t x = first; x <= last; ++x, pixel += 3) {
      const auto k = static_cast<double>(x - first);
      const auto z = static_cast<float>(depth + depth_step * k);
      if (!(z > depths[x])) continue;
      depths[x] = z;
      const double b = UnitRange(light + light_step * k);
      Color color = base;
      if (by_height) {
        const double t = UnitRange(level + level_step * k);
        color = viridis[static_cast<std::size_t>(t * 255.0 + 0.5)];
      }
      pixel[0] = static_cast<std::uint8_t>(color.blue * b + 0.5);
      pixel[1] = static_cast<std::uint8_t>(color.green * b + 0.5);
      pixel[2] = static_cast<std::uint8_t>(color.red * b + 0.5);
    }
  }

  Canvas& canvas_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<float> depths_;
};

// Calls visit(a, b, c, front) for each triangle of each usable cell, with
// the vertices' indices, in the grid's order.
template <typename Visit>
void ForEachTriangle(const ShadeScene& scene, const PointGrid& grid,
                     const std::vector<Vertex>& vertices, Visit visit) {
  const ViewDirection d = ViewDirectionOf(scene.axes);
  for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
    for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
      const std::size_t i00 = i * grid.Columns + j;
      const std::size_t i01 = i00 + 1;
      const std::size_t i10 = i00 + grid.Columns;
      const std::size_t i11 = i10 + 1;
      if (!vertices[i00].valid || !vertices[i01].valid || !vertices[i10].valid ||
          !vertices[i11].valid) {
        continue;
      }
      const auto& P = grid.Points;
      // Each triangle's two edges along r and along s, crossed in that order.
      visit(i00, i01, i11, ShowsFront(P[i01], P[i00], P[i11], d, scene.reversed));
      visit(i00, i11, i10, ShowsFront(P[i00], P[i10], P[i11], d, scene.reversed));
    }
  }
}

}  // namespace

void FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid) {
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return;
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  Rasteriser rasteriser(canvas);
  ForEachTriangle(scene, grid, vertices,
                  [&](std::size_t a, std::size_t b, std::size_t c, bool front) {
                    rasteriser.Fill(vertices[a], vertices[b], vertices[c], scene.style,
                                    front ? kFrontSideColor : kBackSideColor);
                  });
}

std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height) {
  std::vector<ShadedTriangle> triangles;
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return triangles;
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  ForEachTriangle(
      scene, grid, vertices, [&](std::size_t ia, std::size_t ib, std::size_t ic, bool front) {
        const Vertex& a = vertices[ia];
        const Vertex& b = vertices[ib];
        const Vertex& c = vertices[ic];
        if (std::max({a.y, b.y, c.y}) < -0.5 || std::min({a.y, b.y, c.y}) > height - 0.5 ||
            std::max({a.x, b.x, c.x}) < -0.5 || std::min({a.x, b.x, c.x}) > width - 0.5) {
          return;
        }
        const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (area == 0.0 || !std::isfinite(area)) return;
        const Color base = scene.style == ShadeStyle::kHeight
                               ? ViridisColor((a.height + b.height + c.height) / 3.0)
                               : (front ? kFrontSideColor : kBackSideColor);
        ShadedTriangle t;
        t.corners = {UnroundedPixel{a.x, a.y}, UnroundedPixel{b.x, b.y}, UnroundedPixel{c.x, c.y}};
        t.color = Lit(base, (a.brightness + b.brightness + c.brightness) / 3.0);
        t.depth = (a.depth + b.depth + c.depth) / 3.0;
        triangles.push_back(t);
      });
  std::stable_sort(
      triangles.begin(), triangles.end(),
      [](const ShadedTriangle& p, const ShadedTriangle& q) { return p.depth < q.depth; });
  return triangles;
}

}  // namespace parsurf

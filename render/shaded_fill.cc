#include "render/shaded_fill.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "numeric/fp_faults.h"
#include "render/color_map.h"
#include "render/lighting.h"
#include "render/shaded_rows.h"

namespace parsurf {
namespace {

// Grid points farther than this from the picture leave their cells out, as
// in the depth buffer.
constexpr double kFarthestPixel = 1099511627776.0;  // 2^40

// A grid point as a corner of its cells' triangles.
struct Vertex : ShadedCorner {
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

// The corners of triangle `id` of the grid: cell (i, j) holds triangles
// 2 * (i * columns + j) and the one after it, split along the diagonal from
// (i, j) to (i + 1, j + 1); each walks its edges along r and along s in that
// order.
struct TriangleOfGrid {
  std::size_t a = 0;
  std::size_t b = 0;
  std::size_t c = 0;
  bool second = false;

  TriangleOfGrid(std::size_t id, std::size_t columns) : a(id / 2), second(id % 2 != 0) {
    b = second ? a + columns + 1 : a + 1;
    c = second ? a + columns : a + columns + 1;
  }
  bool ShowsFront(const PointGrid& grid, const ViewDirection& d, bool reversed) const {
    const auto& P = grid.Points;
    return second ? parsurf::ShowsFront(P[a], P[c], P[b], d, reversed)
                  : parsurf::ShowsFront(P[b], P[a], P[c], d, reversed);
  }
};

// Calls visit(id) for each triangle of each cell whose four corners are
// usable, in the grid's order; stops early when visit returns false.
template <typename Visit>
void ForEachTriangle(const PointGrid& grid, const std::vector<Vertex>& vertices, Visit visit) {
  for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
    for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
      const std::size_t i00 = i * grid.Columns + j;
      const std::size_t i10 = i00 + grid.Columns;
      if (!vertices[i00].valid || !vertices[i00 + 1].valid || !vertices[i10].valid ||
          !vertices[i10 + 1].valid) {
        continue;
      }
      if (!visit(2 * i00) || !visit(2 * i00 + 1)) return;
    }
  }
}

bool StopRequested(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// What each triangle of one fill is made from.
struct FillJob {
  const ShadeScene& scene;
  const PointGrid& grid;
  const std::vector<Vertex>& vertices;
  ViewDirection direction;
  std::int32_t width = 0;
  std::int32_t height = 0;

  // Triangle `id`, whose rows are `rows`.
  ShadedTriangleFill Triangle(std::size_t id, ShadedRows rows) const {
    const TriangleOfGrid t(id, grid.Columns);
    const Color side =
        t.ShowsFront(grid, direction, scene.reversed) ? kFrontSideColor : kBackSideColor;
    return ShadedTriangleFill(vertices[t.a], vertices[t.b], vertices[t.c], rows, width,
                              scene.style == ShadeStyle::kHeight, side);
  }
  ShadedRows Rows(std::size_t id) const {
    const TriangleOfGrid t(id, grid.Columns);
    return RowsOfTriangle(vertices[t.a], vertices[t.b], vertices[t.c], width, height);
  }
};

// Depths for the rows first .. end - 1 of the picture.
struct BandDepths {
  std::vector<float> cells;
  std::size_t stride = 0;

  BandDepths(std::int32_t width, std::int32_t rows)
      : cells((static_cast<std::size_t>(width) + ShadeBand::kPadding) *
              static_cast<std::size_t>(rows)),
        stride(static_cast<std::size_t>(width) + ShadeBand::kPadding) {}

  ShadeBand Start(Canvas& canvas, std::int32_t first, std::int32_t end) {
    std::fill(cells.begin(), cells.end(), -std::numeric_limits<float>::infinity());
    return ShadeBand{&canvas, cells.data(), stride, first, end};
  }
};

// The whole picture as one band: each triangle in the grid's order. One
// cell can cover the whole picture: the stop is looked at before each.
bool FillAsOneBand(Canvas& canvas, const FillJob& job, const std::atomic<bool>* stop) {
  BandDepths depths(job.width, job.height);
  const ShadeBand band = depths.Start(canvas, 0, job.height);
  bool stopped = false;
  ForEachTriangle(job.grid, job.vertices, [&](std::size_t id) {
    if (StopRequested(stop)) {
      stopped = true;
      return false;
    }
    const ShadedRows rows = job.Rows(id);
    if (!rows.Empty()) job.Triangle(id, rows).FillBand(band);
    return true;
  });
  return !stopped;
}

// Bands of this many rows, one band's depths at a time: a small buffer
// that stays in the cache, whatever the picture's size.
constexpr std::int32_t kBandRows = 32;
constexpr std::uint16_t kMostBands = 0xFFFF;

// The triangles that cover some row of the picture, each listed under the
// band of its first row, in the grid's order within each band. Used only
// for fewer triangles than pixels, fewer than 2^32.
struct TrianglesByBand {
  std::vector<std::size_t> starts;  // band k's triangles: ids[starts[k] .. starts[k + 1])
  std::vector<std::uint32_t> ids;
};

TrianglesByBand SortIntoBands(const FillJob& job) {
  constexpr std::uint16_t kNone = kMostBands;
  TrianglesByBand bands;
  const auto count = static_cast<std::size_t>((job.height + kBandRows - 1) / kBandRows);
  bands.starts.assign(count + 1, 0);
  std::vector<std::uint16_t> band_of;
  ForEachTriangle(job.grid, job.vertices, [&](std::size_t id) {
    const ShadedRows rows = job.Rows(id);
    band_of.push_back(rows.Empty() ? kNone : static_cast<std::uint16_t>(rows.First / kBandRows));
    if (!rows.Empty()) ++bands.starts[band_of.back() + 1u];
    return true;
  });
  for (std::size_t k = 0; k < count; ++k) bands.starts[k + 1] += bands.starts[k];
  bands.ids.resize(bands.starts[count]);
  std::vector<std::size_t> next(bands.starts.begin(), bands.starts.end() - 1);
  std::size_t n = 0;
  ForEachTriangle(job.grid, job.vertices, [&](std::size_t id) {
    const std::uint16_t band = band_of[n++];
    if (band != kNone) bands.ids[next[band]++] = static_cast<std::uint32_t>(id);
    return true;
  });
  return bands;
}

// Band after band, each taking in the grid's order the triangles that begin
// in it and those carried from the bands above that reach into it. The stop
// is looked at before each triangle in each band.
bool FillInBands(Canvas& canvas, const FillJob& job, const std::atomic<bool>* stop) {
  const TrianglesByBand bands = SortIntoBands(job);
  BandDepths depths(job.width, std::min(kBandRows, job.height));
  struct Carried {
    std::size_t id;
    ShadedTriangleFill fill;
  };
  std::vector<Carried> carried;
  std::vector<Carried> still_carried;
  for (std::size_t k = 0; k + 1 < bands.starts.size(); ++k) {
    const auto first = static_cast<std::int32_t>(k) * kBandRows;
    const ShadeBand band = depths.Start(canvas, first, std::min(job.height, first + kBandRows));
    still_carried.clear();
    auto fill = [&](std::size_t id, const ShadedTriangleFill& triangle) {
      triangle.FillBand(band);
      if (triangle.Rows().Last >= band.End) still_carried.push_back({id, triangle});
    };
    std::size_t next_carried = 0;
    for (std::size_t n = bands.starts[k]; n < bands.starts[k + 1]; ++n) {
      const std::size_t id = bands.ids[n];
      for (; next_carried < carried.size() && carried[next_carried].id < id; ++next_carried) {
        if (StopRequested(stop)) return false;
        fill(carried[next_carried].id, carried[next_carried].fill);
      }
      if (StopRequested(stop)) return false;
      const ShadedTriangleFill triangle = job.Triangle(id, job.Rows(id));
      if (triangle.Covers()) fill(id, triangle);
    }
    for (; next_carried < carried.size(); ++next_carried) {
      if (StopRequested(stop)) return false;
      fill(carried[next_carried].id, carried[next_carried].fill);
    }
    std::swap(carried, still_carried);
  }
  return true;
}

}  // namespace

bool FillShadedSurface(Canvas& canvas, const ShadeScene& scene, const PointGrid& grid,
                       const std::atomic<bool>* stop) {
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return !StopRequested(stop);
  const std::int32_t width = canvas.Width();
  const std::int32_t height = canvas.Height();
  if (width <= 0 || height <= 0) return !StopRequested(stop);
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  const FillJob job{scene, grid, vertices, ViewDirectionOf(scene.axes), width, height};
  // Bands need a list of the triangles, six bytes each; with many
  // triangles, depths for the whole picture, four bytes a pixel, take less
  // room than that list.
  const std::size_t triangles = 2 * (grid.Rows - 1) * (grid.Columns - 1);
  if (3 * triangles >= 2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      height / kBandRows >= kMostBands) {
    return FillAsOneBand(canvas, job, stop);
  }
  return FillInBands(canvas, job, stop);
}

std::vector<ShadedTriangle> ShadedTriangles(const ShadeScene& scene, const PointGrid& grid,
                                            std::int32_t width, std::int32_t height,
                                            const std::atomic<bool>* stop) {
  std::vector<ShadedTriangle> triangles;
  if (!grid.Complete() || ViewDirectionOf(scene.axes).IsZero()) return triangles;
  const ViewDirection d = ViewDirectionOf(scene.axes);
  const std::vector<Vertex> vertices = PrepareVertices(scene, grid);
  bool stopped = false;
  ForEachTriangle(grid, vertices, [&](std::size_t id) {
    if (StopRequested(stop)) {
      stopped = true;
      return false;
    }
    const TriangleOfGrid corners(id, grid.Columns);
    const Vertex& a = vertices[corners.a];
    const Vertex& b = vertices[corners.b];
    const Vertex& c = vertices[corners.c];
    if (std::max({a.y, b.y, c.y}) < -0.5 || std::min({a.y, b.y, c.y}) > height - 0.5 ||
        std::max({a.x, b.x, c.x}) < -0.5 || std::min({a.x, b.x, c.x}) > width - 0.5) {
      return true;
    }
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.0 || !std::isfinite(area)) return true;
    const Color base =
        scene.style == ShadeStyle::kHeight
            ? ViridisColor((a.height + b.height + c.height) / 3.0)
            : (corners.ShowsFront(grid, d, scene.reversed) ? kFrontSideColor : kBackSideColor);
    ShadedTriangle t;
    t.corners = {UnroundedPixel{a.x, a.y}, UnroundedPixel{b.x, b.y}, UnroundedPixel{c.x, c.y}};
    t.color = Lit(base, (a.brightness + b.brightness + c.brightness) / 3.0);
    t.depth = (a.depth + b.depth + c.depth) / 3.0;
    triangles.push_back(t);
    return true;
  });
  if (stopped) return {};
  std::stable_sort(
      triangles.begin(), triangles.end(),
      [](const ShadedTriangle& p, const ShadedTriangle& q) { return p.depth < q.depth; });
  return triangles;
}

}  // namespace parsurf

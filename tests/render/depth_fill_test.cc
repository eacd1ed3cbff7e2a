// The depth fill against a plain scalar form of the same arithmetic, cell
// for cell and bit for bit, on triangles of every kind, with and without the
// nearest shades kept; and the stop request of the whole buffer's fill.
#include "render/depth_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "render/depth_buffer.h"
#include "render/point_grid.h"

namespace parsurf {
namespace {

// The scalar reference: each row's crossings of the triangle's edges, taken
// from the upper end of each edge, the covered columns ceil(left) ..
// floor(right) within the picture, and each cell's value stepped in floats.
void ReferenceRaiseTriangle(const DepthCells& cells, UnroundedPixel a, UnroundedPixel b,
                            UnroundedPixel c, CoveredRows rows, const DepthPlane& plane) {
  auto below = [](const UnroundedPixel& p, const UnroundedPixel& q) {
    return p.Y < q.Y || (p.Y == q.Y && p.X < q.X);
  };
  if (below(b, a)) std::swap(a, b);
  if (below(c, b)) std::swap(b, c);
  if (below(b, a)) std::swap(a, b);
  // The crossing of row y by the edge from p down to q, or both ends of a
  // horizontal edge.
  auto cross = [](const UnroundedPixel& p, const UnroundedPixel& q, double y, double& left,
                  double& right) {
    if (!(q.Y > p.Y)) {
      left = std::min({left, p.X, q.X});
      right = std::max({right, p.X, q.X});
      return;
    }
    const double x = p.X + (y - p.Y) * ((q.X - p.X) / (q.Y - p.Y));
    left = std::min(left, x);
    right = std::max(right, x);
  };
  const auto step = static_cast<float>(plane.DzDx);
  const bool nearest = cells.Nearest != nullptr;
  // A plane of the shade at a cell, clamped into 0 .. 1 (NaN to 0).
  auto shade_at = [&](const FloatPlane& p, std::int32_t x, std::int32_t y) {
    const float fx = static_cast<float>(x) - plane.Shade.AX;
    const float fy = static_cast<float>(y) - plane.Shade.AY;
    const float v = (p.AtA + p.Dx * fx) + p.Dy * fy;
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
  };
  for (std::int32_t row = rows.First; row <= rows.Last; ++row) {
    const double y = row;
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    cross(a, c, y, left, right);
    if (y < b.Y) cross(a, b, y, left, right);
    if (y > b.Y) cross(b, c, y, left, right);
    if (y == b.Y) {
      cross(a, b, y, left, right);
      cross(b, c, y, left, right);
    }
    if (!(left <= cells.Width - 1) || !(right >= 0)) continue;
    const std::int32_t first = left > 0 ? static_cast<std::int32_t>(std::ceil(left)) : 0;
    const std::int32_t last =
        right >= cells.Width - 1 ? cells.Width - 1 : static_cast<std::int32_t>(std::floor(right));
    const auto start =
        static_cast<float>(plane.Depth + plane.DzDx * (static_cast<double>(first) - plane.X) +
                           plane.DzDy * (y - plane.Y) - plane.Tolerance);
    const auto nearest_start =
        static_cast<float>(plane.Depth + plane.DzDx * (static_cast<double>(first) - plane.X) +
                           plane.DzDy * (y - plane.Y));
    const std::size_t at = static_cast<std::size_t>(row) * cells.Stride;
    float* cell = cells.Cells + at;
    for (std::int32_t k = 0; first + k <= last; ++k) {
      const float value =
          std::min(std::max(start + step * static_cast<float>(k), plane.Lowest), plane.Highest);
      // A cell not covered before holds no nearest depth.
      const bool first_cover = cell[first + k] == -std::numeric_limits<float>::infinity();
      cell[first + k] = std::max(cell[first + k], value);
      if (!nearest) continue;
      const float z =
          std::min(std::max(nearest_start + step * static_cast<float>(k), plane.NearestLowest),
                   plane.NearestHighest);
      float& held = cells.Nearest[at + static_cast<std::size_t>(first + k)];
      if (first_cover || z > held) {
        held = z;
        const float light = shade_at(plane.Shade.Light, first + k, row);
        cells.Light[at + static_cast<std::size_t>(first + k)] = plane.Shade.Back ? -light : light;
        if (cells.Level != nullptr) {
          const float level = shade_at(plane.Shade.Level, first + k, row);
          cells.Level[at + static_cast<std::size_t>(first + k)] =
              static_cast<std::uint8_t>(static_cast<std::int32_t>(level * 255.0f + 0.5f));
        }
        if (cells.Surface != nullptr) {
          cells.Surface[at + static_cast<std::size_t>(first + k)] = plane.Shade.Surface;
        }
      }
    }
  }
}

// What a buffer keeps besides the thresholds.
enum class Kept { kThresholds, kLight, kLightAndLevel, kLightAndSurface, kLightLevelAndSurface };

// A buffer's cells; with more kept, nearest depths and shades too, which
// start as leftovers (the fill must not read them before it sets them).
struct Buffer {
  Buffer(std::int32_t width, std::int32_t height, Kept kept = Kept::kThresholds)
      : values(static_cast<std::size_t>(width + DepthCells::kBlock) * height,
               -std::numeric_limits<float>::infinity()),
        nearests(kept != Kept::kThresholds ? values.size() : 0, 7.5f),
        lights(nearests.size(), 0.25f),
        levels(
            kept == Kept::kLightAndLevel || kept == Kept::kLightLevelAndSurface ? values.size() : 0,
            77),
        surfaces(kept == Kept::kLightAndSurface || kept == Kept::kLightLevelAndSurface
                     ? values.size()
                     : 0,
                 99),
        cells{values.data(),
              static_cast<std::size_t>(width + DepthCells::kBlock),
              width,
              height,
              nearests.empty() ? nullptr : nearests.data(),
              lights.empty() ? nullptr : lights.data(),
              levels.empty() ? nullptr : levels.data(),
              surfaces.empty() ? nullptr : surfaces.data()} {}
  // The bits of the covered cells' kept values, all ones elsewhere.
  template <typename T>
  static std::vector<std::uint32_t> Covered(const std::vector<T>& kept,
                                            const std::vector<float>& values) {
    std::vector<std::uint32_t> covered(kept.size(), 0xFFFFFFFFu);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (values[i] > -std::numeric_limits<float>::infinity()) {
        covered[i] = 0;
        std::memcpy(&covered[i], &kept[i], sizeof(T));
      }
    }
    return covered;
  }
  std::vector<std::uint32_t> CoveredLights() const { return Covered(lights, values); }
  std::vector<std::uint32_t> CoveredLevels() const { return Covered(levels, values); }
  std::vector<std::uint32_t> CoveredSurfaces() const { return Covered(surfaces, values); }
  std::vector<float> values;
  std::vector<float> nearests;
  std::vector<float> lights;
  std::vector<std::uint8_t> levels;
  std::vector<std::uint8_t> surfaces;
  DepthCells cells;
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Fills the triangle into both buffers, as DepthBuffer does: its plane
// through the corners' depths.
void FillBoth(Buffer& fast, Buffer& reference, UnroundedPixel a, UnroundedPixel b, UnroundedPixel c,
              double za, double zb, double zc, const TriangleShade& shade = {}) {
  const CoveredRows rows = RowsCovered(fast.cells, a, b, c);
  const double area = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
  if (rows.Empty() || area == 0.0) return;
  DepthPlane plane;
  plane.X = a.X;
  plane.Y = a.Y;
  plane.Depth = za;
  plane.DzDx = ((zb - za) * (c.Y - a.Y) - (zc - za) * (b.Y - a.Y)) / area;
  plane.DzDy = ((b.X - a.X) * (zc - za) - (c.X - a.X) * (zb - za)) / area;
  plane.Tolerance = 1.5 * (std::fabs(plane.DzDx) + std::fabs(plane.DzDy));
  plane.Highest = static_cast<float>(std::max({za, zb, zc}) - plane.Tolerance);
  plane.Lowest = static_cast<float>(std::min({za, zb, zc}) - plane.Tolerance);
  plane.NearestHighest = static_cast<float>(std::max({za, zb, zc}));
  plane.NearestLowest = static_cast<float>(std::min({za, zb, zc}));
  plane.Shade = shade;
  RaiseTriangle(fast.cells, a, b, c, rows, plane);
  ReferenceRaiseTriangle(reference.cells, a, b, c, rows, plane);
}

TEST(DepthFillTest, SameCellsAsTheScalarForm) {
  const struct {
    const char* name;
    UnroundedPixel a, b, c;
  } shapes[] = {
      {"inside", {3.2, 2.7}, {30.5, 9.1}, {11.9, 22.4}},
      {"corners on pixel centres", {2, 2}, {20, 2}, {2, 20}},
      {"horizontal top edge", {1.5, 4}, {28.25, 4}, {14, 19.5}},
      {"horizontal bottom edge", {14, 1.5}, {1.5, 19}, {28.75, 19}},
      {"middle corner on a row", {5.5, 1.25}, {31.5, 10}, {2.5, 23.75}},
      {"thin sliver", {0.1, 0.2}, {39.7, 24.1}, {39.8, 24.3}},
      {"beyond the left and top", {-50.5, -30.2}, {20.3, 5.6}, {-3.1, 40.8}},
      {"covers the whole picture", {-1000, -1000}, {3000, -10}, {-10, 3000}},
      {"a run longer than a block", {0.3, 10.5}, {39.6, 11.2}, {20.1, 14.9}},
      {"far outside", {1e6, 1e6}, {1e6 + 3, 1e6}, {1e6, 1e6 + 3}},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Buffer fast(40, 25);
    Buffer reference(40, 25);
    FillBoth(fast, reference, shape.a, shape.b, shape.c, 0.25, -0.5, 0.75);
    EXPECT_TRUE(SameBits(fast.values, reference.values));
  }
  // Many triangles over one another, each raising what the others left
  // and, where kept, taking the cells where it is nearest.
  for (const Kept kept : {Kept::kThresholds, Kept::kLight, Kept::kLightAndLevel,
                          Kept::kLightAndSurface, Kept::kLightLevelAndSurface}) {
    SCOPED_TRACE(static_cast<int>(kept));
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-15.0, 55.0);
    std::uniform_real_distribution<double> depth(-1.0, 1.0);
    // Shades whose planes leave 0 .. 1 within the picture, to be clamped.
    std::uniform_real_distribution<float> value(-0.2f, 1.2f);
    std::uniform_real_distribution<float> slope(-0.05f, 0.05f);
    Buffer fast(40, 25, kept);
    Buffer reference(40, 25, kept);
    for (int i = 0; i < 2000; ++i) {
      const UnroundedPixel a{coordinate(random), coordinate(random)};
      const UnroundedPixel b{coordinate(random), coordinate(random)};
      const UnroundedPixel c{coordinate(random), coordinate(random)};
      TriangleShade shade;
      shade.AX = static_cast<float>(a.X);
      shade.AY = static_cast<float>(a.Y);
      shade.Light = {value(random), slope(random), slope(random)};
      shade.Level = {value(random), slope(random), slope(random)};
      shade.Back = i % 3 == 0;
      shade.Surface = static_cast<std::uint8_t>(i % 5);
      FillBoth(fast, reference, a, b, c, depth(random), depth(random), depth(random), shade);
    }
    EXPECT_TRUE(SameBits(fast.values, reference.values));
    EXPECT_EQ(fast.CoveredLights(), reference.CoveredLights());
    EXPECT_EQ(fast.CoveredLevels(), reference.CoveredLevels());
    EXPECT_EQ(fast.CoveredSurfaces(), reference.CoveredSurfaces());
    EXPECT_GT(std::count_if(fast.values.begin(), fast.values.end(), [](float v) { return v > -1; }),
              900);
  }
}

// The nearest triangle keeps a cell: a nearer one filled later takes it, a
// farther or an equally near one does not; cells no triangle covers keep no
// shade.
TEST(DepthFillTest, NearestTriangleKeepsEachCell) {
  Buffer fast(12, 8, Kept::kLight);
  Buffer reference(12, 8, Kept::kLight);
  // Each triangle one brightness: its number / 8.
  auto flat = [](int id) {
    TriangleShade shade;
    shade.Light.AtA = static_cast<float>(id) / 8.0f;
    return shade;
  };
  // Triangle 0 over columns 0 .. 9 at depth 0; 1 over the same farther;
  // 2 over columns 5 .. 11 nearer; 3 the same as 2, as near.
  FillBoth(fast, reference, {0, 0}, {9.5, 0}, {0, 7.5}, 0, 0, 0, flat(0));
  FillBoth(fast, reference, {0, 0}, {9.5, 0}, {0, 7.5}, -0.5, -0.5, -0.5, flat(1));
  FillBoth(fast, reference, {5, 0}, {11, 0}, {11, 7}, 0.5, 0.5, 0.5, flat(2));
  FillBoth(fast, reference, {5, 0}, {11, 0}, {11, 7}, 0.5, 0.5, 0.5, flat(3));
  const std::size_t stride = fast.cells.Stride;
  auto id_at = [&](std::size_t at) {
    if (!(fast.values[at] > -std::numeric_limits<float>::infinity())) return -1;
    return static_cast<int>(fast.lights[at] * 8.0f);
  };
  EXPECT_EQ(id_at(0), 0);                // only 0 and 1 cover it; 0 is nearer
  EXPECT_EQ(id_at(2 * stride + 1), 0);   // row 2, column 1
  EXPECT_EQ(id_at(0 * stride + 8), 2);   // 2 is nearer than 0; 3 only as near
  EXPECT_EQ(id_at(6 * stride + 11), 2);  // 2 alone, then 3 as near
  EXPECT_EQ(id_at(7 * stride + 5), -1);  // nothing covers it
  EXPECT_EQ(fast.CoveredLights(), reference.CoveredLights());
}

// The fill looks at the stop request before each cell: set, it gives up and
// the buffer hides nothing.
TEST(DepthFillTest, StopRequestEndsTheFill) {
  PointGrid plane{2, 2, {{0, 0, 1}, {20, 0, 1}, {0, 20, 1}, {20, 20, 1}}, {}};
  AxisImages from_above;
  from_above.I1 = 1;
  from_above.J2 = 1;
  const PlaneMapping pixels{1, -1, 0, 0};
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    const std::atomic<bool> stop{stopped};
    DepthBuffer buffer;
    EXPECT_EQ(buffer.Fill(from_above, pixels, 10, 10, std::span(&plane, 1), &stop), !stopped);
    EXPECT_EQ(buffer.Hides(), !stopped);
    EXPECT_EQ(*buffer.ThresholdCell(PixelPoint{5, 5}) > -2.0f, !stopped);
  }
}

}  // namespace
}  // namespace parsurf

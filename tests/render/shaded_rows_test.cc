// The shaded rows against a plain scalar form of the same arithmetic, one
// pixel at a time, byte for byte, on triangles of every kind and in bands of
// any height; and the stop request of the whole shaded fill.
#include "render/shaded_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "render/color_map.h"
#include "render/lighting.h"
#include "render/shaded_fill.h"

namespace parsurf {
namespace {

double UnitRange(double v) {
  return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}
float UnitRange(float v) {
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The scalar reference, filling the whole picture: each row's crossings of
// the three edges, each taken from its end with the smaller (y, x), the
// columns ceil(left) .. floor(right) within the picture, and per pixel the
// planes from corner a (slopes times one reciprocal of the area) stepped
// along the row: depth and height in doubles, brightness in floats from the
// row's start rounded to a float; each channel lit in floats.
void ReferenceFill(Canvas& canvas, std::vector<float>& depths, const ShadedCorner& a,
                   const ShadedCorner& b, const ShadedCorner& c, bool by_height, Color side) {
  const ShadedRows rows = RowsOfTriangle(a, b, c, canvas.Width(), canvas.Height());
  if (rows.Empty()) return;
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  const double area = bx * cy - cx * by;
  if (area == 0.0 || !std::isfinite(area)) return;
  struct Plane {
    double at_a, dx, dy;
  };
  const double inverse = 1.0 / area;
  auto plane = [&](double qa, double qb, double qc) {
    const double u = qb - qa, w = qc - qa;
    return Plane{qa, (u * cy - w * by) * inverse, (bx * w - cx * u) * inverse};
  };
  const Plane planes[3] = {plane(a.depth, b.depth, c.depth),
                           plane(a.brightness, b.brightness, c.brightness),
                           plane(a.height, b.height, c.height)};
  for (const Plane& p : planes) {
    if (!std::isfinite(p.dx) || !std::isfinite(p.dy)) return;
  }
  auto cross = [](ShadedCorner p, ShadedCorner q, double y, double& left, double& right) {
    if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
    if (y < p.y || y > q.y) return;
    if (q.y == p.y) {
      left = std::min({left, p.x, q.x});
      right = std::max({right, p.x, q.x});
      return;
    }
    const double x = p.x + (y - p.y) * ((q.x - p.x) / (q.y - p.y));
    left = std::min(left, x);
    right = std::max(right, x);
  };
  const double last_column = canvas.Width() - 1;
  for (std::int32_t row = rows.First; row <= rows.Last; ++row) {
    const double y = row;
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    cross(a, b, y, left, right);
    cross(b, c, y, left, right);
    cross(c, a, y, left, right);
    if (!(left <= last_column) || !(right >= 0)) continue;
    const auto first = static_cast<std::int32_t>(std::max(0.0, std::ceil(left)));
    const auto last = static_cast<std::int32_t>(std::min(last_column, std::floor(right)));
    const double fx = first - a.x, fy = y - a.y;
    double start[3];
    for (int i = 0; i < 3; ++i) start[i] = planes[i].at_a + planes[i].dx * fx + planes[i].dy * fy;
    for (std::int32_t x = first; x <= last; ++x) {
      const auto k = static_cast<double>(x - first);
      float& held = depths[static_cast<std::size_t>(row * canvas.Width() + x)];
      const auto z = static_cast<float>(start[0] + planes[0].dx * k);
      if (!(z > held)) continue;
      held = z;
      const float light =
          UnitRange(static_cast<float>(start[1]) +
                    static_cast<float>(planes[1].dx) * static_cast<float>(x - first));
      Color color = side;
      if (by_height) {
        const double t = UnitRange(start[2] + planes[2].dx * k);
        color = ViridisColor(static_cast<double>(static_cast<int>(t * 255.0 + 0.5)) / 255.0);
      }
      std::uint8_t* pixel = canvas.Row(row) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(static_cast<float>(color.blue) * light + 0.5f);
      pixel[1] = static_cast<std::uint8_t>(static_cast<float>(color.green) * light + 0.5f);
      pixel[2] = static_cast<std::uint8_t>(static_cast<float>(color.red) * light + 0.5f);
    }
  }
}

// Fills the triangles into the picture in bands of `band_rows` rows, each
// band taking every triangle in order, as FillShadedSurface does.
void FillInBands(Canvas& canvas, const std::vector<std::array<ShadedCorner, 3>>& triangles,
                 std::int32_t band_rows, bool by_height) {
  const std::size_t stride = static_cast<std::size_t>(canvas.Width()) + ShadeBand::kPadding;
  std::vector<float> depths(stride * static_cast<std::size_t>(band_rows));
  for (std::int32_t first = 0; first < canvas.Height(); first += band_rows) {
    std::fill(depths.begin(), depths.end(), -std::numeric_limits<float>::infinity());
    const ShadeBand band{&canvas, depths.data(), stride, first,
                         std::min(canvas.Height(), first + band_rows)};
    for (std::size_t i = 0; i < triangles.size(); ++i) {
      const auto& [a, b, c] = triangles[i];
      const Color side = i % 2 == 0 ? kFrontSideColor : kBackSideColor;
      const ShadedRows rows = RowsOfTriangle(a, b, c, canvas.Width(), canvas.Height());
      ShadedTriangleFill(a, b, c, rows, canvas.Width(), by_height, side).FillBand(band);
    }
  }
}

// Random triangles of every size over and beyond a picture, with values
// beyond 0 .. 1 (clamped), equal depths (ties), shared edges, corners on
// pixel centres, horizontal edges, slivers and single points.
std::vector<std::array<ShadedCorner, 3>> RandomTriangles(std::int32_t width, std::int32_t height,
                                                         unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&random](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  auto corner = [&](double size) {
    ShadedCorner p;
    p.x = uniform(-size, width + size);
    p.y = uniform(-size, height + size);
    if (random() % 4 == 0) p.x = std::round(p.x);
    if (random() % 4 == 0) p.y = std::round(p.y);
    p.depth = uniform(-1.0, 1.0);
    p.brightness = uniform(-0.2, 1.2);
    p.height = uniform(-0.2, 1.2);
    return p;
  };
  std::vector<std::array<ShadedCorner, 3>> triangles;
  for (int i = 0; i < 400; ++i) {
    const double size = i % 10 == 0 ? 2.0 * (width + height) : 6.0;
    ShadedCorner a = corner(size);
    ShadedCorner b = corner(size);
    ShadedCorner c = corner(size);
    if (i % 7 == 0) b.y = a.y;                            // a horizontal edge
    if (i % 11 == 0) c = {a.x + 1e-9, a.y, 0, 0.5, 0.5};  // a sliver
    if (i % 13 == 0) b = a;                               // no area
    if (i % 3 == 0) a.depth = b.depth = c.depth = 0.25;   // ties where they overlap
    if (i % 17 == 0) {  // 236 times it rounds to 94 in doubles, to 95 in floats
      a.brightness = b.brightness = c.brightness = 0.40042372881355925;
    }
    if (i % 5 == 0 && !triangles.empty()) {  // an edge shared with the last one
      a = triangles.back()[0];
      b = triangles.back()[2];
    }
    triangles.push_back({a, b, c});
  }
  return triangles;
}

TEST(ShadedRowsTest, SamePixelsAsTheScalarFormInBandsOfAnyHeight) {
  struct {
    std::int32_t width;
    std::int32_t height;
  } sizes[] = {{37, 23}, {64, 40}, {5, 70}, {1, 1}};
  for (const auto& size : sizes) {
    for (const bool by_height : {false, true}) {
      for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " by_height "
                                        << by_height << " seed " << seed);
        const auto triangles = RandomTriangles(size.width, size.height, seed);
        Canvas expected;
        SetupCanvas(expected, size.width, size.height);
        FillCanvas(expected, 1, 2, 3);
        std::vector<float> depths(static_cast<std::size_t>(size.width * size.height),
                                  -std::numeric_limits<float>::infinity());
        for (std::size_t i = 0; i < triangles.size(); ++i) {
          const auto& [a, b, c] = triangles[i];
          ReferenceFill(expected, depths, a, b, c, by_height,
                        i % 2 == 0 ? kFrontSideColor : kBackSideColor);
        }
        for (const std::int32_t band_rows : {1, 3, 32, size.height}) {
          SCOPED_TRACE(band_rows);
          Canvas canvas;
          SetupCanvas(canvas, size.width, size.height);
          FillCanvas(canvas, 1, 2, 3);
          FillInBands(canvas, triangles, band_rows, by_height);
          for (std::int32_t y = 0; y < size.height; ++y) {
            ASSERT_TRUE(std::equal(canvas.Row(y), canvas.Row(y) + 3 * size.width, expected.Row(y)))
                << "row " << y;
          }
        }
      }
    }
  }
}

// Both fills look at the stop request before each triangle: set, they give
// up at once, the canvas keeps what it held and no triangle is given.
TEST(ShadedRowsTest, StopRequestEndsTheShadedFill) {
  const PointGrid square{2, 2, {{0, 0, 1}, {20, 0, 1}, {0, 20, 1}, {20, 20, 1}}, {}};
  ShadeScene scene;
  scene.axes = AxisImages{1, 0, 0, 1, 0, 0};
  SetWindow(scene.mapping, 10, 10, 0.0, 10.0, 0.0, 10.0);
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    const std::atomic<bool> stop{stopped};
    Canvas canvas;
    SetupCanvas(canvas, 10, 10);
    FillCanvas(canvas, 255, 255, 255);
    EXPECT_EQ(FillShadedSurface(canvas, scene, square, &stop), !stopped);
    EXPECT_EQ(canvas.Row(5)[15] == 255, stopped);
    EXPECT_EQ(ShadedTriangles(scene, square, 10, 10, &stop).size(), stopped ? 0u : 2u);
  }
}

}  // namespace
}  // namespace parsurf

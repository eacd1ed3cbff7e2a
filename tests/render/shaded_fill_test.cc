#include "render/shaded_fill.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "render/color_map.h"
#include "render/lighting.h"
#include "tests/support/grid_shading.h"

namespace parsurf {
namespace {

// The plane maps to pixels one to one: pixel x = u, pixel y = 10 - v.
PlaneMapping TenByTen() {
  PlaneMapping mapping;
  SetWindow(mapping, 10, 10, 0.0, 10.0, 0.0, 10.0);
  return mapping;
}

// Looking down the z axis: x to the right, y up.
constexpr AxisImages kTopView{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

Color PixelAt(const Canvas& canvas, int x, int y) {
  const std::uint8_t* p = canvas.Row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

Canvas WhiteCanvas() {
  Canvas canvas;
  SetupCanvas(canvas, 10, 10);
  FillCanvas(canvas, 255, 255, 255);
  return canvas;
}

// A 2 x 2 grid of the square x in 2..7, y in 3..8 at height z: rows along x
// and columns along y (dP/dr x dP/ds = +z), or the other way round.
std::vector<Point3D> Square(double z, bool rows_along_y) {
  if (rows_along_y) return {{2, 3, z}, {7, 3, z}, {2, 8, z}, {7, 8, z}};
  return {{2, 3, z}, {2, 8, z}, {7, 3, z}, {7, 8, z}};
}

// The pixels whose centres lie in the square: columns 2..7, rows 2..7.
bool InSquare(int x, int y) {
  return x >= 2 && x <= 7 && y >= 2 && y <= 7;
}

// A flat square seen straight on is one shade: the light's share towards
// the viewer, 1.5 / |(-1, 1, 1.5)|, on the side's colour; front and back
// follow dP/dr x dP/ds and swap when one parameter walks downwards.
TEST(FillShadedSurface, FlatSquareIsOneShadeOfItsSide) {
  const double facing = kAmbient + kDiffuse * 1.5 / std::sqrt(4.25);
  struct {
    const char* name;
    bool rows_along_y;
    bool reversed;
    Color side;
    bool whole;                   // the square spreads over the whole picture, to its last column
    std::size_t points_per_side;  // of the grid
  } cases[] = {
      {"front", false, false, kFrontSideColor, false, 2},
      {"back", true, false, kBackSideColor, false, 2},
      {"front, reversed", false, true, kBackSideColor, false, 2},
      {"back, reversed", true, true, kFrontSideColor, false, 2},
      {"whole picture", false, false, kFrontSideColor, true, 2},
      // More triangles than the picture has pixels: shades made pixel by pixel.
      {"fine grid", false, false, kFrontSideColor, false, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point3D> points;
    const std::size_t n = c.points_per_side;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        const double u = 2.0 + 5.0 * static_cast<double>(i) / static_cast<double>(n - 1);
        const double v = 3.0 + 5.0 * static_cast<double>(j) / static_cast<double>(n - 1);
        points.push_back(c.rows_along_y ? Point3D{v - 1.0, u + 1.0, 0.0} : Point3D{u, v, 0.0});
      }
    }
    if (c.whole) {
      for (Point3D& p : points) p = {p.X * 4 - 15, p.Y * 4 - 15, p.Z};
    }
    Canvas canvas = WhiteCanvas();
    FillShadedSurface(canvas, {kTopView, TenByTen(), ShadeStyle::kSides, c.reversed},
                      PointGrid{n, n, points, {}});
    const Color expected = Lit(c.side, facing);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(PixelAt(canvas, x, y),
                  (c.whole || InSquare(x, y) ? expected : Color{255, 255, 255}))
            << x << "," << y;
      }
    }
  }
}

// By height, the lowest z takes viridis(0) and the highest viridis(1); of
// two overlapping squares the nearer one is seen, whatever the order.
TEST(FillShadedSurface, NearestWinsAndHeightPicksTheMap) {
  const double facing = kAmbient + kDiffuse * 1.5 / std::sqrt(4.25);
  std::vector<Point3D> low = Square(0.0, false);
  std::vector<Point3D> high = Square(1.0, false);
  for (Point3D& p : high) p.X += 1.0;  // columns 3..8
  // Both squares in one grid of 4 rows: rows 1-2 join them with a cell of
  // their own, so keep only the two squares by leaving those points out.
  for (const bool high_first : {false, true}) {
    SCOPED_TRACE(high_first);
    std::vector<Point3D> points = high_first ? high : low;
    const std::vector<Point3D>& second = high_first ? low : high;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    points.push_back({nan, 0, 0});
    points.push_back({nan, 0, 0});
    points.insert(points.end(), second.begin(), second.end());
    Canvas canvas = WhiteCanvas();
    FillShadedSurface(canvas, {kTopView, TenByTen(), ShadeStyle::kHeight, false},
                      PointGrid{5, 2, points, {}});
    EXPECT_EQ(PixelAt(canvas, 2, 5), Lit(ViridisColor(0.0), facing));
    EXPECT_EQ(PixelAt(canvas, 5, 5), Lit(ViridisColor(1.0), facing));
    EXPECT_EQ(PixelAt(canvas, 8, 5), Lit(ViridisColor(1.0), facing));
    EXPECT_EQ(PixelAt(canvas, 9, 5), (Color{255, 255, 255}));
  }
}

// A sphere seen from the front is lit from the viewer's upper left.
TEST(FillShadedSurface, SphereIsBrighterUpperLeft) {
  const int n = 40;
  std::vector<Point3D> points;
  for (int i = 0; i <= n; ++i) {
    const double r = M_PI * i / n;  // from the south pole to the north
    for (int j = 0; j <= n; ++j) {
      const double s = 2 * M_PI * j / n;
      points.push_back({std::sin(r) * std::cos(s), std::sin(r) * std::sin(s), -std::cos(r)});
    }
  }
  Canvas canvas;
  SetupCanvas(canvas, 41, 41);
  FillCanvas(canvas, 0, 0, 0);
  PlaneMapping mapping;
  SetWindow(mapping, 41, 41, -1.1, 1.1, -1.1, 1.1);
  FillShadedSurface(canvas, {kTopView, mapping, ShadeStyle::kSides, false},
                    PointGrid{n + 1, n + 1, points, {}});
  auto luma = [&](int x, int y) {
    const Color c = PixelAt(canvas, x, y);
    return c.red + c.green + c.blue;
  };
  EXPECT_GT(luma(12, 12), luma(20, 20));
  EXPECT_GT(luma(20, 20), luma(28, 28));
  EXPECT_GT(luma(28, 28), 0);  // ambient light still shows the side
  EXPECT_EQ(luma(1, 1), 0);    // outside the outline
  EXPECT_EQ(luma(39, 39), 0);
}

// Points that are not finite or far away leave their cells out; grids that
// do not fit their points and a zero viewing direction draw nothing.
TEST(FillShadedSurface, BadInputLeavesCellsOut) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Point3D> points = Square(0.0, false);
  struct {
    const char* name;
    Point3D corner;
    std::size_t rows;
    AxisImages axes;
  } cases[] = {
      {"infinite", {inf, 3, 0}, 2, kTopView},
      {"far", {1e300, 3, 0}, 2, kTopView},
      {"rows beyond the points", {2, 3, 0}, 3, kTopView},
      {"zero viewing direction", {2, 3, 0}, 2, {1, 0, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    points[0] = c.corner;
    Canvas canvas = WhiteCanvas();
    FillShadedSurface(canvas, {c.axes, TenByTen(), ShadeStyle::kSides, false},
                      PointGrid{c.rows, 2, points, {}});
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(canvas, x, y), (Color{255, 255, 255})) << x << "," << y;
    }
    EXPECT_TRUE(ShadedTriangles({c.axes, TenByTen(), ShadeStyle::kSides, false},
                                PointGrid{c.rows, 2, points, {}}, 10, 10)
                    .empty());
  }
}

// The vector form: two triangles per cell, far ones first, in the lit
// colours of their sides.
TEST(ShadedTriangles, FarOnesFirst) {
  std::vector<Point3D> points = Square(1.0, false);
  std::vector<Point3D> low = Square(0.0, true);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  points.push_back({nan, 0, 0});
  points.push_back({nan, 0, 0});
  points.insert(points.end(), low.begin(), low.end());
  const std::vector<ShadedTriangle> triangles = ShadedTriangles(
      {kTopView, TenByTen(), ShadeStyle::kSides, false}, PointGrid{5, 2, points, {}}, 10, 10);
  ASSERT_EQ(triangles.size(), 4u);
  const double facing = kAmbient + kDiffuse * 1.5 / std::sqrt(4.25);
  EXPECT_EQ(triangles[0].color, Lit(kBackSideColor, facing));
  EXPECT_EQ(triangles[1].color, Lit(kBackSideColor, facing));
  EXPECT_EQ(triangles[3].color, Lit(kFrontSideColor, facing));
  EXPECT_LT(triangles[1].depth, triangles[2].depth);
}

// Both fills look at the stop request before each triangle: set, they give
// up at once, the canvas keeps what it held and no triangle is given.
TEST(FillShadedSurface, StopRequestEndsTheShadedFill) {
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

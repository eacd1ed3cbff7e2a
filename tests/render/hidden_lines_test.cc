#include "render/hidden_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/fp_faults.h"
#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/projection.h"

namespace parsurf {
namespace {

constexpr double kPi = 3.141592653589793;

// A grid of points, row after row, and its curves as the run draws them:
// the rows (constant r), then the columns (constant s).
struct Surface {
  std::vector<Point3D> points;
  std::size_t rows = 0;
  std::size_t columns = 0;

  PointGrid Grid() const { return PointGrid{rows, columns, points, {}}; }
  const Point3D& At(std::size_t i, std::size_t j) const { return points[i * columns + j]; }
  std::vector<std::vector<Point3D>> Curves() const {
    std::vector<std::vector<Point3D>> curves;
    for (std::size_t i = 0; i < rows; ++i) {
      curves.emplace_back(points.begin() + i * columns, points.begin() + (i + 1) * columns);
    }
    for (std::size_t j = 0; j < columns; ++j) {
      std::vector<Point3D> column;
      for (std::size_t i = 0; i < rows; ++i) column.push_back(At(i, j));
      curves.push_back(column);
    }
    return curves;
  }
};

// rows x columns points f(r, s), r and s evenly from their first to their
// last value.
template <typename F>
Surface MakeSurface(std::size_t rows, std::size_t columns, double r0, double r1, double s0,
                    double s1, F f) {
  Surface surface{{}, rows, columns};
  for (std::size_t i = 0; i < rows; ++i) {
    const double r = r0 + (r1 - r0) * static_cast<double>(i) / static_cast<double>(rows - 1);
    for (std::size_t j = 0; j < columns; ++j) {
      const double s = s0 + (s1 - s0) * static_cast<double>(j) / static_cast<double>(columns - 1);
      surface.points.push_back(f(r, s));
    }
  }
  return surface;
}

AxisImages Axes(double i1, double i2, double j1, double j2, double k1, double k2) {
  AxisImages axes;
  axes.I1 = i1;
  axes.I2 = i2;
  axes.J1 = j1;
  axes.J2 = j2;
  axes.K1 = k1;
  axes.K2 = k2;
  return axes;
}

// Seen from above: x to the right, y down the picture, z towards the viewer.
const AxisImages kFromAbove = Axes(1, 0, 0, 1, 0, 0);
// Plane coordinates are pixel coordinates: pixel (u, v).
const PlaneMapping kPixelMapping{1, -1, 0, 0};

Canvas White(std::int32_t width, std::int32_t height) {
  Canvas canvas;
  SetupCanvas(canvas, width, height);
  FillCanvas(canvas, 255, 255, 255);
  return canvas;
}

bool IsRed(const Canvas& canvas, std::int32_t x, std::int32_t y) {
  const std::uint8_t* px = canvas.Row(y) + 3 * x;
  return px[0] == 0 && px[1] == 0 && px[2] == 255;
}

std::vector<std::string> Picture(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < canvas.Width(); ++x) row += IsRed(canvas, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int RedCount(const Canvas& canvas) {
  int count = 0;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) count += IsRed(canvas, x, y) ? 1 : 0;
  }
  return count;
}

bool SameBytes(const Canvas& a, const Canvas& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Bytes(), a.Bytes() + a.Stride() * a.Height(), b.Bytes());
}

// Pixels red on `hidden` but not on `plain`.
int RedNotIn(const Canvas& hidden, const Canvas& plain) {
  int count = 0;
  for (std::int32_t y = 0; y < hidden.Height(); ++y) {
    for (std::int32_t x = 0; x < hidden.Width(); ++x) {
      count += IsRed(hidden, x, y) && !IsRed(plain, x, y) ? 1 : 0;
    }
  }
  return count;
}

struct Pictures {
  Canvas plain;
  Canvas hidden;
};

// A drawer with its view, drawing red polylines as the run draws its curves:
// mapped once (MapPolyline), then drawn from their pixels and depths.
struct HiddenView {
  HiddenView(const AxisImages& view_axes, const PlaneMapping& view_mapping, std::int32_t width,
             std::int32_t height, std::span<const PointGrid> grids,
             LineTest test = LineTest::kDepthBuffer)
      : axes(view_axes),
        mapping(view_mapping),
        drawer(axes, mapping, width, height, grids, nullptr, nullptr, test) {}
  HiddenView(const AxisImages& view_axes, const PlaneMapping& view_mapping, std::int32_t width,
             std::int32_t height, const PointGrid& grid)
      : HiddenView(view_axes, view_mapping, width, height, std::span(&grid, 1)) {}

  void Draw(Canvas& canvas, std::span<const Point3D> points) const {
    std::vector<PixelPoint> pixels(points.size());
    std::size_t mapped = 0;
    MapPolyline(axes, mapping, points, pixels, mapped);
    drawer.DrawMapped(canvas, std::span(pixels).first(mapped), drawer.Depths(points),
                      drawer.Unrounded(points), 255, 0, 0);
  }
  // The same in two halves: the seen pixels decided, then set.
  void DecideThenDraw(Canvas& canvas, std::span<const Point3D> points) const {
    std::vector<PixelPoint> pixels(points.size());
    std::size_t mapped = 0;
    MapPolyline(axes, mapping, points, pixels, mapped);
    const auto decided = drawer.DecideMapped(std::span(pixels).first(mapped), drawer.Depths(points),
                                             drawer.Unrounded(points), 255, 0, 0);
    ASSERT_NE(decided, nullptr);
    ASSERT_TRUE(drawer.DrawsDecidedOn(canvas));
    drawer.DrawDecided(canvas, *decided);
  }
  std::vector<std::vector<UnroundedPixel>> VisiblePieces(std::span<const Point3D> points) const {
    return drawer.VisiblePieces(points);
  }

  AxisImages axes;
  PlaneMapping mapping;
  HiddenLineDrawer drawer;
};

// Draws the polylines plain and with hidden lines, on canvases of the given size.
Pictures Draw(const AxisImages& axes, const PlaneMapping& mapping, std::int32_t width,
              std::int32_t height, std::span<const PointGrid> grids,
              const std::vector<std::vector<Point3D>>& polylines) {
  Pictures pictures{White(width, height), White(width, height)};
  const HiddenView drawer(axes, mapping, width, height, grids);
  for (const auto& polyline : polylines) {
    DrawPolyline3D(axes, mapping, pictures.plain, polyline, 255, 0, 0);
    drawer.Draw(pictures.hidden, polyline);
  }
  return pictures;
}

TEST(ViewDirectionTest, CrossProductOfTheAxisImageRows) {
  const ViewDirection d = ViewDirectionOf(Axes(-0.6, -0.6, 1, 0, 0, 1));
  EXPECT_EQ(d.X, 1.0L);
  EXPECT_EQ(d.Y, static_cast<long double>(0.6));
  EXPECT_EQ(d.Z, static_cast<long double>(0.6));
  EXPECT_FALSE(d.IsZero());
  const ViewDirection above = ViewDirectionOf(kFromAbove);
  EXPECT_EQ(above.Z, 1.0L);
  // All three images on one line.
  EXPECT_TRUE(ViewDirectionOf(Axes(1, 2, 2, 4, -1, -2)).IsZero());
  EXPECT_TRUE(ViewDirectionOf(AxisImages{}).IsZero());
}

// A 3 x 3 grid of a flat square, one pixel step in four, seen from above.
TEST(HiddenLinesTest, FlatSquareFromAboveIsEntirelySeen) {
  const Surface square = MakeSurface(3, 3, 1, 9, 1, 9, [](double r, double s) {
    return Point3D{s, r, 0};
  });
  const PointGrid grid = square.Grid();
  const Pictures pictures =
      Draw(kFromAbove, kPixelMapping, 11, 11, std::span(&grid, 1), square.Curves());
  const std::vector<std::string> expected = {
      "...........",  //
      ".#########.",  //
      ".#...#...#.",  //
      ".#...#...#.",  //
      ".#...#...#.",  //
      ".#########.",  //
      ".#...#...#.",  //
      ".#...#...#.",  //
      ".#...#...#.",  //
      ".#########.",  //
      "...........",
  };
  EXPECT_EQ(Picture(pictures.hidden), expected);
  EXPECT_TRUE(SameBytes(pictures.hidden, pictures.plain));
}

// A plane never covers itself: from every side, even nearly edge-on where the
// whole mesh shrinks to a band a few pixels high, every pixel of every line
// is seen.
TEST(HiddenLinesTest, PlaneIsEntirelySeenFromEverySide) {
  const Surface plane = MakeSurface(9, 9, -1, 1, -1, 1, [](double r, double s) {
    return Point3D{s, r, 0.3 * s - 0.2 * r};
  });
  const struct {
    const char* name;
    AxisImages axes;
  } views[] = {
      {"from above", kFromAbove},
      {"default projection", Axes(-0.6, -0.6, 1, 0, 0, 1)},
      {"from below", Axes(1, 0, 0, -1, 0, 0)},
      {"steep", Axes(1, -0.1, 0.2, 0.3, 0, 1)},
      {"nearly edge-on", Axes(1, -0.2, 0, 0.4, 0, 1)},
      {"edge-on but for 4 pixels", Axes(1, -0.25, 0, 0.25, 0, 1)},
      {"edge-on but for 1 pixel", Axes(1, -0.29, 0, 0.21, 0, 1)},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    Canvas canvas = White(80, 60);
    PlaneMapping mapping;
    SetWindow(mapping, canvas, -2, 2, -1.5, 1.5);
    const PointGrid grid = plane.Grid();
    const Pictures pictures = Draw(view.axes, mapping, 80, 60, std::span(&grid, 1), plane.Curves());
    EXPECT_GT(RedCount(pictures.plain), 0);
    EXPECT_TRUE(SameBytes(pictures.hidden, pictures.plain))
        << RedCount(pictures.plain) - RedCount(pictures.hidden) << " pixels missing";
  }
}

// Seen from above, a square at z = 1 covers columns 0 .. 10 of a strip at
// z = 0 behind it: the strip's lines are hidden there and seen from column 11
// on, the front square whole.
struct PlaneBehindAnother : ::testing::Test {
  Surface front = MakeSurface(2, 2, 0, 10, 0, 10, [](double r, double s) {
    return Point3D{s, r, 1};
  });
  Surface rear = MakeSurface(3, 2, 3, 7, 2, 18, [](double r, double s) {
    return Point3D{s, r, 0};
  });
  PointGrid grids[2] = {front.Grid(), rear.Grid()};
  HiddenView drawer{kFromAbove, kPixelMapping, 21, 12, grids};
};

TEST_F(PlaneBehindAnother, RearIsHiddenOnlyWhereCovered) {
  std::vector<std::vector<Point3D>> curves = front.Curves();
  for (const auto& curve : rear.Curves()) curves.push_back(curve);
  const Pictures pictures = Draw(kFromAbove, kPixelMapping, 21, 12, grids, curves);
  const std::vector<std::string> expected = {
      "###########..........",  //
      "#.........#..........",  //
      "#.........#..........",  //
      "#.........#########..",  //
      "#.........#.......#..",  //
      "#.........#########..",  //
      "#.........#.......#..",  //
      "#.........#########..",  //
      "#.........#..........",  //
      "#.........#..........",  //
      "###########..........",  //
      ".....................",
  };
  EXPECT_EQ(Picture(pictures.hidden), expected);
}

TEST_F(PlaneBehindAnother, VisiblePiecesInUnroundedPixels) {
  const Point3D left{2, 5, 0};
  const Point3D middle{10, 5, 0};
  const Point3D right{18, 5, 0};
  using Pieces = std::vector<std::vector<std::pair<double, double>>>;
  const struct {
    const char* name;
    std::vector<Point3D> polyline;
    Pieces expected;
  } cases[] = {
      // Pixels 11 .. 18 of the 17 are seen: from half a step before pixel 11.
      {"left to right", {left, right}, {{{10.5, 5}, {18, 5}}}},
      {"right to left", {right, left}, {{{18, 5}, {10.5, 5}}}},
      {"through a hidden point", {left, middle, right}, {{{10.5, 5}, {18, 5}}}},
      {"seen whole, joined", {{18, 3, 0}, {18, 7, 0}, {12, 7, 0}}, {{{18, 3}, {18, 7}, {12, 7}}}},
      {"hidden whole", {{2, 3, 0}, {8, 7, 0}}, {}},
      {"an end off the picture",
       {{18, 3, 0}, {18, 7, 0}, {30, 7, 0}, {12, 7, 0}},
       {{{18, 3}, {18, 7}}}},
      {"one point", {right}, {}},
      {"a single pixel", {{15.2, 5, 0}, {14.9, 5, 0}}, {{{15.2, 5}, {14.9, 5}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pieces pieces;
    for (const auto& piece : drawer.VisiblePieces(c.polyline)) {
      pieces.emplace_back();
      for (const UnroundedPixel& p : piece) pieces.back().push_back({p.X, p.Y});
    }
    EXPECT_EQ(pieces, c.expected);
  }
}

// The run's sphere: curves of constant latitude r and of constant longitude s.
Surface Sphere(std::size_t rows, std::size_t columns) {
  return MakeSurface(rows, columns, -kPi / 2, kPi / 2, 0, 2 * kPi, [](double r, double s) {
    return Point3D{std::cos(r) * std::cos(s), std::cos(r) * std::sin(s), std::sin(r)};
  });
}

// The rows and columns of the drawer's one grid take from its mapped points
// exactly the depths and positions the curves would compute; a row or
// column with a point left out, a wrong length or index, or a drawer of two
// grids gives none.
TEST(HiddenLinesTest, GridCurveMatchesDepthsAndUnrounded) {
  const AxisImages axes = Axes(0.8, -0.3, 0.5, 0.7, -0.2, 0.9);
  const PlaneMapping mapping{57.3, -61.9, 101.7, 93.1};
  Surface sphere = Sphere(9, 13);
  sphere.points[3 * 13 + 5] = Point3D{std::numeric_limits<double>::quiet_NaN(), 0, 0};
  const PointGrid grid = sphere.Grid();
  const HiddenLineDrawer drawer(axes, mapping, 240, 200, std::span(&grid, 1));
  const std::vector<std::vector<Point3D>> curves = sphere.Curves();
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const bool along_row = c < sphere.rows;
    const std::size_t index = along_row ? c : c - sphere.rows;
    std::vector<double> depths;
    std::vector<UnroundedPixel> unrounded;
    const bool taken = drawer.GridCurve(along_row, index, curves[c].size(), depths, unrounded);
    EXPECT_EQ(taken, along_row ? index != 3 : index != 5) << c;
    if (!taken) {
      EXPECT_TRUE(depths.empty() && unrounded.empty());
      continue;
    }
    const std::vector<double> expected_depths = drawer.Depths(curves[c]);
    const std::vector<UnroundedPixel> expected_unrounded = drawer.Unrounded(curves[c]);
    ASSERT_EQ(depths.size(), expected_depths.size());
    for (std::size_t i = 0; i < depths.size(); ++i) {
      EXPECT_EQ(depths[i], expected_depths[i]) << c << " " << i;
      EXPECT_EQ(unrounded[i].X, expected_unrounded[i].X) << c << " " << i;
      EXPECT_EQ(unrounded[i].Y, expected_unrounded[i].Y) << c << " " << i;
    }
  }
  std::vector<double> depths;
  std::vector<UnroundedPixel> unrounded;
  EXPECT_FALSE(drawer.GridCurve(true, 0, 12, depths, unrounded));   // a row has 13 points
  EXPECT_FALSE(drawer.GridCurve(true, 9, 13, depths, unrounded));   // 9 rows
  EXPECT_FALSE(drawer.GridCurve(false, 13, 9, depths, unrounded));  // 13 columns
  const PointGrid grids[] = {grid, grid};
  const HiddenLineDrawer two(axes, mapping, 240, 200, grids);
  EXPECT_FALSE(two.GridCurve(true, 0, 13, depths, unrounded));
  EXPECT_TRUE(depths.empty() && unrounded.empty());
}

// Each segment of the surface's curves whose two ends both lie farther than
// `margin` (in units of the sphere's radius) on one side of the plane
// through the origin across the viewing direction.
struct Halves {
  std::vector<std::vector<Point3D>> front;
  std::vector<std::vector<Point3D>> back;
};

Halves SplitSegments(const Surface& surface, const AxisImages& axes, double margin) {
  const ViewDirection d = ViewDirectionOf(axes);
  const double length = std::sqrt(static_cast<double>(d.X * d.X + d.Y * d.Y + d.Z * d.Z));
  auto depth = [&](const Point3D& p) {
    return static_cast<double>(p.X * d.X + p.Y * d.Y + p.Z * d.Z) / length;
  };
  Halves halves;
  for (const auto& curve : surface.Curves()) {
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
      const double a = depth(curve[i]);
      const double b = depth(curve[i + 1]);
      if (a > margin && b > margin) halves.front.push_back({curve[i], curve[i + 1]});
      if (a < -margin && b < -margin) halves.back.push_back({curve[i], curve[i + 1]});
    }
  }
  return halves;
}

// Drawn segment by segment on separate pictures, so that a pixel shared by a
// front and a back segment counts for each: every pixel of the front half is
// seen. Of the back half, nothing is seen but where the back comes within
// about a pixel of the outline, that is of the front surface: the grid points
// next beyond the outline (9 degrees, 0.16 of the radius, behind the plane)
// lie only 0.8 pixels inside it at this scale, so the back segments counted
// are those whose ends both lie more than 0.2 behind.
TEST(HiddenLinesTest, SphereHidesItsBackHalf) {
  const Surface sphere = Sphere(21, 41);
  const struct {
    const char* name;
    AxisImages axes;
  } views[] = {
      {"from the side", Axes(0, 0, 1, 0, 0, 1)},
      {"default projection", Axes(-0.6, -0.6, 1, 0, 0, 1)},
      {"from above the pole", Axes(1, 0, 0, 1, 0, 0)},
      {"oblique", Axes(0.8, -0.3, 0.2, 0.9, -0.5, 0.4)},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    Canvas canvas = White(200, 200);
    PlaneMapping mapping;
    SetWindow(mapping, canvas, -1.6, 1.6, -1.6, 1.6);
    const PointGrid grid = sphere.Grid();
    const std::vector<std::vector<Point3D>> front = SplitSegments(sphere, view.axes, 0).front;
    const std::vector<std::vector<Point3D>> back = SplitSegments(sphere, view.axes, 0.2).back;
    const Pictures front_pictures = Draw(view.axes, mapping, 200, 200, std::span(&grid, 1), front);
    EXPECT_GT(RedCount(front_pictures.plain), 1000);
    EXPECT_TRUE(SameBytes(front_pictures.hidden, front_pictures.plain))
        << RedCount(front_pictures.plain) - RedCount(front_pictures.hidden)
        << " front pixels missing";
    const HiddenView drawer(view.axes, mapping, 200, 200, grid);
    int plain = 0;
    int seen = 0;
    for (const auto& segment : back) {
      Canvas one = White(200, 200);
      DrawPolyline3D(view.axes, mapping, one, segment, 255, 0, 0);
      plain += RedCount(one);
      one = White(200, 200);
      drawer.Draw(one, segment);
      seen += RedCount(one);
    }
    EXPECT_GT(plain, 1000);
    EXPECT_EQ(seen, 0);
  }
}

// Seen from the side the outline is the circle of radius 62.5 pixels around
// the centre: the only pixels of the back half that show lie within a pixel
// of it.
TEST(HiddenLinesTest, SphereShowsOnlyTheOutlineOfItsBack) {
  const Surface sphere = Sphere(21, 41);
  const AxisImages side = Axes(0, 0, 1, 0, 0, 1);
  Canvas canvas = White(200, 200);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, -1.6, 1.6, -1.6, 1.6);
  const HiddenView drawer(side, mapping, 200, 200, sphere.Grid());
  for (const auto& segment : SplitSegments(sphere, side, 0).back) {
    drawer.Draw(canvas, segment);
  }
  int shown = 0;
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) {
      if (!IsRed(canvas, x, y)) continue;
      ++shown;
      EXPECT_LE(std::fabs(std::hypot(x - 100.0, y - 100.0) - 62.5), 1.0) << x << "," << y;
    }
  }
  EXPECT_GT(shown, 0);
}

// A whole torus seen exactly edge-on from -y: the near tube covers the inner
// rim (s = pi) on the far side, and the near half of the outer rim (s = 0)
// is seen whole.
TEST(HiddenLinesTest, TorusEdgeOnHidesItsFarInnerRim) {
  const Surface torus = MakeSurface(41, 41, 0, 2 * kPi, 0, 2 * kPi, [](double r, double s) {
    return Point3D{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                   2 * std::sin(s)};
  });
  const AxisImages edge_on = Axes(1, 0, 0, 0, 0, 1);  // d = (0, -1, 0)
  Canvas canvas = White(300, 120);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, -7.5, 7.5, -3, 3);
  const PointGrid grid = torus.Grid();
  const HiddenView drawer(edge_on, mapping, 300, 120, grid);

  // The segments of the inner rim with both ends on the far side, and the
  // near half of the outer rim.
  std::vector<std::vector<Point3D>> far_inner;
  std::vector<Point3D> near_outer;
  for (std::size_t i = 0; i < torus.rows; ++i) {
    const Point3D& inner = torus.At(i, 20);  // s = pi
    if (i + 1 < torus.rows && inner.Y > 0.5 && torus.At(i + 1, 20).Y > 0.5) {
      far_inner.push_back({inner, torus.At(i + 1, 20)});
    }
    const Point3D& outer = torus.At(i, 0);  // s = 0
    if (outer.Y < 0) near_outer.push_back(outer);
  }
  ASSERT_GE(far_inner.size(), 10u);
  Canvas inner_hidden = White(300, 120);
  Canvas inner_plain = White(300, 120);
  for (const auto& segment : far_inner) {
    drawer.Draw(inner_hidden, segment);
    DrawPolyline3D(edge_on, mapping, inner_plain, segment, 255, 0, 0);
  }
  EXPECT_GT(RedCount(inner_plain), 50);
  EXPECT_EQ(RedCount(inner_hidden), 0);

  Canvas outer_hidden = White(300, 120);
  Canvas outer_plain = White(300, 120);
  drawer.Draw(outer_hidden, near_outer);
  DrawPolyline3D(edge_on, mapping, outer_plain, near_outer, 255, 0, 0);
  EXPECT_GT(RedCount(outer_plain), 200);
  EXPECT_TRUE(SameBytes(outer_hidden, outer_plain));
}

// The control panel's surface, projection and window: what is drawn is part
// of the plain mesh, and some of the mesh is hidden.
TEST(HiddenLinesTest, DefaultTorusDrawsPartOfThePlainMesh) {
  const Surface half_torus = MakeSurface(41, 41, 0, 6.28, 3.14, 6.28, [](double r, double s) {
    return Point3D{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                   2 * std::sin(s)};
  });
  const AxisImages axes = Axes(-0.6, -0.6, 1, 0, 0, 1);
  Canvas canvas = White(600, 500);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, -8, 8, -5, 5);
  const PointGrid grid = half_torus.Grid();
  const Pictures pictures = Draw(axes, mapping, 600, 500, std::span(&grid, 1), half_torus.Curves());
  EXPECT_EQ(RedNotIn(pictures.hidden, pictures.plain), 0);
  EXPECT_LT(RedCount(pictures.hidden), RedCount(pictures.plain) * 9 / 10);
  EXPECT_GT(RedCount(pictures.hidden), RedCount(pictures.plain) / 2);
}

// Deciding a curve's seen pixels apart from drawing them (as a run on
// several threads does) sets exactly the pixels the one walk sets, by the
// depth buffer and exactly, on a mesh with folds, crossings and outlines.
TEST(HiddenLinesTest, DecidingApartSetsThePixelsDrawingSets) {
  const Surface klein = MakeSurface(41, 41, 0, 6.28, 0, 6.28, [](double r, double s) {
    return Point3D{
        (2 + std::cos(r / 2) * std::sin(s) - std::sin(r / 2) * std::sin(2 * s)) * std::cos(r),
        (2 + std::cos(r / 2) * std::sin(s) - std::sin(r / 2) * std::sin(2 * s)) * std::sin(r),
        std::sin(r / 2) * std::sin(s) + std::cos(r / 2) * std::sin(2 * s)};
  });
  const AxisImages axes = Axes(-0.6, -0.6, 1, 0, 0, 1);
  PlaneMapping mapping;
  Canvas sized = White(300, 250);
  SetWindow(mapping, sized, -4, 4, -3.5, 3.5);
  const PointGrid grid = klein.Grid();
  for (LineTest test : {LineTest::kDepthBuffer, LineTest::kExact}) {
    SCOPED_TRACE(test == LineTest::kExact ? "exact" : "depth buffer");
    const HiddenView view(axes, mapping, 300, 250, std::span(&grid, 1), test);
    Canvas walked = White(300, 250);
    Canvas apart = White(300, 250);
    for (const auto& curve : klein.Curves()) {
      view.Draw(walked, curve);
      view.DecideThenDraw(apart, curve);
    }
    int differing = 0;
    for (std::int32_t y = 0; y < 250; ++y) {
      for (std::int32_t x = 0; x < 300; ++x) differing += IsRed(walked, x, y) != IsRed(apart, x, y);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(RedCount(walked), 1000);
  }
}

// With all axis images on one line there is no depth: every line is drawn as
// DrawPolyline3D draws it, and every segment is a visible piece. So is every
// line on a canvas of another size than the drawer's.
TEST(HiddenLinesTest, NoHidingDrawsThePlainMesh) {
  const Surface sphere = Sphere(11, 21);
  const PointGrid grid = sphere.Grid();
  Canvas sized = White(100, 100);
  PlaneMapping mapping;
  SetWindow(mapping, sized, -1.2, 1.2, -1.2, 1.2);
  const struct {
    const char* name;
    AxisImages axes;
    std::int32_t drawer_size;
    bool hides;
  } cases[] = {
      {"images on one line", Axes(1, 0.5, -0.5, -0.25, 0.25, 0.125), 100, false},
      {"no images", AxisImages{}, 100, false},
      {"canvas of another size", Axes(-0.6, -0.6, 1, 0, 0, 1), 90, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HiddenView drawer(c.axes, mapping, c.drawer_size, c.drawer_size, grid);
    EXPECT_EQ(drawer.drawer.Hides(), c.hides);
    Canvas plain = White(100, 100);
    Canvas hidden = White(100, 100);
    for (const auto& curve : sphere.Curves()) {
      DrawPolyline3D(c.axes, mapping, plain, curve, 255, 0, 0);
      drawer.Draw(hidden, curve);
    }
    EXPECT_TRUE(SameBytes(hidden, plain));
  }
  const HiddenView flat(Axes(1, 0.5, -0.5, -0.25, 0.25, 0.125), mapping, 100, 100, grid);
  const std::vector<Point3D> curve = sphere.Curves()[5];
  const auto pieces = flat.VisiblePieces(curve);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), curve.size());
}

// A cell whose corners map a billion pixels away still covers the picture
// and hides what lies behind it; points far beyond the double range of the
// pixels, or not finite, leave their cells out without harm.
TEST(HiddenLinesTest, CellsFarOutsideThePicture) {
  const std::vector<Point3D> behind = {{2, 5, 0}, {18, 5, 0}};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double far;    // corners of a cell at z = 1 around the picture
    double other;  // a second grid of 2 x 2 points at z = 1, all at (other, other)
    bool hidden;   // whether the line behind is hidden
  } cases[] = {
      {"corners 1e9 pixels away", 1e9, 5, true},
      {"corners 1e12 pixels away", 1e12, -1e12, true},
      {"corners 1e13 pixels away", 1e13, 1e300, false},
      {"corners at 1e300", 1e300, -1e300, false},
      {"corners at the largest double", std::numeric_limits<double>::max(), inf, false},
      {"infinite corners", inf, nan, false},
      {"corners not a number", nan, -inf, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point3D> cell = {
        {-c.far, -c.far, 1}, {c.far, -c.far, 1}, {-c.far, c.far, 1}, {c.far, c.far, 1}};
    const std::vector<Point3D> other(4, Point3D{c.other, c.other, 1});
    const std::vector<Point3D> line_grid = {{2, 5, 0}, {18, 5, 0}, {2, 6, 0}, {18, 6, 0}};
    const PointGrid grids[] = {{2, 2, cell, {}}, {2, 2, other, {}}, {2, 2, line_grid, {}}};
    const HiddenView drawer(kFromAbove, kPixelMapping, 21, 12, grids);
    Canvas canvas = White(21, 12);
    drawer.Draw(canvas, behind);
    EXPECT_EQ(RedCount(canvas), c.hidden ? 0 : 17);
  }
}

// A cell of zero area in front of a line covers nothing, even where it lies
// on the line's very pixels.
TEST(HiddenLinesTest, DegenerateCellsCoverNothing) {
  const std::vector<Point3D> line = {{2, 5, 0}, {18, 5, 0}};
  const std::vector<Point3D> line_grid = {{2, 5, 0}, {18, 5, 0}, {2, 6, 0}, {18, 6, 0}};
  const struct {
    const char* name;
    std::vector<Point3D> cell;
  } cases[] = {
      {"a segment along the line", {{0, 5, 1}, {20, 5, 1}, {0, 5, 1}, {20, 5, 1}}},
      {"a segment across the line", {{9, 0, 1}, {9, 11, 1}, {9, 0, 1}, {9, 11, 1}}},
      {"a point on the line", {{9, 5, 1}, {9, 5, 1}, {9, 5, 1}, {9, 5, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PointGrid grids[] = {{2, 2, c.cell, {}}, {2, 2, line_grid, {}}};
    const HiddenView drawer(kFromAbove, kPixelMapping, 21, 12, grids);
    Canvas canvas = White(21, 12);
    drawer.Draw(canvas, line);
    EXPECT_EQ(RedCount(canvas), 17);
  }
}

// Grids whose size does not match their points, and empty ones, are left out.
TEST(HiddenLinesTest, MalformedGridsAreLeftOut) {
  const std::vector<Point3D> points(6, Point3D{5, 5, 1});
  const std::vector<Point3D> line = {{2, 5, 0}, {18, 5, 0}};
  const PointGrid grids[] = {
      {3, 3, points, {}}, {7, 1, points, {}}, {std::size_t{1} << 62, 4, points, {}},
      {0, 0, points, {}}, {2, 2, {}, {}},     {1, 6, points, {}},
  };
  for (const PointGrid& grid : grids) {
    const HiddenView drawer(kFromAbove, kPixelMapping, 21, 12, grid);
    Canvas canvas = White(21, 12);
    drawer.Draw(canvas, line);
    EXPECT_EQ(RedCount(canvas), 17);
  }
}

// The visible pieces raise the faults of DrawPolyline3D, in its order.
TEST(HiddenLinesTest, PiecesFaultAsThePlainDrawing) {
  const Surface square = MakeSurface(2, 2, 1, 9, 1, 9, [](double r, double s) {
    return Point3D{s, r, 0};
  });
  const HiddenView drawer(kFromAbove, kPixelMapping, 11, 11, square.Grid());
  const struct {
    const char* name;
    Point3D bad;
  } cases[] = {
      {"beyond the 32-bit pixels", {3e9, 5, 0}},
      {"projection overflows", {std::numeric_limits<double>::max(), 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point3D> polyline = {{1, 1, 0}, {9, 1, 0}, c.bad, {1, 9, 0}};
    Canvas plain = White(11, 11);
    std::string plain_fault;
    std::string pieces_fault;
    try {
      DrawPolyline3D(kFromAbove, kPixelMapping, plain, polyline, 255, 0, 0);
    } catch (const EMathError& e) {
      plain_fault = e.what();
    }
    try {
      drawer.VisiblePieces(polyline);
    } catch (const EMathError& e) {
      pieces_fault = e.what();
    }
    EXPECT_FALSE(plain_fault.empty());
    EXPECT_EQ(pieces_fault, plain_fault);
  }
}

// The pixels of row y that one polyline sets, drawn alone against the
// buffer of every grid.
std::string RowOf(std::span<const PointGrid> grids, std::span<const Point3D> polyline,
                  std::int32_t y, LineTest test = LineTest::kExact) {
  Canvas canvas = White(24, 24);
  const HiddenView view(kFromAbove, kPixelMapping, 24, 24, grids, test);
  view.Draw(canvas, polyline);
  return Picture(canvas)[static_cast<std::size_t>(y)];
}

// A flat square (z = 0) and a tilted one (z = 0.5 (x - 10.3)) over columns
// 2 .. 18 cross at x = 10.3: the flat square's middle row is seen up to
// column 10, hidden from 11 to 18 (the tilted square is in front there, by
// only 0.35 at column 11, well within the depth buffer's tolerance), and
// seen again at 19 and 20. Its visible pieces end there too. The tilted
// square as one cell and as fine meshes whose cells, a fraction of a pixel,
// are looked up in blocks of many (some of them cut short at its edges).
TEST(HiddenLinesTest, CrossingIsDecidedExactly) {
  const Surface flat = MakeSurface(3, 3, 0, 20, 0, 20, [](double r, double s) {
    return Point3D{s, r, 0};
  });
  const std::vector<Point3D> middle(flat.points.begin() + 3, flat.points.begin() + 6);
  const std::pair<std::size_t, std::size_t> meshes[] = {{2, 2}, {50, 50}, {7, 61}};
  for (const auto& [rows, columns] : meshes) {
    SCOPED_TRACE(testing::Message() << rows << " x " << columns);
    const Surface tilted = MakeSurface(rows, columns, 4, 16, 2, 18, [](double r, double s) {
      return Point3D{s, r, 0.5 * (s - 10.3)};
    });
    const PointGrid grids[] = {flat.Grid(), tilted.Grid()};
    EXPECT_EQ(RowOf(grids, middle, 10), "###########........##...");
    // The depth buffer alone lets the hidden line show past the crossing.
    EXPECT_NE(RowOf(grids, middle, 10, LineTest::kDepthBuffer), "###########........##...");

    const HiddenView view(kFromAbove, kPixelMapping, 24, 24, grids, LineTest::kExact);
    const auto pieces = view.VisiblePieces(middle);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].front().X, 0.0);
    EXPECT_EQ(pieces[0].back().X, 10.5);
    EXPECT_EQ(pieces[1].front().X, 18.5);
    EXPECT_EQ(pieces[1].back().X, 20.0);
  }
}

// A sheet folded back over itself at x = 10: the lower half (z = 0, x from 0
// to 10) lies under the upper one (z = 0.4 (10 - x)) everywhere but on the
// fold. The lower half of the middle row is seen only at the fold's pixel;
// next to it the upper sheet is only 0.4 in front, within the tolerance.
// The upper half is seen whole.
TEST(HiddenLinesTest, FoldIsDecidedExactly) {
  const Surface folded = MakeSurface(3, 5, 0, 20, 0, 4, [](double r, double s) {
    const double x = s <= 2 ? 5 * s : 5 * (4 - s);
    const double z = s <= 2 ? 0 : 0.4 * (10 - x);
    return Point3D{x, r, z};
  });
  const PointGrid grid = folded.Grid();
  const std::vector<Point3D> lower(folded.points.begin() + 5, folded.points.begin() + 8);
  const std::vector<Point3D> upper(folded.points.begin() + 7, folded.points.begin() + 10);
  EXPECT_EQ(RowOf(std::span(&grid, 1), lower, 10), "..........#.............");
  EXPECT_EQ(RowOf(std::span(&grid, 1), upper, 10), "###########.............");
  EXPECT_NE(RowOf(std::span(&grid, 1), lower, 10, LineTest::kDepthBuffer),
            "..........#.............");
}

}  // namespace

}  // namespace parsurf

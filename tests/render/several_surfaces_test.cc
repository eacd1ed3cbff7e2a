// Several surfaces drawn through one depth buffer: two planes that cross,
// built by hand on a 40 x 40 picture, hide each other's lines and cells
// beyond the crossing, in their own colours and on one height range; a
// scene of one grid is shaded as the one-grid forms shade it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "render/color_map.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/lighting.h"
#include "render/projection.h"
#include "render/shaded_fill.h"

namespace parsurf {
namespace {

constexpr std::int32_t kSize = 40;

// Seen from above: x to the right, y down the picture, z towards the viewer;
// plane coordinates are pixel coordinates.
constexpr AxisImages kFromAbove{1, 0, 0, 1, 0, 0};
constexpr PlaneMapping kPixelMapping{1, -1, 0, 0};

// rows x columns points f(r, s), r and s evenly from their first to their
// last value.
template <typename F>
PointGrid MakeGrid(std::size_t rows, std::size_t columns, double r0, double r1, double s0,
                   double s1, F f) {
  PointGrid grid{rows, columns, {}, {}};
  for (std::size_t i = 0; i < rows; ++i) {
    const double r = r0 + (r1 - r0) * static_cast<double>(i) / static_cast<double>(rows - 1);
    for (std::size_t j = 0; j < columns; ++j) {
      const double s = s0 + (s1 - s0) * static_cast<double>(j) / static_cast<double>(columns - 1);
      grid.Points.push_back(f(r, s));
    }
  }
  return grid;
}

// Two planes crossing along x = 20: the flat one (z = 0) over x and y in
// 4 .. 36, its lines every 8 pixels, and the tilted one (z = x - 20) over 8 ..
// 32, its rows at y = 8, 16, 24, 32 and its columns at x = 8, 14, 20, 26, 32.
// Left of the crossing the flat plane lies in front, right of it the tilted
// one; both have a column on the crossing.
struct CrossingPlanes : ::testing::Test {
  PointGrid flat = MakeGrid(5, 5, 4, 36, 4, 36, [](double r, double s) {
    return Point3D{s, r, 0};
  });
  PointGrid tilted = MakeGrid(4, 5, 8, 32, 8, 32, [](double r, double s) {
    return Point3D{s, r, s - 20};
  });
  PointGrid grids[2] = {flat, tilted};

  // Whether pixel (x, y) lies in the tilted plane's square.
  static bool UnderTilted(std::int32_t x, std::int32_t y) {
    return x >= 8 && x <= 32 && y >= 8 && y <= 32;
  }
};

Canvas White() {
  Canvas canvas;
  SetupCanvas(canvas, kSize, kSize);
  FillCanvas(canvas, 255, 255, 255);
  return canvas;
}

Color PixelAt(const Canvas& canvas, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = canvas.Row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

bool SameBytes(const Canvas& a, const Canvas& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (std::int32_t y = 0; y < a.Height(); ++y) {
    if (!std::equal(a.Row(y), a.Row(y) + 3 * a.Width(), b.Row(y))) return false;
  }
  return true;
}

// The grid's curves as the run draws them: its rows, then its columns.
std::vector<std::vector<Point3D>> CurvesOf(const PointGrid& grid) {
  std::vector<std::vector<Point3D>> curves;
  for (std::size_t i = 0; i < grid.Rows; ++i) {
    curves.emplace_back(grid.Points.begin() + static_cast<std::ptrdiff_t>(i * grid.Columns),
                        grid.Points.begin() + static_cast<std::ptrdiff_t>((i + 1) * grid.Columns));
  }
  for (std::size_t j = 0; j < grid.Columns; ++j) {
    std::vector<Point3D> column;
    for (std::size_t i = 0; i < grid.Rows; ++i) column.push_back(grid.At(i, j));
    curves.push_back(column);
  }
  return curves;
}

// The grid's curves drawn in black with the drawer's hidden lines, as
// '#' (drawn) and '.' rows.
std::vector<std::string> LinesOf(const HiddenLineDrawer& drawer, const PointGrid& grid) {
  Canvas canvas = White();
  for (const std::vector<Point3D>& curve : CurvesOf(grid)) {
    std::vector<PixelPoint> pixels(curve.size());
    std::size_t mapped = 0;
    MapPolyline(kFromAbove, kPixelMapping, curve, pixels, mapped);
    drawer.DrawMapped(canvas, std::span(pixels).first(mapped), drawer.Depths(curve),
                      drawer.Unrounded(curve), 0, 0, 0);
  }
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < kSize; ++y) {
    std::string row;
    for (std::int32_t x = 0; x < kSize; ++x) row += canvas.Row(y)[3 * x] == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Whether the curves of a grid of `rows` at r0 + k dr and `columns` at
// s0 + k ds, over x = s and y = r, pass through pixel (x, y).
bool OnMesh(std::int32_t x, std::int32_t y, std::int32_t r0, std::int32_t dr, std::int32_t rows,
            std::int32_t s0, std::int32_t ds, std::int32_t columns) {
  const std::int32_t r1 = r0 + dr * (rows - 1);
  const std::int32_t s1 = s0 + ds * (columns - 1);
  if (x < s0 || x > s1 || y < r0 || y > r1) return false;
  return (y - r0) % dr == 0 || (x - s0) % ds == 0;
}

// Each plane's lines are seen where it lies in front or alone, and on the
// crossing, where both meet; beyond it each hides the other's. Decided
// exactly, that is the whole picture; the depth buffer alone lets through
// at most the pixel next to the crossing, and hides nothing seen.
TEST_F(CrossingPlanes, EachHidesTheOthersLinesBeyondTheCrossing) {
  auto flat_seen = [](std::int32_t x, std::int32_t y) {
    return OnMesh(x, y, 4, 8, 5, 4, 8, 5) && !(x > 20 && UnderTilted(x, y));
  };
  auto tilted_seen = [](std::int32_t x, std::int32_t y) {
    return OnMesh(x, y, 8, 8, 4, 8, 6, 5) && x >= 20;
  };
  const struct {
    const char* name;
    const PointGrid& grid;
    bool (*seen)(std::int32_t, std::int32_t);
    std::int32_t next_to_crossing;  // the column a hidden line may show in
  } planes[] = {
      {"flat", flat, +flat_seen, 21},
      {"tilted", tilted, +tilted_seen, 19},
  };
  for (const LineTest test : {LineTest::kExact, LineTest::kDepthBuffer}) {
    const bool exact = test == LineTest::kExact;
    SCOPED_TRACE(exact ? "exact" : "depth buffer");
    const HiddenLineDrawer drawer(kFromAbove, kPixelMapping, kSize, kSize, grids, nullptr, nullptr,
                                  test);
    for (const auto& plane : planes) {
      SCOPED_TRACE(plane.name);
      const std::vector<std::string> picture = LinesOf(drawer, plane.grid);
      int let_through = 0;
      for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
          const bool drawn = picture[y][x] == '#';
          if (plane.seen(x, y)) {
            EXPECT_TRUE(drawn) << x << "," << y;
          } else if (drawn) {
            ++let_through;
            EXPECT_TRUE(!exact && x == plane.next_to_crossing) << x << "," << y;
          }
        }
      }
      // Else the exact test would prove nothing.
      if (!exact) {
        EXPECT_GT(let_through, 0);
      }
    }
  }
}

// The exact drawer's seen pieces end half a step beyond the last seen pixel
// next to the crossing.
TEST_F(CrossingPlanes, VisiblePiecesEndAtTheCrossing) {
  const HiddenLineDrawer drawer(kFromAbove, kPixelMapping, kSize, kSize, grids, nullptr, nullptr,
                                LineTest::kExact);
  using Pieces = std::vector<std::vector<std::pair<double, double>>>;
  auto pieces_of = [&](const PointGrid& grid, std::size_t row) {
    const std::vector<Point3D> curve = CurvesOf(grid)[row];
    Pieces pieces;
    for (const auto& piece : drawer.VisiblePieces(curve)) {
      pieces.emplace_back();
      for (const UnroundedPixel& p : piece) pieces.back().push_back({p.X, p.Y});
    }
    return pieces;
  };
  EXPECT_EQ(pieces_of(flat, 1),
            (Pieces{{{4, 12}, {12, 12}, {20, 12}, {20.5, 12}}, {{32.5, 12}, {36, 12}}}));
  EXPECT_EQ(pieces_of(tilted, 1), (Pieces{{{19.5, 16}, {20, 16}, {26, 16}, {32, 16}}}));
}

// GridCurve of either plane gives the depths and positions the curves would
// compute; a grid left out of the fill, or beyond the grids, gives none.
TEST_F(CrossingPlanes, GridCurveOfEachGrid) {
  const PointGrid with_gap[] = {flat, PointGrid{3, 3, {}, {}}, tilted};
  const HiddenLineDrawer drawer(kFromAbove, kPixelMapping, kSize, kSize, with_gap);
  const struct {
    std::size_t grid;
    const PointGrid* points;  // null where none is given
  } cases[] = {{0, &flat}, {1, nullptr}, {2, &tilted}, {3, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    std::vector<double> depths;
    std::vector<UnroundedPixel> unrounded;
    if (c.points == nullptr) {
      EXPECT_FALSE(drawer.GridCurve(c.grid, true, 0, 5, depths, unrounded));
      EXPECT_TRUE(depths.empty() && unrounded.empty());
      continue;
    }
    const std::vector<std::vector<Point3D>> curves = CurvesOf(*c.points);
    for (std::size_t k = 0; k < curves.size(); ++k) {
      const bool along_row = k < c.points->Rows;
      const std::size_t index = along_row ? k : k - c.points->Rows;
      ASSERT_TRUE(drawer.GridCurve(c.grid, along_row, index, curves[k].size(), depths, unrounded));
      const std::vector<double> expected_depths = drawer.Depths(curves[k]);
      const std::vector<UnroundedPixel> expected_unrounded = drawer.Unrounded(curves[k]);
      ASSERT_EQ(depths, expected_depths) << k;
      for (std::size_t i = 0; i < unrounded.size(); ++i) {
        EXPECT_EQ(unrounded[i].X, expected_unrounded[i].X) << k << " " << i;
        EXPECT_EQ(unrounded[i].Y, expected_unrounded[i].Y) << k << " " << i;
      }
    }
    EXPECT_FALSE(
        drawer.GridCurve(c.grid, true, c.points->Rows, c.points->Columns, depths, unrounded));
  }
  // The one-grid form answers only for a drawer of one grid.
  std::vector<double> depths;
  std::vector<UnroundedPixel> unrounded;
  EXPECT_FALSE(drawer.GridCurve(true, 0, 5, depths, unrounded));
}

// The picture that a depth buffer filled from the grids gives, each grid
// shaded with its sides.
Canvas Shaded(ShadeStyle style, std::span<const PointGrid> grids,
              std::span<const GridSides> sides) {
  ShadeScene scene;
  scene.axes = kFromAbove;
  scene.mapping = kPixelMapping;
  scene.style = style;
  const GridShader shader(scene, grids, sides);
  DepthBuffer buffer;
  buffer.RecordShades(&shader);
  Canvas canvas = White();
  EXPECT_TRUE(buffer.Fill(scene.axes, scene.mapping, kSize, kSize, grids));
  std::vector<SurfaceColors> colors;
  for (const GridSides& side : sides) colors.push_back(side.colors);
  EXPECT_TRUE(FillShadedSurface(canvas, style, buffer, colors));
  return canvas;
}

constexpr SurfaceColors kReds{{200, 40, 40}, {120, 20, 20}};
constexpr SurfaceColors kGreens{{40, 200, 40}, {20, 120, 20}};

// Shaded by side, each plane in its own colours: left of the crossing the
// pixels are the flat plane's, as it alone would colour them, right of it
// (over the tilted square) the tilted plane's; a grid left out between
// them changes nothing, and the tilted plane reversed shows its other side.
TEST_F(CrossingPlanes, PixelsTakeTheNearerPlanesColours) {
  const PointGrid left_out{3, 3, {}, {}};
  const struct {
    const char* name;
    std::vector<PointGrid> grids;
    std::vector<GridSides> sides;
    bool tilted_reversed;
  } cases[] = {
      {"two grids", {flat, tilted}, {{kReds, false}, {kGreens, false}}, false},
      {"a grid left out between", {flat, left_out, tilted}, {{kReds}, {}, {kGreens}}, false},
      {"tilted reversed", {flat, tilted}, {{kReds, false}, {kGreens, true}}, true},
  };
  const Canvas flat_alone =
      Shaded(ShadeStyle::kSides, std::span(&flat, 1), std::vector<GridSides>{{kReds, false}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Canvas tilted_alone = Shaded(ShadeStyle::kSides, std::span(&tilted, 1),
                                       std::vector<GridSides>{{kGreens, c.tilted_reversed}});
    const Canvas both = Shaded(ShadeStyle::kSides, c.grids, c.sides);
    for (std::int32_t y = 0; y < kSize; ++y) {
      for (std::int32_t x = 0; x < kSize; ++x) {
        if (x == 20 && UnderTilted(x, y)) continue;  // on the crossing, either
        const bool tilted_in_front = x > 20 && UnderTilted(x, y);
        const Color expected =
            tilted_in_front ? PixelAt(tilted_alone, x, y) : PixelAt(flat_alone, x, y);
        EXPECT_EQ(PixelAt(both, x, y), expected) << x << "," << y;
      }
    }
    // The two planes' colours differ where they overlap.
    EXPECT_NE(PixelAt(flat_alone, 25, 20), PixelAt(tilted_alone, 25, 20));
    EXPECT_NE(PixelAt(flat_alone, 15, 20), PixelAt(tilted_alone, 15, 20));
    EXPECT_EQ(PixelAt(both, 2, 2), (Color{255, 255, 255}));
  }
}

// By height, the colour map spans the z of both squares together: the low
// one takes its lowest colour and the high one its highest, where each alone
// would take the middle one. The vector triangles agree.
TEST(SeveralSurfaces, HeightRangeSpansAllGrids) {
  const PointGrid low{2, 2, {{2, 2, 0}, {2, 18, 0}, {18, 2, 0}, {18, 18, 0}}, {}};
  const PointGrid high{2, 2, {{22, 22, 3}, {22, 38, 3}, {38, 22, 3}, {38, 38, 3}}, {}};
  const PointGrid grids[] = {low, high};
  const double facing = kAmbient + kDiffuse * 1.5 / std::sqrt(4.25);
  const Canvas both = Shaded(ShadeStyle::kHeight, grids, {});
  EXPECT_EQ(PixelAt(both, 10, 10), Lit(ViridisColor(0.0), facing));
  EXPECT_EQ(PixelAt(both, 30, 30), Lit(ViridisColor(1.0), facing));
  EXPECT_EQ(PixelAt(Shaded(ShadeStyle::kHeight, std::span(&low, 1), {}), 10, 10),
            Lit(ViridisColor(0.5), facing));

  ShadeScene scene;
  scene.axes = kFromAbove;
  scene.mapping = kPixelMapping;
  scene.style = ShadeStyle::kHeight;
  const std::vector<ShadedTriangle> triangles = ShadedTriangles(scene, grids, {}, kSize, kSize);
  ASSERT_EQ(triangles.size(), 4u);
  for (const ShadedTriangle& t : triangles) {
    EXPECT_EQ(t.color, Lit(ViridisColor(t.surface == 0 ? 0.0 : 1.0), facing)) << t.surface;
  }
}

// The vector triangles of several grids: on one depth scale, far ones first
// over all grids, each naming its grid's place among those given (a grid
// left out counted), in that grid's colours.
TEST(SeveralSurfaces, TrianglesFarFirstOverAllGrids) {
  const PointGrid near{2, 2, {{2, 2, 1}, {2, 18, 1}, {18, 2, 1}, {18, 18, 1}}, {}};
  const PointGrid left_out{2, 3, {{0, 0, 0}}, {}};
  const PointGrid middle{2, 2, {{12, 12, 0.5}, {12, 28, 0.5}, {28, 12, 0.5}, {28, 28, 0.5}}, {}};
  const PointGrid far{2, 2, {{22, 22, -1}, {22, 38, -1}, {38, 22, -1}, {38, 38, -1}}, {}};
  const PointGrid grids[] = {near, left_out, far, middle};
  const GridSides sides[] = {{kReds}, {}, {kGreens, true}};  // the last grid's: the defaults
  ShadeScene scene;
  scene.axes = kFromAbove;
  scene.mapping = kPixelMapping;
  const std::vector<ShadedTriangle> triangles = ShadedTriangles(scene, grids, sides, kSize, kSize);
  ASSERT_EQ(triangles.size(), 6u);
  // Each square shows its front (dP/dr x dP/ds = z) but the reversed one.
  const double facing = kAmbient + kDiffuse * 1.5 / std::sqrt(4.25);
  const struct {
    std::size_t surface;
    double depth;
    Color color;
  } expected[] = {
      {2, -1.0, Lit(kGreens.back, facing)},   {2, -1.0, Lit(kGreens.back, facing)},
      {3, 0.5, Lit(kFrontSideColor, facing)}, {3, 0.5, Lit(kFrontSideColor, facing)},
      {0, 1.0, Lit(kReds.front, facing)},     {0, 1.0, Lit(kReds.front, facing)},
  };
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(triangles[i].surface, expected[i].surface);
    EXPECT_EQ(triangles[i].depth, expected[i].depth);
    EXPECT_EQ(triangles[i].color, expected[i].color);
  }
}

// Real surfaces, each as the one grid of a scene: the shader over several
// grids, given one, and the fill given its colours (the defaults, or none)
// colour every pixel as the one-grid forms do, and give the same triangles.
TEST(SeveralSurfaces, OneGridIsShadedAsTheOneGridForms) {
  const double pi = std::acos(-1.0);
  const struct {
    const char* name;
    PointGrid grid;
  } surfaces[] = {
      {"torus", MakeGrid(41, 41, 0, 2 * pi, pi, 2 * pi,
                         [](double r, double s) {
                           return Point3D{std::sin(r) * (4 + 2 * std::cos(s)),
                                          std::cos(r) * (4 + 2 * std::cos(s)), 2 * std::sin(s)};
                         })},
      {"sphere with a hole",
       [&] {
         PointGrid sphere = MakeGrid(21, 31, -pi / 2, pi / 2, 0, 2 * pi, [](double r, double s) {
           return Point3D{std::cos(r) * std::cos(s), std::cos(r) * std::sin(s), std::sin(r)};
         });
         sphere.Points[5 * 31 + 7].X = std::numeric_limits<double>::quiet_NaN();
         return sphere;
       }()},
  };
  for (const auto& surface : surfaces) {
    for (const ShadeStyle style : {ShadeStyle::kSides, ShadeStyle::kHeight}) {
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << surface.name << " style " << static_cast<int>(style)
                                        << " reversed " << reversed);
        ShadeScene scene;
        scene.axes = AxisImages{-0.6, -0.6, 1.0, 0.0, 0.0, 1.0};
        SetWindow(scene.mapping, 60, 50, -8.0, 8.0, -5.0, 5.0);
        scene.style = style;
        scene.reversed = reversed;
        const std::span<const PointGrid> one(&surface.grid, 1);
        auto fill = [&](const GridShader& shader, std::span<const SurfaceColors> colors,
                        bool with_colors) {
          DepthBuffer buffer;
          buffer.RecordShades(&shader);
          EXPECT_TRUE(buffer.Fill(scene.axes, scene.mapping, 60, 50, one));
          Canvas canvas;
          SetupCanvas(canvas, 60, 50);
          FillCanvas(canvas, 255, 255, 255);
          EXPECT_TRUE(with_colors ? FillShadedSurface(canvas, style, buffer, colors)
                                  : FillShadedSurface(canvas, style, buffer));
          return canvas;
        };
        const Canvas single = fill(GridShader(scene, surface.grid), {}, false);
        const GridSides defaults[] = {{SurfaceColors{}, reversed}};
        const SurfaceColors default_colors[] = {SurfaceColors{}};
        EXPECT_TRUE(SameBytes(fill(GridShader(scene, one), {}, true), single));
        EXPECT_TRUE(
            SameBytes(fill(GridShader(scene, one, defaults), default_colors, true), single));

        const std::vector<ShadedTriangle> expected = ShadedTriangles(scene, surface.grid, 60, 50);
        EXPECT_GT(expected.size(), 100u);
        for (const auto& triangles : {ShadedTriangles(scene, one, {}, 60, 50),
                                      ShadedTriangles(scene, one, defaults, 60, 50)}) {
          ASSERT_EQ(triangles.size(), expected.size());
          for (std::size_t i = 0; i < triangles.size(); ++i) {
            EXPECT_EQ(triangles[i].color, expected[i].color) << i;
            EXPECT_EQ(triangles[i].depth, expected[i].depth) << i;
            EXPECT_EQ(triangles[i].surface, 0u) << i;
            for (std::size_t k = 0; k < 3; ++k) {
              EXPECT_EQ(triangles[i].corners[k].X, expected[i].corners[k].X) << i;
              EXPECT_EQ(triangles[i].corners[k].Y, expected[i].corners[k].Y) << i;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace parsurf

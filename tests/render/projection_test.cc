/*
 * Pins down how 3D points become plane coordinates and then pixels, and what segments and
 * polylines leave on a canvas. SetWindow derives scales and offsets from the canvas size and the
 * window; ProjectParallel gives the plane point, which ToPixelX and ToPixelY turn into a column
 * and a row. The fixtures prepare axes, mapping and canvas in that role for each test, one at 600
 * x 500 and one small enough to compare as text. Numbers are compared exactly, because rounding to
 * the last bit and the handling of ties are part of what is checked.
 */
#include "render/projection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/fp_faults.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// -0.6 as the numeric fields store it (40 significant bits).
constexpr double kStoredMinus06 = -0.600000000000363797880709171295166015625;

// The control panel's window and projection on the 600 x 500 canvas.
struct DefaultView : ::testing::Test {
  DefaultView() {
    SetupCanvas(canvas, 600, 500);
    FillCanvas(canvas, 255, 255, 255);
    axes.I1 = kStoredMinus06;
    axes.I2 = kStoredMinus06;
    axes.J1 = 1;
    axes.J2 = 0;
    axes.K1 = 0;
    axes.K2 = 1;
    // The canvas needs its size before this call, as the scales come from it: 600 / 16 = 37.5
    // pixels per unit across and 500 / 10 = 50 down.
    SetWindow(mapping, canvas, -8, 8, -5, 5);
  }
  AxisImages axes;
  PlaneMapping mapping;
  Canvas canvas;
};

// The offsets are the pixel position of the plane's origin: 8 * 37.5 = 300 from the left and 5 *
// 50 = 250 from the top.
TEST_F(DefaultView, SetWindowGivesScalesAndOffsets) {
  EXPECT_EQ(mapping.ScaleX, 37.5);
  EXPECT_EQ(mapping.ScaleY, 50.0);
  EXPECT_EQ(mapping.OffsetX, 300.0);
  EXPECT_EQ(mapping.OffsetY, 250.0);
}

TEST_F(DefaultView, PlaneToPixel) {
  const struct {
    double x;
    std::int32_t column;
  } columns[] = {{-8, 0}, {8, 600}, {0, 300}, {-1, 262}, {1, 338}, {-3, 188}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(ToPixelX(mapping, c.x), c.column);
  }
  const struct {
    double y;
    std::int32_t row;
  } rows[] = {{5, 0}, {-5, 500}, {0, 250}, {0.75, 212}, {-0.75, 288}, {0.25, 238}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(ToPixelY(mapping, c.y), c.row);
  }
}

TEST_F(DefaultView, ProjectsAndMapsTheAxes) {
  // The second case depends on the stored value lying slightly beyond -0.6: the column comes out
  // just under 277.5 and rounds to 277, where an exact tie would go to the even 278.
  const struct {
    Point3D point;
    double u, v;
    std::int32_t column, row;
  } cases[] = {
      {{0, 0, 0}, 0, 0, 300, 250},
      {{1, 0, 0}, kStoredMinus06, kStoredMinus06, 277, 280},
      {{0, 1, 0}, 1, 0, 338, 250},
      {{0, 0, 1}, 0, 1, 300, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.X) + "," + std::to_string(c.point.Y) + "," +
                 std::to_string(c.point.Z));
    const PlanePoint plane = ProjectParallel(axes, c.point);
    EXPECT_EQ(plane.U, c.u);
    EXPECT_EQ(plane.V, c.v);
    EXPECT_EQ(ToPixelX(mapping, plane.U), c.column);
    EXPECT_EQ(ToPixelY(mapping, plane.V), c.row);
  }
}

TEST_F(DefaultView, FarOutsideRaisesInvalidOp) {
  // 1e10 * 37.5 is about 3.75e11, far more than a 32-bit pixel number holds.
  EXPECT_THROW(ToPixelX(mapping, 1e10), EInvalidOp);
  EXPECT_THROW(ToPixelX(mapping, -1e10), EInvalidOp);
  EXPECT_THROW(ToPixelY(mapping, 1e10), EInvalidOp);
  EXPECT_THROW(ToPixelY(mapping, std::numeric_limits<double>::max()), EInvalidOp);
  // Still in range: the point is merely off the canvas.
  EXPECT_EQ(ToPixelX(mapping, 1e7), 375000300);
}

// Columns end at 599 and rows at 499. A segment with an end beyond them is dropped whole, not cut
// at the edge.
TEST_F(DefaultView, SegmentEndingOnTheRightOrBottomEdgeIsLeftOut) {
  DrawSegment3D(axes, mapping, canvas, {0, 0, 0}, {0, 8, 0}, 255, 0, 0);   // ends at column 600
  DrawSegment3D(axes, mapping, canvas, {0, 0, 0}, {0, 0, -5}, 255, 0, 0);  // ends at row 500
  DrawSegment3D(axes, mapping, canvas, {0, -8, 0}, {0, 0, 5}, 255, 0, 0);  // (0, 250) to (300, 0)
  // Byte 2 is red and byte 1 green. Red is 255 in white as well, so the green byte tells a drawn
  // pixel from the background.
  EXPECT_EQ(canvas.Row(250)[3 * 0 + 2], 255);
  EXPECT_EQ(canvas.Row(250)[3 * 0 + 1], 0);
  EXPECT_EQ(canvas.Row(0)[3 * 300 + 1], 0);
  EXPECT_EQ(canvas.Row(250)[3 * 599 + 1], 255);  // the first two left nothing
  EXPECT_EQ(canvas.Row(499)[3 * 300 + 1], 255);
  EXPECT_EQ(canvas.Row(250)[3 * 301 + 1], 255);
}

// Swapped bounds are accepted and only turn the signs of the scales: x = 8 now gives 300 - 300 =
// 0. The offsets stay, since the origin is still in the middle.
TEST(SetWindowTest, MirroredWindows) {
  Canvas canvas;
  SetupCanvas(canvas, 600, 500);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, 8, -8, 5, -5);
  EXPECT_EQ(mapping.ScaleX, -37.5);
  EXPECT_EQ(mapping.ScaleY, -50.0);
  EXPECT_EQ(mapping.OffsetX, 300.0);
  EXPECT_EQ(mapping.OffsetY, 250.0);
  EXPECT_EQ(ToPixelX(mapping, 8), 0);
  EXPECT_EQ(ToPixelX(mapping, -8), 600);
  EXPECT_EQ(ToPixelY(mapping, -5), 0);
  EXPECT_EQ(ToPixelY(mapping, 5), 500);
}

// ScaleX is stored before ScaleY is computed, and the offsets come after both. With zero height,
// ScaleX has therefore already become 600 / 16 = 37.5 when the division for ScaleY fails.
TEST(SetWindowTest, FaultsKeepTheFieldsFromTheFailingOneOn) {
  Canvas canvas;
  SetupCanvas(canvas, 600, 500);
  const struct {
    const char* name;
    double left, right, bottom, top;
    bool scale_x_changes;
  } cases[] = {
      {"zero width", 3, 3, -5, 5, false},
      {"zero width and height", 3, 3, 1, 1, false},
      {"zero height", -8, 8, 2, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneMapping mapping;
    // Four different values that a field still holds if the call never reached it.
    mapping.ScaleX = 1;
    mapping.ScaleY = 2;
    mapping.OffsetX = 3;
    mapping.OffsetY = 4;
    EXPECT_THROW(SetWindow(mapping, canvas, c.left, c.right, c.bottom, c.top), EZeroDivide);
    EXPECT_EQ(mapping.ScaleX, c.scale_x_changes ? 37.5 : 1.0);
    EXPECT_EQ(mapping.ScaleY, 2.0);
    EXPECT_EQ(mapping.OffsetX, 3.0);
    EXPECT_EQ(mapping.OffsetY, 4.0);
  }
}

TEST(SetWindowTest, ScaleBeyondTheDoubleRangeRaisesOverflow) {
  Canvas canvas;
  SetupCanvas(canvas, 600, 500);
  PlaneMapping mapping;
  mapping.ScaleX = 1;
  const double tiny = std::numeric_limits<double>::denorm_min();
  // 600 divided by the smallest positive double is about 1.2e326, above the largest double, so
  // ScaleX is not stored.
  EXPECT_THROW(SetWindow(mapping, canvas, 0, tiny, -5, 5), EOverflow);
  EXPECT_EQ(mapping.ScaleX, 1.0);
  EXPECT_EQ(mapping.OffsetX, 0.0);
}

// Each quotient and product is formed in extended precision and then rounded
// to a double: twice rounded, which differs from plain double arithmetic in
// the last bit for these windows.
TEST(SetWindowTest, RoundsExtendedResultsToDoubles) {
  Canvas canvas;
  SetupCanvas(canvas, 600, 500);
  PlaneMapping mapping;
  SetWindow(mapping, canvas, -0x1.aeb93db208p+1, 0x1.1e31c07a39p+4, -5, 5);
  EXPECT_EQ(mapping.ScaleX, 0x1.c3b7ee5796376p+4);  // plain doubles give ...377p+4
  SetWindow(mapping, canvas, 0x1.bdf4db0a8cp+2, -0x1.9ea5807908p+1, -5, 5);
  EXPECT_EQ(mapping.ScaleX, -0x1.d63e1ff7c2f6bp+5);
  EXPECT_EQ(mapping.OffsetX, 0x1.9995e191557e6p+8);  // plain doubles give ...7e7p+8
}

TEST(ToPixelTest, RoundsTheExtendedSumOnce) {
  PlaneMapping mapping;
  // 0.5 + 2^-60 is exact in extended precision and rounds up; a double sum
  // would lose the 2^-60 and round the tie to the even 0.
  mapping.ScaleX = 0x1p-60;
  mapping.OffsetX = 0.5;
  // ToPixelY subtracts the product, so the negative scale gives the same sum as for x.
  mapping.ScaleY = -0x1p-60;
  mapping.OffsetY = 0.5;
  EXPECT_EQ(ToPixelX(mapping, 1), 1);
  EXPECT_EQ(ToPixelY(mapping, 1), 1);
  // Exact halves go to the even integer.
  mapping.ScaleX = 1;
  mapping.OffsetX = 0;
  mapping.ScaleY = 1;
  mapping.OffsetY = 0;
  const struct {
    double value;
    std::int32_t rounded;
  } ties[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2147483646.5, 2147483646}};
  for (const auto& c : ties) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ToPixelX(mapping, c.value), c.rounded);
    // Negating the value cancels that subtraction, so one table serves both functions.
    EXPECT_EQ(ToPixelY(mapping, -c.value), c.rounded);
  }
  // This tie goes to the even -2147483648, which still fits. The tie at 2147483647.5 goes to
  // 2147483648, one more than the type holds.
  EXPECT_EQ(ToPixelX(mapping, -2147483648.5), std::numeric_limits<std::int32_t>::min());
  EXPECT_THROW(ToPixelX(mapping, 2147483647.5), EInvalidOp);
  EXPECT_THROW(ToPixelX(mapping, std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
}

TEST(ProjectParallelTest, AddsInExtendedPrecisionInOrder) {
  AxisImages axes;
  axes.I1 = 1;
  axes.J1 = 1;
  axes.K1 = 1;
  axes.I2 = 1;
  axes.J2 = 1;
  axes.K2 = -1;
  // (2^53 + 1) + 1 and (2^53 + 1) - 1 are exact in extended precision; in
  // doubles 2^53 + 1 would first round to 2^53, giving 2^53 and 2^53 - 1.
  const PlanePoint plane = ProjectParallel(axes, {0x1p53, 1, 1});
  EXPECT_EQ(plane.U, 0x1p53 + 2);
  EXPECT_EQ(plane.V, 0x1p53);
  // The product 1e310 fits extended precision but not the double that U is stored in.
  axes.I1 = 1e300;
  EXPECT_THROW(ProjectParallel(axes, {1e10, 0, 0}), EOverflow);
}

// A 10 x 8 canvas on which the plane point (x, y) is the pixel (x, 8 - y)
// and the 3D point (x, y, z) projects to (x, y).
struct SmallView : ::testing::Test {
  SmallView() {
    SetupCanvas(canvas, 10, 8);
    FillCanvas(canvas, 255, 255, 255);
    // The images not set here must be zero by default, so that z has no effect on the picture.
    axes.I1 = 1;
    axes.J2 = 1;
    // One pixel per unit both ways: y = 7 is row 1, and y = 0 is row 8, already past the last row.
    SetWindow(mapping, canvas, 0, 10, 0, 8);
  }
  // The canvas as text: '#' for a red pixel, '.' for a white one.
  std::vector<std::string> Picture() const {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < canvas.Height(); ++y) {
      std::string row;
      for (std::int32_t x = 0; x < canvas.Width(); ++x) {
        const std::uint8_t* px = canvas.Row(y) + 3 * x;
        // A pixel that is neither red nor has full green becomes '?', so a wrong colour fails the
        // comparison too.
        row += px[0] == 0 && px[1] == 0 && px[2] == 255 ? '#' : px[1] == 255 ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Hands over only the first n points, at most 64; tests fill in later ones to show that they are
  // not joined.
  void Polyline(std::size_t n) {
    DrawPolyline3D(axes, mapping, canvas, std::span(points.data(), n), 255, 0, 0);
  }

  AxisImages axes;
  PlaneMapping mapping;
  Canvas canvas;
  std::array<Point3D, 64> points{};
};

TEST_F(SmallView, FewerThanTwoPointsDrawNothing) {
  points[0] = {1, 1, 0};
  points[1] = {4, 1, 0};
  Polyline(0);
  Polyline(1);
  EXPECT_EQ(Picture(), std::vector<std::string>(8, ".........."));
}

TEST_F(SmallView, TwoPointsDrawOneSegment) {
  points[0] = {1, 7, 0};
  points[1] = {4, 7, 0};
  // Not counted in Polyline(2); joining it would draw column 4 down to row 6.
  points[2] = {4, 2, 0};
  Polyline(2);
  EXPECT_EQ(Picture(),
            (std::vector<std::string>{"..........", ".####.....", "..........", "..........",
                                      "..........", "..........", "..........", ".........."}));
}

TEST_F(SmallView, LeavesAndReentersTheCanvas) {
  points[0] = {1, 7, 0};
  points[1] = {3, 7, 0};
  // Both segments touching this point vanish whole, including their part inside the canvas.
  // Drawing resumes from (3, 4) to (5, 2), which is rows 4 to 6.
  points[2] = {20, 7, 0};  // off to the right
  points[3] = {3, 4, 0};
  points[4] = {5, 2, 0};
  points[5] = {5, 0, 0};  // row 8: one past the bottom
  points[6] = {9, 0, 0};
  Polyline(7);
  EXPECT_EQ(Picture(),
            (std::vector<std::string>{"..........", ".###......", "..........", "..........",
                                      "...#......", "....#.....", ".....#....", ".........."}));
}

TEST_F(SmallView, FortyOnePointsDrawFortySegments) {
  // A zigzag between rows 1 and 2; point 41 lies on row 7 and must not be joined.
  for (int i = 0; i < 41; ++i) points[i] = {static_cast<double>((i * 3) % 10), 6.0 + i % 2, 0};
  points[41] = {0, 1, 0};
  Canvas expected;
  SetupCanvas(expected, 10, 8);
  FillCanvas(expected, 255, 255, 255);
  // The reference is drawn segment by segment with whole coordinates, so the casts lose nothing: y
  // of 6 and 7 are rows 2 and 1.
  for (int i = 0; i < 40; ++i) {
    const PixelPoint a{static_cast<std::int32_t>(points[i].X),
                       8 - static_cast<std::int32_t>(points[i].Y)};
    const PixelPoint b{static_cast<std::int32_t>(points[i + 1].X),
                       8 - static_cast<std::int32_t>(points[i + 1].Y)};
    DrawPixelLine(expected, a, b, 255, 0, 0);
  }
  Polyline(41);
  EXPECT_EQ(std::vector<std::uint8_t>(canvas.Bytes(), canvas.Bytes() + canvas.Stride() * 8),
            std::vector<std::uint8_t>(expected.Bytes(), expected.Bytes() + expected.Stride() * 8));
  // The last counted point is (0, 6), in row 2. Joining points[41] would run down column 0 to row
  // 7 and show up here.
  for (int row = 3; row < 8; ++row) EXPECT_EQ(Picture()[row], "..........") << row;
}

TEST_F(SmallView, FaultEndsThePolylineAndKeepsWhatWasDrawn) {
  points[0] = {1, 7, 0};
  points[1] = {4, 7, 0};
  // This point projects without a fault but has no 32-bit column. The first segment is already on
  // the canvas by then, and the point after it is never reached.
  points[2] = {1e12, 7, 0};
  points[3] = {4, 1, 0};
  EXPECT_THROW(Polyline(4), EInvalidOp);
  EXPECT_EQ(Picture(),
            (std::vector<std::string>{"..........", ".####.....", "..........", "..........",
                                      "..........", "..........", "..........", ".........."}));
}

}  // namespace
}  // namespace parsurf

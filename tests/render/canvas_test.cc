/*
 * Draws into small canvases and reads the bytes back, checking size, fill, line pixels and the
 * untouched bytes at the end of each row. Most line tests take a canvas from WhiteCanvas, draw
 * through DrawRed, and compare the text from Picture with a literal picture or with the rows that
 * ExpectedLine works out. ExpectPaddingUntouched then looks for the sentinel, so it is meaningful
 * only on a canvas whose whole block was filled with the sentinel before FillCanvas ran.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

// Differs from 0 and 255, the bytes that the white fill and the red lines write, so a stray write
// of either into the padding changes it.
constexpr std::uint8_t kSentinel = 0xA5;

// The canvas as text, one string per row: '#' for a red pixel, '.' for a
// white one, '?' for anything else.
std::vector<std::string> Picture(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      // A pixel is three bytes in the order blue, green, red, so red reads as 0, 0, 255.
      const std::uint8_t* px = canvas.Row(y) + 3 * x;
      if (px[0] == 0 && px[1] == 0 && px[2] == 255) {
        row += '#';
      } else if (px[0] == 255 && px[1] == 255 && px[2] == 255) {
        row += '.';
      } else {
        row += '?';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// A white canvas whose whole block was first filled with a sentinel, so that
// a write into the row padding shows.
Canvas WhiteCanvas(std::int32_t width, std::int32_t height) {
  Canvas canvas;
  SetupCanvas(canvas, width, height);
  // The sentinel has to go in before the white fill, since it covers pixels and padding alike. The
  // count is the unconverted height times an unsigned stride, so the height must not be negative.
  std::fill(canvas.Bytes(), canvas.Bytes() + canvas.Stride() * height, kSentinel);
  FillCanvas(canvas, 255, 255, 255);
  return canvas;
}

// Padding runs from byte 3 * width to the stride: bytes 18 and 19 for a width of 6, none for a
// width of 4. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectPaddingUntouched(const Canvas& canvas) {
  const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(canvas.Width());
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::size_t i = pixel_bytes; i < canvas.Stride(); ++i) {
      ASSERT_EQ(canvas.Row(y)[i], kSentinel) << "row " << y << " byte " << i;
    }
  }
}

void DrawRed(Canvas& canvas, PixelPoint p, PixelPoint q) {
  DrawPixelLine(canvas, p, q, 255, 0, 0);
}

TEST(SetupCanvasTest, SizesAndStride) {
  // The stride is 3 * width rounded up to a multiple of four: 5 pixels take 15 bytes and get 16, 7
  // take 21 and get 24. A negative size becomes 0. The stride follows the width alone, so 3 by -4
  // still has a stride of 12.
  struct {
    std::int32_t width, height;
    std::int32_t expected_width, expected_height;
    std::size_t expected_stride;
  } cases[] = {
      {600, 500, 600, 500, 1800}, {5, 3, 5, 3, 16},  {1, 1, 1, 1, 4},  {4, 2, 4, 2, 12},
      {7, 2, 7, 2, 24},           {0, 10, 0, 10, 0}, {-3, 4, 0, 4, 0}, {3, -4, 3, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Canvas canvas;
    SetupCanvas(canvas, 9, 9);  // a second setup replaces the first
    SetupCanvas(canvas, c.width, c.height);
    EXPECT_EQ(canvas.Width(), c.expected_width);
    EXPECT_EQ(canvas.Height(), c.expected_height);
    EXPECT_EQ(canvas.Stride(), c.expected_stride);
    // Starts at 1 because each row is measured from the one above it; a canvas with fewer than two
    // rows has nothing to compare.
    for (std::int32_t y = 1; y < canvas.Height(); ++y) {
      EXPECT_EQ(canvas.Row(y) - canvas.Row(y - 1), static_cast<std::ptrdiff_t>(c.expected_stride));
    }
  }
}

TEST(FillCanvasTest, WritesBlueGreenRedIntoEveryPixelAndNoPadding) {
  // These widths leave 1, 2, 3, 1 and 0 bytes of padding, which covers each amount that rounding
  // up to four can give.
  for (std::int32_t width : {1, 2, 3, 5, 600}) {
    SCOPED_TRACE(width);
    Canvas canvas;
    SetupCanvas(canvas, width, 4);
    std::fill(canvas.Bytes(), canvas.Bytes() + canvas.Stride() * 4, kSentinel);
    FillCanvas(canvas, 255, 0, 0);
    for (std::int32_t y = 0; y < 4; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* px = canvas.Row(y) + 3 * x;
        ASSERT_EQ(px[0], 0) << x << "," << y;
        ASSERT_EQ(px[1], 0) << x << "," << y;
        ASSERT_EQ(px[2], 255) << x << "," << y;
      }
    }
    ExpectPaddingUntouched(canvas);

    // Three different values pin the byte order: with 255, 0, 0 above, blue and green could be
    // swapped unnoticed. The last pixel of the last row shows that the fill reaches the end.
    FillCanvas(canvas, 10, 20, 30);
    EXPECT_EQ(canvas.Row(3)[3 * (width - 1)], 30);
    EXPECT_EQ(canvas.Row(3)[3 * (width - 1) + 1], 20);
    EXPECT_EQ(canvas.Row(3)[3 * (width - 1) + 2], 10);
  }
}

TEST(FillCanvasTest, EmptyCanvasWritesNothing) {
  for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
    Canvas canvas;
    SetupCanvas(canvas, width, height);
    FillCanvas(canvas, 255, 255, 255);  // must neither crash nor write
    EXPECT_EQ(canvas.Width(), width);
    EXPECT_EQ(canvas.Height(), height);
  }
}

// The picture must have four rows of six characters, the size of the canvas that the test draws
// on.
struct LineCase {
  const char* name;
  PixelPoint p, q;
  std::vector<std::string> picture;
};

// Every case of the line drawing, each drawn both from p to q and from q to p.
TEST(DrawPixelLineTest, PixelExactLinesInBothDirections) {
  // In the tie cases the middle pixel lies exactly between two rows and stays with the left end.
  // From (0,0) to (2,1), column 1 is at height 0.5 and keeps row 0; from (0,1) to (2,0) it keeps
  // row 1.
  const LineCase cases[] = {
      {"point", {2, 1}, {2, 1}, {"......", "..#...", "......", "......"}},
      {"vertical", {1, 0}, {1, 3}, {".#....", ".#....", ".#....", ".#...."}},
      {"horizontal", {1, 2}, {5, 2}, {"......", "......", ".#####", "......"}},
      {"diagonal down", {0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "...#.."}},
      {"diagonal up", {2, 3}, {5, 0}, {".....#", "....#.", "...#..", "..#..."}},
      {"steep down", {0, 0}, {1, 2}, {"#.....", "#.....", ".#....", "......"}},
      {"steep up", {1, 0}, {0, 2}, {".#....", "#.....", "#.....", "......"}},
      {"steep down long", {1, 0}, {3, 3}, {".#....", "..#...", "..#...", "...#.."}},
      {"steep up long", {4, 0}, {2, 3}, {"....#.", "...#..", "...#..", "..#..."}},
      {"shallow down", {0, 0}, {3, 1}, {"##....", "..##..", "......", "......"}},
      {"shallow down tie", {0, 0}, {2, 1}, {"##....", "..#...", "......", "......"}},
      {"shallow up tie", {0, 1}, {2, 0}, {"..#...", "##....", "......", "......"}},
      {"shallow up", {0, 3}, {5, 1}, {"......", "....##", "..##..", "##...."}},
      {"shallow down, five by two", {0, 1}, {5, 3}, {"......", "##....", "..##..", "....##"}},
  };
  for (const LineCase& c : cases) {
    // One picture serves both orders, so a tie must go to the same side whichever end is given
    // first.
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? " (q to p)" : " (p to q)"));
      Canvas canvas = WhiteCanvas(6, 4);
      const PixelPoint p = c.p;
      const PixelPoint q = c.q;
      if (reversed) {
        DrawRed(canvas, q, p);
      } else {
        DrawRed(canvas, p, q);
      }
      EXPECT_EQ(Picture(canvas), c.picture);
      ExpectPaddingUntouched(canvas);
      // The ends are taken by value and left as they were.
      EXPECT_EQ(p.X, c.p.X);
      EXPECT_EQ(q.Y, c.q.Y);
    }
  }
}

TEST(DrawPixelLineTest, LongerLines) {
  Canvas shallow = WhiteCanvas(11, 5);
  // Column 5 is the tie here: its offset is 5 * 3 / 10 = 1.5, which goes down to 1, so row 1 holds
  // columns 2 to 5 and row 2 starts at column 6.
  DrawRed(shallow, {0, 0}, {10, 3});
  EXPECT_EQ(Picture(shallow), (std::vector<std::string>{"##.........", "..####.....", "......###..",
                                                        ".........##", "..........."}));
  Canvas diagonal = WhiteCanvas(6, 6);
  DrawRed(diagonal, {5, 2}, {2, 5});
  EXPECT_EQ(Picture(diagonal),
            (std::vector<std::string>{"......", "......", ".....#", "....#.", "...#..", "..#..."}));
}

// The pixels every line must have, from the rounding rule rather than from
// the stepping: at step k along the major axis the minor coordinate is offset
// by k*m/M rounded to nearest, an exact half rounded towards the start.
std::vector<std::string> ExpectedLine(std::int32_t width, std::int32_t height, PixelPoint p,
                                      PixelPoint q) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  // The start is the left end, which makes the result independent of the order of p and q and
  // keeps dx from being negative. With equal X, p stays the start; the line is then vertical with
  // no offset, so either choice gives the same pixels.
  const PixelPoint start = q.X < p.X ? q : p;
  const PixelPoint end = q.X < p.X ? p : q;
  const int dx = end.X - start.X;
  const int dy = end.Y - start.Y;
  const int major = std::max(dx, std::abs(dy));
  const int minor = std::min(dx, std::abs(dy));
  const bool x_major = dx >= std::abs(dy);
  const int sy = dy < 0 ? -1 : 1;
  for (int k = 0; k <= major; ++k) {
    // Adding major - 1 rather than major before the division sends an exact half down. For major
    // 2, minor 1, k = 1 this is (2 + 1) / 4 = 0; for major 3, minor 1, k = 2 it is (4 + 2) / 6 =
    // 1. No term is negative, so integer division rounds down. A single point has major 0 and must
    // skip the division.
    const int offset = major == 0 ? 0 : (2 * k * minor + major - 1) / (2 * major);
    const int x = start.X + (x_major ? k : offset);
    const int y = start.Y + sy * (x_major ? offset : k);
    // Indexed without a bounds check, so both ends must lie within the given width and height.
    rows[y][x] = '#';
  }
  return rows;
}

TEST(DrawPixelLineTest, EveryLineOnASmallCanvasFollowsTheRoundingRule) {
  constexpr std::int32_t kWidth = 7;  // 21 bytes of pixels, 3 of padding
  constexpr std::int32_t kHeight = 6;
  for (std::int32_t py = 0; py < kHeight; ++py) {
    for (std::int32_t px = 0; px < kWidth; ++px) {
      for (std::int32_t qy = 0; qy < kHeight; ++qy) {
        for (std::int32_t qx = 0; qx < kWidth; ++qx) {
          // A new canvas for each of the 42 * 42 pairs, since the picture must hold this one line
          // and nothing from earlier ones.
          Canvas canvas = WhiteCanvas(kWidth, kHeight);
          DrawRed(canvas, {px, py}, {qx, qy});
          ASSERT_EQ(Picture(canvas), ExpectedLine(kWidth, kHeight, {px, py}, {qx, qy}))
              << "(" << px << "," << py << ") to (" << qx << "," << qy << ")";
          ExpectPaddingUntouched(canvas);
        }
      }
    }
  }
}

TEST(DrawPixelLineTest, NothingIsDrawnWhenAnEndLiesOutside) {
  // The difference between these two does not fit in 32 bits, so the cases using both also cover
  // ends whose distance cannot be computed in the coordinate type.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // On the 5 by 4 canvas x = 5 and y = 4 are the first coordinates outside. Lines are not clipped:
  // (0,0) to (5,0) must leave even the five pixels inside white.
  const struct {
    PixelPoint p, q;
  } cases[] = {
      {{0, 0}, {5, 0}},     {{0, 0}, {0, 4}},       {{5, 3}, {4, 3}},
      {{4, 4}, {0, 0}},     {{-1, 0}, {2, 2}},      {{2, 2}, {2, -1}},
      {{-1, -1}, {-1, -1}}, {{5, 4}, {5, 4}},       {{kMin, 0}, {1, 1}},
      {{1, 1}, {kMax, 3}},  {{0, kMin}, {0, kMax}}, {{kMin, kMin}, {kMax, kMax}},
  };
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(c.p.X) + "," + std::to_string(c.p.Y) + " to " +
                   std::to_string(c.q.X) + "," + std::to_string(c.q.Y));
      Canvas canvas = WhiteCanvas(5, 4);
      if (reversed) {
        DrawRed(canvas, c.q, c.p);
      } else {
        DrawRed(canvas, c.p, c.q);
      }
      EXPECT_EQ(Picture(canvas), (std::vector<std::string>(4, ".....")));
      ExpectPaddingUntouched(canvas);
    }
  }
}

TEST(DrawPixelLineTest, CornerToCornerOnTheFullCanvas) {
  Canvas canvas = WhiteCanvas(600, 500);
  // Distinct colour values make the stored bytes 3, 2, 1, so a wrong channel order is not counted
  // below.
  DrawPixelLine(canvas, {0, 0}, {599, 499}, 1, 2, 3);
  int set = 0;
  for (std::int32_t y = 0; y < 500; ++y) {
    int in_row = 0;
    for (std::int32_t x = 0; x < 600; ++x) {
      const std::uint8_t* px = canvas.Row(y) + 3 * x;
      if (px[0] == 3 && px[1] == 2 && px[2] == 1) ++in_row;
    }
    // A shallow line: one pixel in each column, one or two in each row.
    EXPECT_GE(in_row, 1) << "row " << y;
    set += in_row;
  }
  // The longer side spans 599 steps, which makes 600 pixels with both ends included.
  EXPECT_EQ(set, 600);
  EXPECT_EQ(canvas.Row(0)[0], 3);
  EXPECT_EQ(canvas.Row(499)[3 * 599 + 2], 1);
}

}  // namespace
}  // namespace parsurf

/*
 * Checks the rectangle of changed pixels that a canvas gathers during setup, fills and line
 * drawing, and that TakeChangedRect returns and resets. Setup and fill mark the whole canvas, so
 * the line tests take once and discard the result before drawing what they measure. The expected
 * rectangle is either written out or found by NonWhiteBounds from the pixels themselves.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

// The closing round bracket marks Right and Bottom as exclusive, one past the last pixel.
std::string Describe(const PixelRect& r) {
  return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " .. " +
         std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")";
}

// The bounding rectangle of the pixels that are not white.
PixelRect NonWhiteBounds(const Canvas& canvas) {
  PixelRect bounds;
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const std::uint8_t* px = canvas.Row(y) + 3 * x;
      if (px[0] == 255 && px[1] == 255 && px[2] == 255) continue;
      // The first pixel found replaces the empty rectangle, whose own corners could otherwise
      // stretch the bounds. Pixels (3,1), (2,2) and (1,3) give {3,1,4,2}, then {2,1,4,3}, then
      // {1,1,4,4}.
      if (bounds.Empty()) {
        bounds = {x, y, x + 1, y + 1};
      } else {
        bounds = {std::min(bounds.Left, x), std::min(bounds.Top, y), std::max(bounds.Right, x + 1),
                  std::max(bounds.Bottom, y + 1)};
      }
    }
  }
  return bounds;
}

TEST(ChangedRectTest, SetupAndFillChangeTheWholeCanvasOnce) {
  Canvas canvas;
  SetupCanvas(canvas, 5, 4);
  EXPECT_EQ(canvas.TakeChangedRect(), (PixelRect{0, 0, 5, 4}));
  EXPECT_TRUE(canvas.TakeChangedRect().Empty());
  // The line's small rectangle is absorbed by that of the fill after it, and one take returns
  // both.
  DrawPixelLine(canvas, {1, 1}, {2, 2}, 255, 0, 0);
  FillCanvas(canvas, 255, 255, 255);
  EXPECT_EQ(canvas.TakeChangedRect(), (PixelRect{0, 0, 5, 4}));
  EXPECT_EQ(canvas.TakeChangedRect(), PixelRect{});

  // With no width there are no pixels to change, so the result is empty although the height is 4.
  SetupCanvas(canvas, 0, 4);
  FillCanvas(canvas, 255, 255, 255);
  EXPECT_TRUE(canvas.TakeChangedRect().Empty());
}

TEST(ChangedRectTest, LinesSinceTheLastTakeAreJoined) {
  // Joining gives one bounding rectangle, including pixels that no line touched: {1,0,3,1} and
  // {3,2,4,3} become {1,0,4,3}.
  const struct {
    std::vector<std::pair<PixelPoint, PixelPoint>> lines;
    PixelRect expected;
  } cases[] = {
      {{}, {}},
      {{{{3, 1}, {1, 3}}}, {1, 1, 4, 4}},
      {{{{2, 2}, {2, 2}}}, {2, 2, 3, 3}},
      {{{{1, 0}, {2, 0}}, {{3, 2}, {3, 2}}}, {1, 0, 4, 3}},
      {{{{4, 3}, {0, 0}}}, {0, 0, 5, 4}},
      // A line with an end outside draws nothing and changes nothing.
      {{{{0, 0}, {5, 0}}, {{-1, 2}, {1, 2}}}, {}},
      {{{{0, 0}, {9, 9}}, {{1, 3}, {1, 2}}}, {1, 2, 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.expected));
    Canvas canvas;
    SetupCanvas(canvas, 5, 4);
    FillCanvas(canvas, 255, 255, 255);
    // Without this take the whole-canvas rectangle from setup and fill would swallow that of the
    // lines.
    canvas.TakeChangedRect();
    for (const auto& [p, q] : c.lines) DrawPixelLine(canvas, p, q, 255, 0, 0);
    EXPECT_EQ(canvas.TakeChangedRect(), c.expected);
    EXPECT_TRUE(canvas.TakeChangedRect().Empty());
  }
}

// The rectangle is exactly the bounds of the pixels that each line sets.
TEST(ChangedRectTest, EveryLineOnASmallCanvasIsBoundedExactly) {
  constexpr std::int32_t kWidth = 6;
  constexpr std::int32_t kHeight = 5;
  Canvas canvas;
  SetupCanvas(canvas, kWidth, kHeight);
  for (std::int32_t py = 0; py < kHeight; ++py) {
    for (std::int32_t px = 0; px < kWidth; ++px) {
      for (std::int32_t qy = 0; qy < kHeight; ++qy) {
        for (std::int32_t qx = 0; qx < kWidth; ++qx) {
          // The canvas is reused, so the fill must first erase the previous line, and the take
          // must then drop the fill's own rectangle.
          FillCanvas(canvas, 255, 255, 255);
          canvas.TakeChangedRect();
          DrawPixelLine(canvas, {px, py}, {qx, qy}, 255, 0, 0);
          ASSERT_EQ(canvas.TakeChangedRect(), NonWhiteBounds(canvas))
              << "(" << px << "," << py << ") to (" << qx << "," << qy << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace parsurf

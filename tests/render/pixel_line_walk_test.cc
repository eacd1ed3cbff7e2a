/*
 * Compares the pixel walk and the filtered line drawing with DrawPixelLine, for every ordered pair
 * of ends on a small canvas. Lines are drawn in red on a fresh white canvas, and the pixels read
 * back are matched with what the callbacks collected. A last test puts one end outside the canvas
 * and expects no callback and no changed byte.
 */
#include "render/pixel_line_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/canvas.h"

namespace parsurf {
namespace {

// 7 x 6 gives 42 pixels and so 42 * 42 = 1764 ordered pairs, lines of a single pixel included.
constexpr std::int32_t kWidth = 7;
constexpr std::int32_t kHeight = 6;

std::string Name(PixelPoint p, PixelPoint q) {
  return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")-(" + std::to_string(q.X) + "," +
         std::to_string(q.Y) + ")";
}

Canvas White() {
  Canvas canvas;
  SetupCanvas(canvas, kWidth, kHeight);
  FillCanvas(canvas, 255, 255, 255);
  // Empties the changed rectangle, so that a later TakeChangedRect reports only what the line
  // under test has set.
  canvas.TakeChangedRect();
  return canvas;
}

// The bytes of a pixel lie in the order blue, green, red, so the colour 255, 0, 0 reads back as 0,
// 0, 255.
bool IsRed(const Canvas& canvas, PixelPoint p) {
  const std::uint8_t* px = canvas.Row(p.Y) + 3 * p.X;
  return px[0] == 0 && px[1] == 0 && px[2] == 255;
}

// Only the size of a is used, so both canvases must have the same size.
bool SameBytes(const Canvas& a, const Canvas& b) {
  return std::equal(a.Bytes(), a.Bytes() + a.Stride() * a.Height(), b.Bytes());
}

std::vector<PixelPoint> AllPixels() {
  std::vector<PixelPoint> all;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) all.push_back({x, y});
  }
  return all;
}

// For every line between two pixels of a 7 x 6 canvas: the walk visits
// exactly the pixels that DrawPixelLine sets, each once, from the left end to
// the other, one step along the longer axis at a time.
TEST(ForEachLinePixelTest, VisitsTheLinePixelsInOrder) {
  for (const PixelPoint p : AllPixels()) {
    for (const PixelPoint q : AllPixels()) {
      SCOPED_TRACE(Name(p, q));
      Canvas drawn = White();
      DrawPixelLine(drawn, p, q, 255, 0, 0);
      std::vector<PixelPoint> visited;
      ForEachLinePixel(p, q, [&](PixelPoint pixel) { visited.push_back(pixel); });

      // A vertical line keeps p as its start, since q.X < p.X is false when the columns are equal.
      const PixelPoint start = q.X < p.X ? q : p;
      const PixelPoint end = q.X < p.X ? p : q;
      // From (5,1) to (2,3) the longer axis takes 3 steps, so 4 pixels are visited; equal ends
      // take 0 steps and visit one.
      const std::int32_t steps = std::max(std::abs(q.X - p.X), std::abs(q.Y - p.Y));
      ASSERT_EQ(visited.size(), static_cast<std::size_t>(steps) + 1);
      EXPECT_EQ(visited.front().X, start.X);
      EXPECT_EQ(visited.front().Y, start.Y);
      EXPECT_EQ(visited.back().X, end.X);
      EXPECT_EQ(visited.back().Y, end.Y);
      std::size_t red = 0;
      for (const PixelPoint pixel : AllPixels()) red += IsRed(drawn, pixel) ? 1 : 0;
      EXPECT_EQ(red, visited.size());  // so no pixel is visited twice
      for (std::size_t k = 0; k < visited.size(); ++k) {
        EXPECT_TRUE(IsRed(drawn, visited[k])) << "pixel " << k;
        if (k > 0) {
          const std::int32_t along_x = std::abs(visited[k].X - start.X);
          const std::int32_t along_y = std::abs(visited[k].Y - start.Y);
          EXPECT_EQ(std::max(along_x, along_y), static_cast<std::int32_t>(k));
        }
      }
    }
  }
}

// DrawPixelLineWhere keeping every pixel is DrawPixelLine; keeping some sets
// exactly those, and the changed rectangle spans exactly the pixels set.
TEST(DrawPixelLineWhereTest, SetsTheKeptPixels) {
  for (const PixelPoint p : AllPixels()) {
    for (const PixelPoint q : AllPixels()) {
      SCOPED_TRACE(Name(p, q));
      Canvas plain = White();
      DrawPixelLine(plain, p, q, 255, 0, 0);
      Canvas all = White();
      DrawPixelLineWhere(all, p, q, 255, 0, 0, [](PixelPoint) { return true; });
      EXPECT_TRUE(SameBytes(all, plain));
      EXPECT_EQ(all.TakeChangedRect(), plain.TakeChangedRect());

      // Keep every pixel at an odd step, and none at all.
      Canvas odd = White();
      std::vector<PixelPoint> kept;
      int k = 0;
      DrawPixelLineWhere(odd, p, q, 255, 0, 0, [&](PixelPoint pixel) {
        // Steps count from 0, so the left end is dropped and a line of one pixel keeps nothing.
        const bool keep = k++ % 2 == 1;
        if (keep) kept.push_back(pixel);
        return keep;
      });
      std::size_t red = 0;
      for (const PixelPoint pixel : AllPixels()) red += IsRed(odd, pixel) ? 1 : 0;
      EXPECT_EQ(red, kept.size());
      for (const PixelPoint pixel : kept) EXPECT_TRUE(IsRed(odd, pixel));
      PixelRect expected;
      if (!kept.empty()) {
        // Columns never fall along the walk, so the first and last kept pixels bound x, while y
        // may run either way. The right and bottom bounds are exclusive: from (0,3) to (3,0) the
        // kept pixels are (1,2) and (3,0), giving 1, 0, 4, 1 + 2.
        expected = {kept.front().X, std::min(kept.front().Y, kept.back().Y), kept.back().X + 1,
                    std::max(kept.front().Y, kept.back().Y) + 1};
      }
      EXPECT_EQ(odd.TakeChangedRect(), expected);

      Canvas none = White();
      DrawPixelLineWhere(none, p, q, 255, 0, 0, [](PixelPoint) { return false; });
      EXPECT_TRUE(SameBytes(none, White()));
      EXPECT_TRUE(none.TakeChangedRect().Empty());
    }
  }
}

TEST(DrawPixelLineWhereTest, EndOutsideAsksNothing) {
  // One end just past each side: left, right, top and bottom.
  const PixelPoint outside[] = {{-1, 0}, {kWidth, 2}, {3, -1}, {3, kHeight}};
  for (const PixelPoint o : outside) {
    SCOPED_TRACE(Name(o, {2, 2}));
    Canvas canvas = White();
    int asked = 0;
    // The callback would keep the pixel, so a wrongly asked one shows up in the count and, if set,
    // in the bytes.
    DrawPixelLineWhere(canvas, o, {2, 2}, 255, 0, 0, [&](PixelPoint) { return ++asked > 0; });
    DrawPixelLineWhere(canvas, {2, 2}, o, 255, 0, 0, [&](PixelPoint) { return ++asked > 0; });
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(SameBytes(canvas, White()));
  }
}

}  // namespace
}  // namespace parsurf

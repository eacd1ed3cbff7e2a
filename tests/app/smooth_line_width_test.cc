// The thinnest line width that smooth lines draw on a raster picture: the
// one render refuses widths below (plot/line_width.h), checked against the
// drawing itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "io/vector_file.h"
#include "plot/line_width.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// How many pixels of a white canvas the curves change, drawn `width` wide in
// `pen`.
int ChangedPixels(const std::vector<std::vector<VectorPoint>>& pieces, double width, Color pen) {
  Canvas canvas;
  SetupCanvas(canvas, 24, 24);
  FillCanvas(canvas, 255, 255, 255);
  VectorPicture picture;
  picture.width = 24;
  picture.height = 24;
  picture.pen = pen;
  picture.lineWidth = width;
  picture.curves = {pieces};
  DrawSmoothCurves(canvas, picture);
  int changed = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width() * 3; ++x) changed += canvas.Row(y)[x] != 255 ? 1 : 0;
  }
  return changed;
}

TEST(SmoothLineWidth, TheSmallestWidthDrawsAndAThinnerOneNothing) {
  const std::vector<std::vector<VectorPoint>> shapes[] = {
      {{{2, 5}, {20, 5}}},                     // along a row, through pixel centres
      {{{2, 5.5}, {20, 5.5}}},                 // between two rows
      {{{7.25, 1}, {7.25, 22}}},               // up a column
      {{{1, 1}, {22, 17.3}}},                  // slanted
      {{{3, 3}, {12, 20}, {21, 4}, {3, 12}}},  // a polyline with joins
      {{{10, 10}, {10.4, 10.1}}},              // shorter than a pixel
  };
  const double thinner = std::nextafter(kSmallestSmoothLineWidth, 0.0);
  for (const Color pen : {Color{255, 0, 0}, Color{0, 0, 0}}) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(testing::Message() << "first point " << shape[0][0].x << ", " << shape[0][0].y
                                      << ", pen " << int{pen.red});
      EXPECT_EQ(ChangedPixels(shape, thinner, pen), 0);
      EXPECT_GT(ChangedPixels(shape, kSmallestSmoothLineWidth, pen), 0);
    }
  }
}

}  // namespace
}  // namespace parsurf

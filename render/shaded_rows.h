// The inner loop of the shaded fill: one lit triangle set up once, then
// filled row by row within bands of the picture's rows, nearest wins.
//
// A triangle covers a pixel when the pixel's centre (x, y), in unrounded
// pixel coordinates, lies inside it or on its edge. Each row's crossing with
// an edge is taken from the edge's endpoint with the smaller (y, x), so two
// triangles that share an edge find bit for bit the same crossing. Depth,
// brightness and height vary linearly over the triangle (planes through its
// corners' values, their slopes taken with one reciprocal of the doubled
// area); along a row each is taken at the row's first covered pixel, in
// doubles, and stepped: value(first + k) = start + slope * k, in doubles for
// the depth and the height, in floats (start and slope rounded to floats)
// for the brightness. The depth is then rounded to a float, and a pixel is
// set only where it is strictly nearer than the band's depth there (of two
// equally near triangles the first filled keeps the pixel). Brightness and
// height are clamped into 0 .. 1 (NaN to 0); the colour is the side's
// colour, or the viridis entry nearest the height, each channel times the
// brightness in floats, rounded half up. Floats for the colour change a
// channel by at most 1 against doubles, in a few pixels of a picture.
//
// The depth test and the values are worked out four pixels at a time with
// SSE2, which every x86-64 processor has; the arithmetic is the same as one
// pixel at a time, so the pictures are too (the tests compare the two).
//
// Bad input: corners must be finite and within 2^40 pixels of the picture;
// a triangle wholly outside the picture, of zero area, or so thin that a
// slope overflows covers nothing. Only the band's rows and the picture's
// columns are written. Never throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/canvas.h"
#include "render/color.h"
#include "render/scan_edge.h"

namespace parsurf {

// A corner of a shaded triangle: its unrounded pixel, and its values.
struct ShadedCorner {
  double x = 0.0;
  double y = 0.0;
  double depth = 0.0;       // larger is nearer
  double brightness = 0.0;  // 0 .. 1
  double height = 0.0;      // 0 .. 1, for the colour map
};

// Rows First .. End - 1 of the picture, with a float depth per pixel: row
// y's depths start at Depths + (y - First) * Stride. Each row has kPadding
// cells beyond the picture's width, which the fill may read but never
// changes.
struct ShadeBand {
  static constexpr std::int32_t kPadding = 4;

  Canvas* Picture = nullptr;
  float* Depths = nullptr;
  std::size_t Stride = 0;
  std::int32_t First = 0;
  std::int32_t End = 0;
};

// The rows First .. Last whose centres a triangle may cover in a picture;
// none when First > Last, as when no column's centres lie within it either.
struct ShadedRows {
  std::int32_t First = 0;
  std::int32_t Last = -1;
  bool Empty() const { return First > Last; }
};

ShadedRows RowsOfTriangle(const ShadedCorner& a, const ShadedCorner& b, const ShadedCorner& c,
                          std::int32_t width, std::int32_t height);

// A triangle ready to be filled into any band of a width x height picture.
class ShadedTriangleFill {
 public:
  // `rows` is RowsOfTriangle of the same corners and picture; `by_height`
  // colours it by the viridis map, else it is of colour `side`.
  ShadedTriangleFill(const ShadedCorner& a, const ShadedCorner& b, const ShadedCorner& c,
                     ShadedRows rows, std::int32_t width, bool by_height, Color side);

  // Whether it covers a pixel centre of the picture at all.
  bool Covers() const { return covers_; }
  const ShadedRows& Rows() const { return rows_; }

  // Fills its rows that lie in the band.
  void FillBand(const ShadeBand& band) const;

 private:
  class RunFiller;
  // A value that varies linearly over the triangle, from its corner a.
  struct Plane {
    double at_a = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double Start(double fx, double fy) const { return at_a + dx * fx + dy * fy; }
  };
  void FillRowsBetween(const ShadeBand& band, const RunFiller& filler, std::int32_t from,
                       std::int32_t end, const ScanEdge& other) const;
  void FillRow(const ShadeBand& band, const RunFiller& filler, std::int32_t row, double left,
               double right) const;

  bool covers_ = false;
  bool by_height_ = false;
  Color side_;
  ShadedRows rows_;
  std::int32_t width_ = 0;
  double ax_ = 0.0;
  double ay_ = 0.0;
  double middle_y_ = 0.0;  // rows above it cross the long and the upper edge
  ScanEdge long_;
  ScanEdge upper_;
  ScanEdge lower_;
  Plane depth_;
  Plane light_;
  Plane level_;
};

}  // namespace parsurf

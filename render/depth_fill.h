// The depth fill: raises the cells of a float buffer that one triangle
// covers to the triangle's plane, the inner loop of DepthBuffer::Fill.
//
// A cell (x, y) is covered when its centre, the point (x, y) in unrounded
// pixel coordinates, lies inside the triangle or on its edge. Each covered
// cell becomes max(cell, min(max(v, Lowest), Highest)), v being the plane
// stepped along the row in floats from the row's first covered cell:
//   start = (float)(Depth + DzDx * (x0 - X) + DzDy * (y - Y) - Tolerance),
//   v(x0 + k) = start + (float)DzDx * k.
// Two triangles that share an edge find bit for bit the same crossing of
// every row with it, so no cell centre on the edge falls between them.
//
// The fill is written with SSE2 (two rows' crossings at a time, four cells at
// a time), which every x86-64 processor has and the build requires; the
// tests hold a plain scalar form of the same arithmetic and compare the two
// cell for cell.
//
// Bad input: corners must be finite and within 2^40 pixels of the picture
// (DepthBuffer ensures it); the triangle is clipped to the picture, so only
// cells inside it are written. Never throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/triangle_shade.h"
#include "render/unrounded_pixel.h"

namespace parsurf {

// Rows of float cells: row y starts at Cells + y * Stride. Each row has at
// least kBlock cells beyond the picture's Width, which the fill may
// read and write back unchanged. With Nearest and Light (both or neither,
// of the same layout), the fill also keeps in each cell the depth of the
// nearest triangle that covers it, without tolerance, and that triangle's
// brightness there (DepthPlane::Shade), its sign bit set where the triangle
// shows its back; with Level too, its height there as a step 0 .. 255:
// (int)(height * 255 + 0.5) in floats; with Surface too, its surface
// (TriangleShade::Surface). Of equally near
// triangles, the first filled. These are read only where Cells is above
// minus infinity, so they need no clearing: a cell's first triangle sets
// them whatever they held.
struct DepthCells {
  static constexpr std::int32_t kBlock = 8;

  float* Cells = nullptr;
  std::size_t Stride = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  float* Nearest = nullptr;
  float* Light = nullptr;
  std::uint8_t* Level = nullptr;
  std::uint8_t* Surface = nullptr;
};

// The rows First .. Last whose centres a triangle may cover inside the
// picture; none when First > Last (the triangle lies outside the picture or
// between two rows).
struct CoveredRows {
  std::int32_t First = 0;
  std::int32_t Last = -1;
  bool Empty() const { return First > Last; }
};

CoveredRows RowsCovered(const DepthCells& cells, const UnroundedPixel& a, const UnroundedPixel& b,
                        const UnroundedPixel& c);

// The plane a triangle raises its cells to, taken at a point (X, Y) with the
// value Depth and slopes DzDx, DzDy; Tolerance is subtracted last; every
// value is clamped to Lowest .. Highest. The nearest depth, where kept, is
// the same plane without the tolerance, stepped alike from
// (float)(Depth + DzDx * (x0 - X) + DzDy * (y - Y)) and clamped to
// Lowest + Tolerance .. Highest + Tolerance (NearestLowest, NearestHighest).
// Brightness and height are taken at each cell as TriangleShade says; the
// surface is the triangle's.
struct DepthPlane {
  double X = 0.0;
  double Y = 0.0;
  double Depth = 0.0;
  double DzDx = 0.0;
  double DzDy = 0.0;
  double Tolerance = 0.0;
  float Lowest = 0.0f;
  float Highest = 0.0f;
  float NearestLowest = 0.0f;
  float NearestHighest = 0.0f;
  TriangleShade Shade;
};

// Raises the cells of the triangle abc in `rows` (RowsCovered of the same
// corners) to the plane.
void RaiseTriangle(const DepthCells& cells, const UnroundedPixel& a, const UnroundedPixel& b,
                   const UnroundedPixel& c, CoveredRows rows, const DepthPlane& plane);

}  // namespace parsurf

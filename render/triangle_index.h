// TriangleIndex: the triangles of a mesh's cells binned over the picture, and
// the exact test whether a point of a line lies behind one of them.
//
// The triangles are those DepthBuffer::Fill raises: each cell of four
// neighbouring grid points split along the diagonal from (i, j) to
// (i + 1, j + 1), a cell with a corner left out left out, a triangle of zero
// area or of a non-finite area left out. Each is kept in the bins its
// bounding box meets, clipped to the picture widened by a pixel, so a point
// within a pixel of the picture finds every triangle that can contain it. The
// bins grow with the triangles' mean size, so the index stays a few entries
// per triangle however large they are.
//
// Covers tells whether a triangle contains a point (its edges included) and
// lies in front of it there by more than the rounding of the two: the point
// is then hidden. Triangles with both ends of the line's segment as corners
// are left out: the segment is their edge and they never hide it.
//
// Bad input: vertices that are not valid leave out their cells; grids whose
// points do not fill them are left out; nothing reads outside the vertices or
// the bins. Never throws except std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/unrounded_pixel.h"

namespace parsurf {

// A grid point mapped to unrounded pixel coordinates, with its depth on the
// buffer's scale; `valid` is false for points left out.
struct MappedVertex {
  double x = 0.0;
  double y = 0.0;
  double depth = 0.0;
  bool valid = false;
};

// A grid's place among the vertices: Rows x Columns vertices from First on.
struct GridSpan {
  std::size_t First = 0;
  std::size_t Rows = 0;
  std::size_t Columns = 0;
};

// A point of a line with its depth, and the ends of the segment it lies on.
struct LinePoint {
  UnroundedPixel At;
  double Depth = 0.0;
  MappedVertex From;
  MappedVertex To;
};

class TriangleIndex {
 public:
  // Bins the triangles of the grids for a picture of width x height. The
  // vertices must outlive the index and stay unchanged.
  void Build(std::span<const MappedVertex> vertices, std::span<const GridSpan> grids,
             std::int32_t width, std::int32_t height);
  void Clear();
  bool Empty() const { return offsets_.empty(); }

  // Whether a triangle of the mesh hides the point (see the top).
  bool Covers(const LinePoint& point) const;

 private:
  // The corners of triangle `id` (twice the cell's first vertex, plus the
  // half).
  bool Corners(std::uint32_t id, const MappedVertex*& a, const MappedVertex*& b,
               const MappedVertex*& c) const;

  std::span<const MappedVertex> vertices_;
  std::vector<GridSpan> grids_;
  double left_ = 0.0;  // the binned area's top left corner
  double top_ = 0.0;
  double bin_ = 1.0;  // a bin's side in pixels
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::vector<std::uint32_t> offsets_;  // bin b holds entries offsets_[b] .. offsets_[b + 1] - 1
  std::vector<std::uint32_t> entries_;  // indices into boxes_
  // Each binned triangle's box, clipped to the binned area, and its id.
  struct Boxed {
    float left;
    float top;
    float right;
    float bottom;
    float nearest;  // no corner lies nearer the viewer
    std::uint32_t id;
  };
  std::vector<Boxed> boxes_;
};

}  // namespace parsurf

// TriangleIndex: the triangles of a mesh's cells found by where they lie in
// the picture, and the exact test whether a point of a line lies behind one
// of them.
//
// The triangles are those DepthBuffer::Fill raises: each cell of four
// neighbouring grid points split along the diagonal from (i, j) to
// (i + 1, j + 1), a cell with a corner left out left out, a triangle of zero
// area or of a non-finite area left out. The cells are taken in blocks of
// neighbouring cells, as many along the rows and along the columns as make
// a block span a few pixels each way (single cells where they are larger); each block's box,
// clipped to the picture widened by a pixel, is kept in the bins it meets. Building reads each grid
// point about once and writes a few entries per block, not per triangle, so a fine mesh costs
// little more than its fill; a test looks at the cells of the blocks whose box holds the point.
//
// Covers tells whether a triangle contains a point (its edges included) and
// lies in front of it there by more than the rounding of the two: the point
// is then hidden. Triangles with both ends of the line's segment as corners
// are left out: the segment is their edge and they never hide it. NoneCovers
// tells for a whole segment at once that no point of it is hidden: along
// the segment, each triangle's edge tests and its depth less the line's are
// linear, so a triangle meets the segment in one stretch and lies farthest
// in front at one of its ends.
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

// The cell that hid the last point a test found hidden, tried first by the
// next test: neighbouring pixels of a line are mostly hidden by one cell.
// Only ever set by the index it is used with.
struct CoverHint {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t First = kNone;  // the cell's first corner among the vertices
  std::uint32_t Stride = 0;     // vertices from one grid row to the next
};

class TriangleIndex {
 public:
  TriangleIndex() = default;
  // Gives its memory back to the ScratchStash, for the next run's index.
  ~TriangleIndex();
  TriangleIndex(const TriangleIndex&) = delete;
  TriangleIndex& operator=(const TriangleIndex&) = delete;

  // Indexes the cells of the grids for a picture of width x height. The
  // vertices must outlive the index and stay unchanged.
  void Build(std::span<const MappedVertex> vertices, std::span<const GridSpan> grids,
             std::int32_t width, std::int32_t height);
  void Clear();
  bool Empty() const { return offsets_.empty(); }

  // Whether a triangle of the mesh hides the point (see the top). With a
  // hint, its cell is tested first, and the cell found to hide the point
  // kept in it; the answer is the same.
  bool Covers(const LinePoint& point, CoverHint* hint = nullptr) const;

  // True when Covers is false, by a margin, for every point of the segment
  // from `from` to `to` (with its depth interpolated between theirs): no
  // triangle but those the segment bounds meets it where it lies in front of
  // it. False when that is not certain, and on an empty index. Looks at the
  // cells of the blocks in the bins the segment's box meets, each once.
  bool NoneCovers(const MappedVertex& from, const MappedVertex& to) const;

 private:
  // A block of Rows x Columns cells whose first corner is vertex First, in a
  // grid of Stride points a row: its box, clipped to the indexed area and
  // widened by more than a float's rounding, and the depth of its nearest
  // point, rounded up.
  struct Block {
    float left;
    float top;
    float right;
    float bottom;
    float nearest;
    std::uint32_t first;
    std::uint32_t stride;
    std::uint16_t rows;
    std::uint16_t columns;
  };

  void AddBlocks(const GridSpan& grid, std::size_t block_rows, std::size_t block_columns,
                 double right, double bottom);
  // Orders the blocks by their nearest depth, the nearest first, in order_
  // (indices into blocks_), so that each bin holds its blocks in that order.
  void SortNearestFirst();
  // The first corner of a cell of the block that hides the point, or
  // CoverHint::kNone.
  std::uint32_t BlockCovers(const Block& block, const LinePoint& point) const;
  // A segment as NoneCovers tests it (defined in triangle_index.cc).
  struct SegmentReach;
  // Whether a triangle of the block may hide a point of the segment.
  bool BlockMayCover(const Block& block, const SegmentReach& segment) const;

  std::span<const MappedVertex> vertices_;
  double left_ = 0.0;  // the indexed area's top left corner
  double top_ = 0.0;
  double right_ = 0.0;  // and its bottom right corner
  double bottom_ = 0.0;
  double bin_ = 1.0;  // a bin's side in pixels, a power of two
  double per_bin_ = 1.0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  // The bins' columns and rows a block lies in, both ends included.
  struct BinRange {
    std::int32_t c0;
    std::int32_t c1;
    std::int32_t r0;
    std::int32_t r1;
  };

  // Takes the vectors' memory from the ScratchStash where they have none:
  // an index of a megabyte or so costs more in page faults than in filling.
  void TakeScratch();

  std::vector<std::uint32_t> offsets_;  // bin b holds entries offsets_[b] .. offsets_[b + 1] - 1
  std::vector<Block> entries_;          // copies of the blocks, bin after bin
  std::vector<Block> blocks_;
  // Scratch for Build, kept to reuse its memory.
  std::vector<BinRange> ranges_;
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> order_;
};

}  // namespace parsurf

#include "render/triangle_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "render/scratch_stash.h"

namespace parsurf {

namespace {

// A block spans about this many pixels across; cells larger than that are
// blocks of their own.
constexpr double kBlockPixels = 2.0;
// The largest block side in cells.
constexpr std::size_t kLargestBlock = 64;
// Cells looked at to find their typical size.
constexpr std::size_t kSampledCells = 255;
// The smallest bin side in pixels.
constexpr double kSmallestBin = 2.0;
// Depth differences below this (on the buffer's scale of -1 .. 1) are
// rounding, and so is a point's distance from an edge below this share of
// its coordinates' size (times the triangle's slope).
constexpr double kDepthRounding = 1.0 / 1073741824.0;  // 2^-30
// Boxes are kept as floats, widened by this many pixels.
constexpr double kBoxMargin = 1.0 / 64;
constexpr double kPlaceRounding = 1.0 / 1099511627776.0;  // 2^-40

bool Same(const MappedVertex& a, const MappedVertex& b) {
  return a.x == b.x && a.y == b.y && a.depth == b.depth;
}

// How far a cell reaches along its rows and along its columns, in pixels
// (the larger of the two coordinate differences); negative for a cell left
// out or whose box lies wholly outside the indexed area.
struct CellReach {
  double along_rows = -1.0;
  double along_columns = -1.0;
};

CellReach ReachOf(const MappedVertex& v00, const MappedVertex& v01, const MappedVertex& v10,
                  const MappedVertex& v11, double left, double top, double right, double bottom) {
  if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) return {};
  if (std::max({v00.x, v01.x, v10.x, v11.x}) < left ||
      std::min({v00.x, v01.x, v10.x, v11.x}) > right ||
      std::max({v00.y, v01.y, v10.y, v11.y}) < top ||
      std::min({v00.y, v01.y, v10.y, v11.y}) > bottom) {
    return {};
  }
  return CellReach{std::max(std::fabs(v01.x - v00.x), std::fabs(v01.y - v00.y)),
                   std::max(std::fabs(v10.x - v00.x), std::fabs(v10.y - v00.y))};
}

// The cells a block takes in one direction: kBlockPixels over the median
// reach of the sampled cells that way.
std::size_t BlockSide(std::vector<double>& reaches) {
  if (reaches.empty()) return 1;
  auto middle = reaches.begin() + static_cast<std::ptrdiff_t>(reaches.size() / 2);
  std::nth_element(reaches.begin(), middle, reaches.end());
  if (*middle * static_cast<double>(kLargestBlock) < kBlockPixels) return kLargestBlock;
  return std::max<std::size_t>(1, static_cast<std::size_t>(kBlockPixels / *middle));
}

// The rest of the test whether triangle abc hides the point, once the
// point is known to lie inside it: wa, wb and wc are twice the signed areas
// of the point with the edges opposite a, b and c, `area` twice the
// triangle's.
inline bool InFront(const MappedVertex& a, const MappedVertex& b, const MappedVertex& c,
                    double area, double wa, double wb, double wc, const LinePoint& point) {
  const int shared = (Same(a, point.From) || Same(a, point.To) ? 1 : 0) +
                     (Same(b, point.From) || Same(b, point.To) ? 1 : 0) +
                     (Same(c, point.From) || Same(c, point.To) ? 1 : 0);
  if (shared >= 2) return false;  // the segment is its edge
  const double x = point.At.X;
  const double y = point.At.Y;
  const double depth = (wa * a.depth + wb * b.depth + wc * c.depth) / area;
  const double bz = b.depth - a.depth;
  const double cz = c.depth - a.depth;
  const double slope = (std::fabs((bz * (c.y - a.y) - cz * (b.y - a.y)) / area) +
                        std::fabs(((b.x - a.x) * cz - (c.x - a.x) * bz) / area));
  const double size = 1 + std::fabs(x) + std::fabs(y);
  return depth > point.Depth + kDepthRounding + kPlaceRounding * size * slope;
}

// Whether w lies outside an edge of a triangle of the given area's sign (0
// lies on it; a NaN lies outside).
inline bool Outside(double area, double w) {
  return area > 0 ? !(w >= 0) : !(w <= 0);
}

// Whether a triangle of the cell v00 v01 / v10 v11 hides the point: the
// triangles v00 v01 v11 and v00 v11 v10, which share the diagonal from v00
// to v11, so that the point's area with it is found once.
inline bool CellCovers(const MappedVertex& v00, const MappedVertex& v01, const MappedVertex& v10,
                       const MappedVertex& v11, const LinePoint& point) {
  const double x = point.At.X;
  const double y = point.At.Y;
  // The diagonal's area with the point, as the first triangle's edge from
  // v11 to v00; the second's, from v00 to v11, is its exact negative.
  const double diagonal = (v11.x - x) * (v00.y - y) - (v00.x - x) * (v11.y - y);
  {
    const MappedVertex& a = v00;
    const MappedVertex& b = v01;
    const MappedVertex& c = v11;
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area != 0.0 && std::isfinite(area) && !Outside(area, diagonal)) {
      const double wa = (b.x - x) * (c.y - y) - (c.x - x) * (b.y - y);
      const double wc = (a.x - x) * (b.y - y) - (b.x - x) * (a.y - y);
      if (!Outside(area, wa) && !Outside(area, wc) &&
          InFront(a, b, c, area, wa, diagonal, wc, point)) {
        return true;
      }
    }
  }
  const MappedVertex& a = v00;
  const MappedVertex& b = v11;
  const MappedVertex& c = v10;
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (area == 0.0 || !std::isfinite(area) || Outside(area, -diagonal)) return false;
  const double wa = (b.x - x) * (c.y - y) - (c.x - x) * (b.y - y);
  if (Outside(area, wa)) return false;
  const double wb = (c.x - x) * (a.y - y) - (a.x - x) * (c.y - y);
  if (Outside(area, wb)) return false;
  return InFront(a, b, c, area, wa, wb, -diagonal, point);
}

// The next float above f (std::nextafter towards infinity, without the call);
// infinities and NaNs stay.
inline float NextUp(float f) {
  if (!(std::fabs(f) < std::numeric_limits<float>::infinity())) return f;
  if (f == 0.0f) return std::numeric_limits<float>::denorm_min();
  const auto bits = std::bit_cast<std::uint32_t>(f);
  return std::bit_cast<float>(f > 0.0f ? bits + 1 : bits - 1);
}

// NoneCovers: a triangle is passed over only when its depth less the line's,
// as Covers finds it anywhere along the segment, stays below this share of
// the rounding Covers allows, its own rounding included.
constexpr double kPassedShare = 0.75;
constexpr double kEpsilon = 1.0 / 9007199254740992.0;  // 2^-53

}  // namespace

// A segment as NoneCovers tests it: its ends, its box, and the least depth
// along it.
struct TriangleIndex::SegmentReach {
  MappedVertex from;
  MappedVertex to;
  double left;
  double top;
  double right;
  double bottom;
  double least;  // the smaller of the ends' depths
};

namespace {

// The depth less the line's at the point (x, y) of the segment, of depth z,
// with the arithmetic of InFront.
inline double DepthAbove(const MappedVertex& a, const MappedVertex& b, const MappedVertex& c,
                         double area, double x, double y, double z) {
  const double wa = (b.x - x) * (c.y - y) - (c.x - x) * (b.y - y);
  const double wb = (c.x - x) * (a.y - y) - (a.x - x) * (c.y - y);
  const double wc = (a.x - x) * (b.y - y) - (b.x - x) * (a.y - y);
  return (wa * a.depth + wb * b.depth + wc * c.depth) / area - z;
}

// Whether triangle abc may hide a point of the segment, as Covers would find
// it (InFront after the edge tests of CellCovers), allowing for the rounding
// of both: false only when certain that it hides none. `rounding` bounds the
// rounding of every signed area of two of the triangle's corners with a
// point of the segment (CellRounding).
//
// Along the segment, P(t) = from + t (to - from) for t in 0 .. 1, each
// edge's signed area with P(t) is linear in t, so the stretch where P(t) may
// lie inside (each area at least minus its rounding) is one interval; on it
// the triangle's depth less the line's is linear too, largest at an end. A
// depth found from the areas errs by less than (4 rounding / |area| +
// 16 eps) times the largest depth.
inline bool TriangleMayCover(const MappedVertex& a, const MappedVertex& b, const MappedVertex& c,
                             double area, double rounding, const MappedVertex& from,
                             const MappedVertex& to, double least) {
  const int shared = (Same(a, from) || Same(a, to) ? 1 : 0) +
                     (Same(b, from) || Same(b, to) ? 1 : 0) +
                     (Same(c, from) || Same(c, to) ? 1 : 0);
  if (shared >= 2) return false;  // the segment is its edge
  // The interval of t where P(t) may lie inside: each edge's area with the
  // ends, turned to be positive inside.
  const double sign = area > 0 ? 1.0 : -1.0;
  double lo = 0.0;
  double hi = 1.0;
  auto clip = [&](const MappedVertex& p, const MappedVertex& r) {
    const double u0 = sign * ((p.x - from.x) * (r.y - from.y) - (r.x - from.x) * (p.y - from.y));
    const double u1 = sign * ((p.x - to.x) * (r.y - to.y) - (r.x - to.x) * (p.y - to.y));
    const bool in0 = u0 >= -rounding;
    const bool in1 = u1 >= -rounding;
    if (in0 && in1) return true;
    if (std::isnan(u0) || std::isnan(u1)) {
      lo = 0.0;  // no certainty: the whole segment
      hi = 1.0;
      return false;
    }
    if (!in0 && !in1) {
      lo = 1.0;  // outside this edge all along
      hi = 0.0;
      return false;
    }
    // One end inside, one outside: where the area crosses minus its
    // rounding, a little widened.
    const double t = (-rounding - u0) / (u1 - u0);
    if (in1) {
      lo = std::max(lo, t - 1e-9);
    } else {
      hi = std::min(hi, t + 1e-9);
    }
    return true;
  };
  if (!clip(b, c) || !clip(c, a) || !clip(a, b)) return lo <= hi;
  if (!(lo <= hi)) return lo != lo || hi != hi;  // a NaN: no certainty
  const double deepest = std::max({std::fabs(a.depth), std::fabs(b.depth), std::fabs(c.depth),
                                   std::fabs(from.depth), std::fabs(to.depth)});
  const double error = (4 * rounding / std::fabs(area) + 16 * kEpsilon) * deepest;
  const double allowed = kPassedShare * kDepthRounding - 2 * error;
  if (!(allowed > 0)) return true;
  // No corner nearer than the segment's nearest end by more than the
  // allowance: no point inside is in front of the line.
  if (std::max({a.depth, b.depth, c.depth}) - least < allowed) return false;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double dz = to.depth - from.depth;
  for (const double t : {lo, hi}) {
    const double above =
        DepthAbove(a, b, c, area, from.x + t * dx, from.y + t * dy, from.depth + t * dz);
    if (!(above < allowed)) return true;
  }
  return false;
}

// A bound on the rounding of the signed area of any two corners of a cell
// with a point of a segment: 64 eps (D + C) D, with D the span of the
// cell's and the segment's boxes together and C the size of their
// coordinates (a point of the segment is found with its own rounding too).
inline double CellRounding(double x0, double y0, double x1, double y1) {
  const double span = std::max(x1 - x0, y1 - y0);
  const double size = 1 + std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
  return 64 * kEpsilon * (span + size) * span;
}

// Whether a triangle of the cell v00 v01 / v10 v11 may hide a point of the
// segment: its two triangles as CellCovers takes them.
inline bool CellMayCover(const MappedVertex& v00, const MappedVertex& v01, const MappedVertex& v10,
                         const MappedVertex& v11, double rounding, const MappedVertex& from,
                         const MappedVertex& to, double least) {
  if (!std::isfinite(rounding)) return true;
  const double first = (v01.x - v00.x) * (v11.y - v00.y) - (v11.x - v00.x) * (v01.y - v00.y);
  if (first != 0.0 && std::isfinite(first) &&
      TriangleMayCover(v00, v01, v11, first, rounding, from, to, least)) {
    return true;
  }
  const double second = (v11.x - v00.x) * (v10.y - v00.y) - (v10.x - v00.x) * (v11.y - v00.y);
  return second != 0.0 && std::isfinite(second) &&
         TriangleMayCover(v00, v11, v10, second, rounding, from, to, least);
}

}  // namespace

TriangleIndex::~TriangleIndex() {
  ScratchStash<std::uint32_t>::Give(std::move(offsets_));
  ScratchStash<Block>::Give(std::move(entries_));
  ScratchStash<Block>::Give(std::move(blocks_));
  ScratchStash<BinRange>::Give(std::move(ranges_));
  ScratchStash<std::uint32_t>::Give(std::move(next_));
  ScratchStash<std::uint32_t>::Give(std::move(keys_));
  ScratchStash<std::uint32_t>::Give(std::move(order_));
}

void TriangleIndex::TakeScratch() {
  auto take = [](auto& vector) {
    using T = typename std::remove_reference_t<decltype(vector)>::value_type;
    if (vector.capacity() == 0) vector = ScratchStash<T>::Take();
  };
  take(offsets_);
  take(entries_);
  take(blocks_);
  take(ranges_);
  take(next_);
  take(keys_);
  take(order_);
}

void TriangleIndex::Clear() {
  vertices_ = {};
  offsets_.clear();
  entries_.clear();
  blocks_.clear();
  columns_ = 0;
  rows_ = 0;
}

void TriangleIndex::AddBlocks(const GridSpan& grid, std::size_t block_rows,
                              std::size_t block_columns, double right, double bottom) {
  const std::size_t n = grid.Columns;
  auto add = [&](double x0, double y0, double x1, double y1, double z1, std::size_t first,
                 std::size_t rows, std::size_t columns) {
    x0 = std::max(x0, left_);
    y0 = std::max(y0, top_);
    x1 = std::min(x1, right);
    y1 = std::min(y1, bottom);
    if (!(x0 <= x1 && y0 <= y1)) return;  // outside, or no point
    if (std::isnan(z1)) return;           // never in front of a point
    blocks_.push_back(Block{static_cast<float>(x0 - kBoxMargin),
                            static_cast<float>(y0 - kBoxMargin),
                            static_cast<float>(x1 + kBoxMargin),
                            static_cast<float>(y1 + kBoxMargin), NextUp(static_cast<float>(z1)),
                            static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(n),
                            static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns)});
  };
  if (block_rows == 1 && block_columns == 1) {
    // Single cells, the common case for meshes coarser than the picture: a
    // cell with a corner left out is never tested, and is left out here.
    for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
      const MappedVertex* upper = vertices_.data() + grid.First + i * n;
      const MappedVertex* lower = upper + n;
      for (std::size_t j = 0; j + 1 < n; ++j) {
        const MappedVertex& v00 = upper[j];
        const MappedVertex& v01 = upper[j + 1];
        const MappedVertex& v10 = lower[j];
        const MappedVertex& v11 = lower[j + 1];
        if (!(v00.valid && v01.valid && v10.valid && v11.valid)) continue;
        add(std::min(std::min(v00.x, v01.x), std::min(v10.x, v11.x)),
            std::min(std::min(v00.y, v01.y), std::min(v10.y, v11.y)),
            std::max(std::max(v00.x, v01.x), std::max(v10.x, v11.x)),
            std::max(std::max(v00.y, v01.y), std::max(v10.y, v11.y)),
            std::max(std::max(v00.depth, v01.depth), std::max(v10.depth, v11.depth)),
            grid.First + i * n + j, 1, 1);
      }
    }
    return;
  }
  for (std::size_t i = 0; i + 1 < grid.Rows; i += block_rows) {
    const std::size_t rows = std::min(block_rows, grid.Rows - 1 - i);
    for (std::size_t j = 0; j + 1 < n; j += block_columns) {
      const std::size_t columns = std::min(block_columns, n - 1 - j);
      const std::size_t first = grid.First + i * n + j;
      double x0 = std::numeric_limits<double>::infinity();
      double y0 = x0;
      double z1 = -x0;
      double x1 = -x0;
      double y1 = -x0;
      for (std::size_t r = 0; r <= rows; ++r) {
        const MappedVertex* row = vertices_.data() + first + r * n;
        for (std::size_t c = 0; c <= columns; ++c) {
          const MappedVertex& v = row[c];
          if (!v.valid) continue;
          x0 = std::min(x0, v.x);
          x1 = std::max(x1, v.x);
          y0 = std::min(y0, v.y);
          y1 = std::max(y1, v.y);
          z1 = std::max(z1, v.depth);
        }
      }
      // A block of one cell is tested as a cell, which needs all its corners.
      if (rows == 1 && columns == 1 &&
          !(vertices_[first].valid && vertices_[first + 1].valid && vertices_[first + n].valid &&
            vertices_[first + n + 1].valid)) {
        continue;
      }
      add(x0, y0, x1, y1, z1, first, rows, columns);
    }
  }
}

void TriangleIndex::SortNearestFirst() {
  // A radix sort of the keys, a byte at a time from the lowest: a float's
  // bits turned so that a larger key is a nearer block (no key is a NaN).
  // The four passes' counts are taken in one reading of the keys. Leaves
  // order_ holding the blocks' indices, the nearest first.
  const std::size_t n = blocks_.size();
  keys_.resize(n);
  order_.resize(n);
  std::vector<std::uint32_t>& other = next_;  // free until the bins are filled
  other.resize(n);
  std::uint32_t counts[4][257] = {};
  for (std::size_t k = 0; k < n; ++k) {
    const auto bits = std::bit_cast<std::uint32_t>(blocks_[k].nearest);
    const std::uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    const std::uint32_t key = ~ascending;
    keys_[k] = key;
    order_[k] = static_cast<std::uint32_t>(k);
    ++counts[0][(key & 0xffu) + 1];
    ++counts[1][((key >> 8) & 0xffu) + 1];
    ++counts[2][((key >> 16) & 0xffu) + 1];
    ++counts[3][(key >> 24) + 1];
  }
  for (int pass = 0; pass < 4; ++pass) {
    std::uint32_t* count = counts[pass];
    // A byte all keys share leaves the order as it is.
    if (count[((keys_.empty() ? 0u : keys_[0]) >> (8 * pass) & 0xffu) + 1] == n) continue;
    const int shift = 8 * pass;
    for (std::size_t b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (const std::uint32_t k : order_) other[count[(keys_[k] >> shift) & 0xffu]++] = k;
    order_.swap(other);
  }
}

void TriangleIndex::Build(std::span<const MappedVertex> vertices, std::span<const GridSpan> grids,
                          std::int32_t width, std::int32_t height) {
  Clear();
  // Vertex indices are kept in 32 bits.
  if (vertices.size() >= (std::size_t{1} << 31) || width <= 0 || height <= 0) return;
  vertices_ = vertices;
  left_ = -1.0;
  top_ = -1.0;
  const double right = width;
  const double bottom = height;
  right_ = right;
  bottom_ = bottom;
  std::vector<GridSpan> kept;
  std::size_t cells = 0;
  for (const GridSpan& grid : grids) {
    if (grid.Rows < 2 || grid.Columns < 2 || grid.First > vertices.size() ||
        (vertices.size() - grid.First) / grid.Columns < grid.Rows) {
      continue;
    }
    kept.push_back(grid);
    cells += (grid.Rows - 1) * (grid.Columns - 1);
  }
  if (cells == 0) return;
  TakeScratch();
  blocks_.clear();

  // The blocks' sides: kBlockPixels over the median reach of cells spread
  // evenly over the grids, along their rows and along their columns.
  std::vector<double> along_rows;
  std::vector<double> along_columns;
  const std::size_t every = std::max<std::size_t>(1, cells / kSampledCells);
  std::size_t skip = 0;
  for (const GridSpan& grid : kept) {
    const std::size_t n = grid.Columns;
    const std::size_t count = (grid.Rows - 1) * (n - 1);
    for (std::size_t k = skip; k < count; k += every) {
      const std::size_t g = grid.First + (k / (n - 1)) * n + k % (n - 1);
      const CellReach reach = ReachOf(vertices_[g], vertices_[g + 1], vertices_[g + n],
                                      vertices_[g + n + 1], left_, top_, right, bottom);
      if (reach.along_rows < 0) continue;
      along_rows.push_back(reach.along_rows);
      along_columns.push_back(reach.along_columns);
    }
    skip = (skip + every - count % every) % every;
  }
  const std::size_t block_columns = BlockSide(along_rows);
  const std::size_t block_rows = BlockSide(along_columns);
  std::size_t most_blocks = 0;
  for (const GridSpan& grid : kept) {
    most_blocks += ((grid.Rows - 2) / block_rows + 1) * ((grid.Columns - 2) / block_columns + 1);
  }
  blocks_.reserve(most_blocks);
  for (const GridSpan& grid : kept) AddBlocks(grid, block_rows, block_columns, right, bottom);
  SortNearestFirst();

  // The bins: about half the mean block's side, so that a block lies in a
  // few bins and a bin holds a few blocks.
  double area = 0.0;
  for (const Block& block : blocks_) {
    area += static_cast<double>(block.right - block.left) *
            static_cast<double>(block.bottom - block.top);
  }
  const double mean = blocks_.empty() ? 0.0 : area / static_cast<double>(blocks_.size());
  const double extent = std::max(right, bottom) + 2.0;
  const double most = 16.0 * static_cast<double>(blocks_.size()) + 4096.0;
  bin_ = kSmallestBin;
  while ((4 * bin_ * bin_ < mean || (right + 2.0) * (bottom + 2.0) / (bin_ * bin_) > most) &&
         bin_ < extent) {
    bin_ *= 2;
  }
  per_bin_ = 1.0 / bin_;  // exact: bin_ is a power of two
  columns_ = static_cast<std::int32_t>(std::floor((right - left_) * per_bin_)) + 1;
  rows_ = static_cast<std::int32_t>(std::floor((bottom - top_) * per_bin_)) + 1;

  // Each block's bins, found once; then the bins filled nearest first with
  // copies of the blocks, so that a test reads one bin's blocks in a row.
  const auto bins = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  offsets_.assign(bins + 1, 0);
  ranges_.resize(blocks_.size());
  std::size_t total = 0;
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const Block& box = blocks_[k];
    BinRange& range = ranges_[k];
    range.c0 = static_cast<std::int32_t>(std::max(0.0, (box.left - left_) * per_bin_));
    range.c1 = std::min(static_cast<std::int32_t>((box.right - left_) * per_bin_), columns_ - 1);
    range.r0 = static_cast<std::int32_t>(std::max(0.0, (box.top - top_) * per_bin_));
    range.r1 = std::min(static_cast<std::int32_t>((box.bottom - top_) * per_bin_), rows_ - 1);
    for (std::int32_t r = range.r0; r <= range.r1; ++r) {
      std::uint32_t* count =
          offsets_.data() + 1 + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
      for (std::int32_t c = range.c0; c <= range.c1; ++c) ++count[c];
    }
    total += static_cast<std::size_t>(range.r1 - range.r0 + 1) *
             static_cast<std::size_t>(range.c1 - range.c0 + 1);
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    Clear();
    return;
  }
  for (std::size_t b = 0; b < bins; ++b) offsets_[b + 1] += offsets_[b];
  entries_.resize(total);
  next_.assign(offsets_.begin(), offsets_.end() - 1);
  for (const std::uint32_t k : order_) {
    const BinRange& range = ranges_[k];
    for (std::int32_t r = range.r0; r <= range.r1; ++r) {
      std::uint32_t* next =
          next_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
      for (std::int32_t c = range.c0; c <= range.c1; ++c) entries_[next[c]++] = blocks_[k];
    }
  }
}

std::uint32_t TriangleIndex::BlockCovers(const Block& block, const LinePoint& point) const {
  const double x = point.At.X;
  const double y = point.At.Y;
  for (std::size_t r = 0; r < block.rows; ++r) {
    const MappedVertex* upper = vertices_.data() + block.first + r * block.stride;
    const MappedVertex* lower = upper + block.stride;
    for (std::size_t c = 0; c < block.columns; ++c) {
      const MappedVertex& v00 = upper[c];
      const MappedVertex& v01 = upper[c + 1];
      const MappedVertex& v10 = lower[c];
      const MappedVertex& v11 = lower[c + 1];
      // No corner in front of the point: neither triangle can be.
      if (!(std::max(std::max(v00.depth, v01.depth), std::max(v10.depth, v11.depth)) >
            point.Depth)) {
        continue;
      }
      if (x < std::min({v00.x, v01.x, v10.x, v11.x}) - kBoxMargin ||
          x > std::max({v00.x, v01.x, v10.x, v11.x}) + kBoxMargin ||
          y < std::min({v00.y, v01.y, v10.y, v11.y}) - kBoxMargin ||
          y > std::max({v00.y, v01.y, v10.y, v11.y}) + kBoxMargin) {
        continue;
      }
      if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
      if (CellCovers(v00, v01, v10, v11, point)) {
        return static_cast<std::uint32_t>(&v00 - vertices_.data());
      }
    }
  }
  return CoverHint::kNone;
}

bool TriangleIndex::Covers(const LinePoint& point, CoverHint* hint) const {
  if (offsets_.empty()) return false;
  const double qx = point.At.X;
  const double qy = point.At.Y;
  // Truncation is the floor here: both are at least 0.
  const double column = (qx - left_) * per_bin_;
  const double row = (qy - top_) * per_bin_;
  if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) return false;
  const std::size_t bin = static_cast<std::size_t>(static_cast<std::int32_t>(row)) *
                              static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(static_cast<std::int32_t>(column));
  // A cell that holds the point holds it within its box as well, when the
  // point lies inside the area the boxes are clipped to.
  // The hint's cell, once found not to hide the point, is not tested again.
  std::uint32_t tried = CoverHint::kNone;
  if (hint != nullptr && hint->First != CoverHint::kNone && qx <= right_ && qy <= bottom_) {
    tried = hint->First;
    const MappedVertex* upper = vertices_.data() + hint->First;
    const MappedVertex* lower = upper + hint->Stride;
    if (std::max(std::max(upper[0].depth, upper[1].depth),
                 std::max(lower[0].depth, lower[1].depth)) > point.Depth &&
        CellCovers(upper[0], upper[1], lower[0], lower[1], point)) {
      return true;
    }
  }
  const auto fx = static_cast<float>(qx);
  const auto fy = static_cast<float>(qy);
  const Block* const end = entries_.data() + offsets_[bin + 1];
  for (const Block* block = entries_.data() + offsets_[bin]; block != end; ++block) {
    // The blocks come nearest first: none further on is in front.
    if (!(block->nearest > point.Depth)) break;
    if (fx < block->left || fx > block->right || fy < block->top || fy > block->bottom) continue;
    if (block->rows == 1 && block->columns == 1) {
      // A single cell, whose corners are all valid and whose box is the
      // block's.
      if (block->first == tried) continue;
      const MappedVertex* upper = vertices_.data() + block->first;
      const MappedVertex* lower = upper + block->stride;
      if (std::max(std::max(upper[0].depth, upper[1].depth),
                   std::max(lower[0].depth, lower[1].depth)) > point.Depth &&
          CellCovers(upper[0], upper[1], lower[0], lower[1], point)) {
        if (hint != nullptr) *hint = CoverHint{block->first, block->stride};
        return true;
      }
      continue;
    }
    const std::uint32_t cell = BlockCovers(*block, point);
    if (cell != CoverHint::kNone) {
      if (hint != nullptr) *hint = CoverHint{cell, block->stride};
      return true;
    }
  }
  return false;
}

bool TriangleIndex::BlockMayCover(const Block& block, const SegmentReach& segment) const {
  for (std::size_t r = 0; r < block.rows; ++r) {
    const MappedVertex* upper = vertices_.data() + block.first + r * block.stride;
    const MappedVertex* lower = upper + block.stride;
    for (std::size_t c = 0; c < block.columns; ++c) {
      const MappedVertex& v00 = upper[c];
      const MappedVertex& v01 = upper[c + 1];
      const MappedVertex& v10 = lower[c];
      const MappedVertex& v11 = lower[c + 1];
      // As in BlockCovers: no corner in front of the nearest point, or the
      // cell's box away from the segment's, and it hides no point.
      if (!(std::max(std::max(v00.depth, v01.depth), std::max(v10.depth, v11.depth)) >
            segment.least)) {
        continue;
      }
      const double x0 = std::min({v00.x, v01.x, v10.x, v11.x});
      const double x1 = std::max({v00.x, v01.x, v10.x, v11.x});
      const double y0 = std::min({v00.y, v01.y, v10.y, v11.y});
      const double y1 = std::max({v00.y, v01.y, v10.y, v11.y});
      if (segment.right < x0 - kBoxMargin || segment.left > x1 + kBoxMargin ||
          segment.bottom < y0 - kBoxMargin || segment.top > y1 + kBoxMargin) {
        continue;
      }
      if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
      const double rounding =
          CellRounding(std::min(x0, segment.left), std::min(y0, segment.top),
                       std::max(x1, segment.right), std::max(y1, segment.bottom));
      if (CellMayCover(v00, v01, v10, v11, rounding, segment.from, segment.to, segment.least)) {
        return true;
      }
    }
  }
  return false;
}

bool TriangleIndex::NoneCovers(const MappedVertex& from, const MappedVertex& to) const {
  if (offsets_.empty()) return false;
  const SegmentReach segment{from,
                             to,
                             std::min(from.x, to.x),
                             std::min(from.y, to.y),
                             std::max(from.x, to.x),
                             std::max(from.y, to.y),
                             std::min(from.depth, to.depth)};
  // Only a segment inside the indexed area: Covers leaves the points outside
  // it unhidden, which is no certainty of anything.
  if (!(segment.left >= left_ && segment.right <= right_ && segment.top >= top_ &&
        segment.bottom <= bottom_) ||
      std::isnan(segment.least)) {
    return false;
  }
  // The bins the segment's box meets; a block is looked at in the first of
  // them that it lies in, in the order of the rows, then the columns.
  auto bin_of = [this](double at, double origin, std::int32_t count) {
    return std::min(static_cast<std::int32_t>(std::max(0.0, (at - origin) * per_bin_)), count - 1);
  };
  const std::int32_t c0 = bin_of(segment.left, left_, columns_);
  const std::int32_t c1 = bin_of(segment.right, left_, columns_);
  const std::int32_t r0 = bin_of(segment.top, top_, rows_);
  const std::int32_t r1 = bin_of(segment.bottom, top_, rows_);
  for (std::int32_t r = r0; r <= r1; ++r) {
    for (std::int32_t c = c0; c <= c1; ++c) {
      const std::size_t bin = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(c);
      const Block* const end = entries_.data() + offsets_[bin + 1];
      for (const Block* block = entries_.data() + offsets_[bin]; block != end; ++block) {
        // Nearest first: none further on is in front of any point.
        if (!(block->nearest > segment.least)) break;
        if (segment.right < block->left || segment.left > block->right ||
            segment.bottom < block->top || segment.top > block->bottom) {
          continue;
        }
        // Looked at already in an earlier bin of both.
        const auto first_column =
            static_cast<std::int32_t>(std::max(0.0, (block->left - left_) * per_bin_));
        const auto first_row =
            static_cast<std::int32_t>(std::max(0.0, (block->top - top_) * per_bin_));
        if (c != std::max(c0, first_column) || r != std::max(r0, first_row)) continue;
        if (BlockMayCover(*block, segment)) return false;
      }
    }
  }
  return true;
}

}  // namespace parsurf

#include "render/triangle_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Whether triangle abc contains the point and lies in front of it there by
// more than their rounding; a triangle with the point's segment as its edge
// never does.
inline __attribute__((always_inline)) bool TriangleCovers(const MappedVertex& a,
                                                          const MappedVertex& b,
                                                          const MappedVertex& c,
                                                          const LinePoint& point) {
  const double x = point.At.X;
  const double y = point.At.Y;
  // Twice the signed areas of the point with each edge.
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
  const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  if (area == 0.0 || !std::isfinite(area)) return false;
  // Inside: each of them has the sign of the area, or is 0 (a NaN is not).
  const bool positive = area > 0;
  auto outside = [positive](double w) { return positive ? !(w >= 0) : !(w <= 0); };
  const double wa = (bx - x) * (cy - y) - (cx - x) * (by - y);
  if (outside(wa)) return false;
  const double wb = (cx - x) * (ay - y) - (ax - x) * (cy - y);
  if (outside(wb)) return false;
  const double wc = (ax - x) * (by - y) - (bx - x) * (ay - y);
  if (outside(wc)) return false;
  const int shared = (Same(a, point.From) || Same(a, point.To) ? 1 : 0) +
                     (Same(b, point.From) || Same(b, point.To) ? 1 : 0) +
                     (Same(c, point.From) || Same(c, point.To) ? 1 : 0);
  if (shared >= 2) return false;  // the segment is its edge
  const double depth = (wa * a.depth + wb * b.depth + wc * c.depth) / area;
  const double bz = b.depth - a.depth;
  const double cz = c.depth - a.depth;
  const double slope = (std::fabs((bz * (cy - ay) - cz * (by - ay)) / area) +
                        std::fabs(((bx - ax) * cz - (cx - ax) * bz) / area));
  const double size = 1 + std::fabs(x) + std::fabs(y);
  return depth > point.Depth + kDepthRounding + kPlaceRounding * size * slope;
}

}  // namespace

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
      x0 = std::max(x0, left_);
      y0 = std::max(y0, top_);
      x1 = std::min(x1, right);
      y1 = std::min(y1, bottom);
      if (!(x0 <= x1 && y0 <= y1)) continue;  // outside, or no point
      blocks_.push_back(
          Block{static_cast<float>(x0 - kBoxMargin), static_cast<float>(y0 - kBoxMargin),
                static_cast<float>(x1 + kBoxMargin), static_cast<float>(y1 + kBoxMargin),
                std::nextafter(static_cast<float>(z1), std::numeric_limits<float>::infinity()),
                static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(n),
                static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns)});
    }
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
  for (const GridSpan& grid : kept) AddBlocks(grid, block_rows, block_columns, right, bottom);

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

  const auto bins = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  offsets_.assign(bins + 1, 0);
  auto for_each_bin = [&](const Block& box, auto visit) {
    const auto c0 = static_cast<std::int32_t>(std::max(0.0, (box.left - left_) * per_bin_));
    const auto c1 =
        std::min(static_cast<std::int32_t>((box.right - left_) * per_bin_), columns_ - 1);
    const auto r0 = static_cast<std::int32_t>(std::max(0.0, (box.top - top_) * per_bin_));
    const auto r1 = std::min(static_cast<std::int32_t>((box.bottom - top_) * per_bin_), rows_ - 1);
    for (std::int32_t r = r0; r <= r1; ++r) {
      const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
      for (std::int32_t c = c0; c <= c1; ++c) visit(row + static_cast<std::size_t>(c));
    }
  };
  std::size_t total = 0;
  for (const Block& block : blocks_) {
    for_each_bin(block, [&](std::size_t bin) {
      ++offsets_[bin + 1];
      ++total;
    });
  }
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    Clear();
    return;
  }
  for (std::size_t b = 0; b < bins; ++b) offsets_[b + 1] += offsets_[b];
  entries_.resize(total);
  std::vector<std::uint32_t> next(offsets_.begin(), offsets_.end() - 1);
  for (const Block& block : blocks_) {
    const auto index = static_cast<std::uint32_t>(&block - blocks_.data());
    for_each_bin(block, [&](std::size_t bin) { entries_[next[bin]++] = index; });
  }
}

bool TriangleIndex::BlockCovers(const Block& block, const LinePoint& point) const {
  const double x = point.At.X;
  const double y = point.At.Y;
  // A block of one cell: its box, already passed, is the cell's.
  const bool single = block.rows == 1 && block.columns == 1;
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
      if (!single && (x < std::min({v00.x, v01.x, v10.x, v11.x}) - kBoxMargin ||
                      x > std::max({v00.x, v01.x, v10.x, v11.x}) + kBoxMargin ||
                      y < std::min({v00.y, v01.y, v10.y, v11.y}) - kBoxMargin ||
                      y > std::max({v00.y, v01.y, v10.y, v11.y}) + kBoxMargin)) {
        continue;
      }
      if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
      if (TriangleCovers(v00, v01, v11, point) || TriangleCovers(v00, v11, v10, point)) {
        return true;
      }
    }
  }
  return false;
}

bool TriangleIndex::Covers(const LinePoint& point) const {
  if (offsets_.empty()) return false;
  const double qx = point.At.X;
  const double qy = point.At.Y;
  const double column = std::floor((qx - left_) * per_bin_);
  const double row = std::floor((qy - top_) * per_bin_);
  if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) return false;
  const std::size_t bin = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(column);
  const auto fx = static_cast<float>(qx);
  const auto fy = static_cast<float>(qy);
  for (std::uint32_t e = offsets_[bin]; e < offsets_[bin + 1]; ++e) {
    const Block& block = blocks_[entries_[e]];
    if (fx < block.left || fx > block.right || fy < block.top || fy > block.bottom) continue;
    if (!(block.nearest > point.Depth)) continue;  // no point in front of the point
    if (BlockCovers(block, point)) return true;
  }
  return false;
}

}  // namespace parsurf

#include "render/triangle_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parsurf {

namespace {

// The smallest bin side: below it the bins would outnumber the triangles.
constexpr double kSmallestBin = 4.0;
// Depth differences below this (on the buffer's scale of -1 .. 1) are
// rounding, and so is a point's distance from an edge below this share of
// its coordinates' size (times the triangle's slope).
constexpr double kDepthRounding = 1.0 / 1073741824.0;  // 2^-30
// Boxes are kept as floats, widened by this many pixels.
constexpr double kBoxMargin = 1.0 / 64;
constexpr double kPlaceRounding = 1.0 / 1099511627776.0;  // 2^-40

struct Box {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

bool Same(const MappedVertex& a, const MappedVertex& b) {
  return a.x == b.x && a.y == b.y && a.depth == b.depth;
}

// Calls visit(a, b, c, id) for each triangle of the grids that can cover
// something: its corners valid and its area finite and not zero.
template <typename Visit>
void ForEachTriangle(std::span<const MappedVertex> vertices, std::span<const GridSpan> grids,
                     Visit visit) {
  for (const GridSpan& grid : grids) {
    for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
      for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
        const std::size_t g = grid.First + i * grid.Columns + j;
        const MappedVertex& v00 = vertices[g];
        const MappedVertex& v01 = vertices[g + 1];
        const MappedVertex& v10 = vertices[g + grid.Columns];
        const MappedVertex& v11 = vertices[g + grid.Columns + 1];
        if (!v00.valid || !v01.valid || !v10.valid || !v11.valid) continue;
        visit(v00, v01, v11, static_cast<std::uint32_t>(2 * g));
        visit(v00, v11, v10, static_cast<std::uint32_t>(2 * g + 1));
      }
    }
  }
}

bool HasArea(const MappedVertex& a, const MappedVertex& b, const MappedVertex& c) {
  const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  return area != 0.0 && std::isfinite(area);
}

}  // namespace

void TriangleIndex::Clear() {
  vertices_ = {};
  grids_.clear();
  offsets_.clear();
  entries_.clear();
  boxes_.clear();
  columns_ = 0;
  rows_ = 0;
}

void TriangleIndex::Build(std::span<const MappedVertex> vertices, std::span<const GridSpan> grids,
                          std::int32_t width, std::int32_t height) {
  Clear();
  // Ids are twice a vertex's index, plus one.
  if (vertices.size() >= (std::size_t{1} << 31) || width <= 0 || height <= 0) return;
  for (const GridSpan& grid : grids) {
    if (grid.Rows == 0 || grid.Columns == 0 || grid.First > vertices.size() ||
        (vertices.size() - grid.First) / grid.Columns < grid.Rows) {
      continue;
    }
    grids_.push_back(grid);
  }
  vertices_ = vertices;
  left_ = -1.0;
  top_ = -1.0;
  const double right = width;
  const double bottom = height;
  auto clipped = [&](const MappedVertex& a, const MappedVertex& b, const MappedVertex& c,
                     Box& box) {
    box.left = std::max(left_, std::min({a.x, b.x, c.x}));
    box.right = std::min(right, std::max({a.x, b.x, c.x}));
    box.top = std::max(top_, std::min({a.y, b.y, c.y}));
    box.bottom = std::min(bottom, std::max({a.y, b.y, c.y}));
    return box.left <= box.right && box.top <= box.bottom && HasArea(a, b, c);
  };

  // The triangles' boxes, and the bins' side from their mean: about a quarter of the
  // mean box's side, so a triangle meets a few bins.
  boxes_.clear();
  double area = 0.0;
  ForEachTriangle(
      vertices_, grids_,
      [&](const MappedVertex& a, const MappedVertex& b, const MappedVertex& c, std::uint32_t id) {
        Box box;
        if (!clipped(a, b, c, box)) return;
        area += (box.right - box.left) * (box.bottom - box.top);
        // Widened by more than a float's rounding within the picture.
        // Widened by more than a float's rounding within the picture; the
        // nearest corner's depth rounded up.
        const double nearest = std::max({a.depth, b.depth, c.depth});
        boxes_.push_back(Boxed{
            static_cast<float>(box.left - kBoxMargin), static_cast<float>(box.top - kBoxMargin),
            static_cast<float>(box.right + kBoxMargin), static_cast<float>(box.bottom + kBoxMargin),
            std::nextafter(static_cast<float>(nearest), std::numeric_limits<float>::infinity()),
            id});
      });
  bin_ = kSmallestBin;
  const double extent = std::max(right, bottom) + 2.0;
  const double mean = boxes_.empty() ? 0.0 : area / static_cast<double>(boxes_.size());
  while (16 * bin_ * bin_ < mean && bin_ < extent) bin_ *= 2;
  columns_ = static_cast<std::int32_t>(std::floor((right - left_) / bin_)) + 1;
  rows_ = static_cast<std::int32_t>(std::floor((bottom - top_) / bin_)) + 1;

  const auto bins = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  offsets_.assign(bins + 1, 0);
  auto for_each_bin = [&](const Boxed& box, auto visit) {
    const auto c0 = static_cast<std::int32_t>(std::max(0.0, (box.left - left_) / bin_));
    const auto c1 = std::min(static_cast<std::int32_t>((box.right - left_) / bin_), columns_ - 1);
    const auto r0 = static_cast<std::int32_t>(std::max(0.0, (box.top - top_) / bin_));
    const auto r1 = std::min(static_cast<std::int32_t>((box.bottom - top_) / bin_), rows_ - 1);
    for (std::int32_t r = r0; r <= r1; ++r) {
      const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
      for (std::int32_t c = c0; c <= c1; ++c) visit(row + static_cast<std::size_t>(c));
    }
  };
  std::size_t total = 0;
  for (const Boxed& box : boxes_) {
    for_each_bin(box, [&](std::size_t bin) {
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
  for (const Boxed& box : boxes_) {
    const auto index = static_cast<std::uint32_t>(&box - boxes_.data());
    for_each_bin(box, [&](std::size_t bin) { entries_[next[bin]++] = index; });
  }
}

bool TriangleIndex::Corners(std::uint32_t id, const MappedVertex*& a, const MappedVertex*& b,
                            const MappedVertex*& c) const {
  const std::size_t g = id / 2;
  for (const GridSpan& grid : grids_) {
    if (g < grid.First || g - grid.First >= grid.Rows * grid.Columns) continue;
    const std::size_t n = grid.Columns;
    a = &vertices_[g];
    b = (id % 2 == 0) ? &vertices_[g + 1] : &vertices_[g + n + 1];
    c = (id % 2 == 0) ? &vertices_[g + n + 1] : &vertices_[g + n];
    return true;
  }
  return false;
}

bool TriangleIndex::Covers(const LinePoint& point) const {
  if (offsets_.empty()) return false;
  const double qx = point.At.X;
  const double qy = point.At.Y;
  const double column = std::floor((qx - left_) / bin_);
  const double row = std::floor((qy - top_) / bin_);
  if (!(column >= 0 && column < columns_ && row >= 0 && row < rows_)) return false;
  const std::size_t bin = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(column);
  const double x = qx;
  const double y = qy;
  const double size = 1 + std::fabs(x) + std::fabs(y);
  const auto fx = static_cast<float>(qx);
  const auto fy = static_cast<float>(qy);
  for (std::uint32_t e = offsets_[bin]; e < offsets_[bin + 1]; ++e) {
    const Boxed& box = boxes_[entries_[e]];
    if (fx < box.left || fx > box.right || fy < box.top || fy > box.bottom) continue;
    if (!(box.nearest > point.Depth)) continue;  // no corner in front of the point
    const MappedVertex* a = nullptr;
    const MappedVertex* b = nullptr;
    const MappedVertex* c = nullptr;
    if (!Corners(box.id, a, b, c)) continue;
    const int shared = (Same(*a, point.From) || Same(*a, point.To) ? 1 : 0) +
                       (Same(*b, point.From) || Same(*b, point.To) ? 1 : 0) +
                       (Same(*c, point.From) || Same(*c, point.To) ? 1 : 0);
    if (shared >= 2) continue;  // the segment is its edge
    // Twice the signed areas of q with each edge.
    const double ax = a->x, ay = a->y, bx = b->x, by = b->y, cx = c->x, cy = c->y;
    const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    const double wa = (bx - x) * (cy - y) - (cx - x) * (by - y);
    const double wb = (cx - x) * (ay - y) - (ax - x) * (cy - y);
    const double wc = (ax - x) * (by - y) - (bx - x) * (ay - y);
    const bool inside =
        area > 0 ? (wa >= 0 && wb >= 0 && wc >= 0) : (wa <= 0 && wb <= 0 && wc <= 0);
    if (!inside) continue;
    const double depth = (wa * a->depth + wb * b->depth + wc * c->depth) / area;
    const double bz = b->depth - a->depth;
    const double cz = c->depth - a->depth;
    const double slope = (std::fabs((bz * (cy - ay) - cz * (by - ay)) / area) +
                          std::fabs(((bx - ax) * cz - (cx - ax) * bz) / area));
    if (depth > point.Depth + kDepthRounding + kPlaceRounding * size * slope) return true;
  }
  return false;
}

}  // namespace parsurf

// The index's answer against every cell tested on its own: the blocks, the
// bins, the nearest-first order that stops a scan early and the hint must
// never change whether a point is hidden.
#include "render/triangle_index.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

// A small linear congruential generator: the same cases on every run.
class Numbers {
 public:
  double Next(double low, double high) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;  // 2^53
    return low + unit * (high - low);
  }

 private:
  std::uint64_t state_ = 12345;
};

constexpr std::int32_t kWidth = 64;
constexpr std::int32_t kHeight = 48;

// A folded, wavy sheet of rows x columns points over the picture and a
// little past it, with a few points left out.
std::vector<MappedVertex> FoldedSheet(std::size_t rows, std::size_t columns) {
  std::vector<MappedVertex> vertices;
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      const double u = static_cast<double>(j) / static_cast<double>(columns - 1);
      const double v = static_cast<double>(i) / static_cast<double>(rows - 1);
      MappedVertex p;
      // The sheet runs right, folds back left over itself, and waves.
      p.x = -4 + (kWidth + 8) * std::sin(3.0 * u) / std::sin(3.0 * 0.5236);
      p.y = -3 + (kHeight + 6) * v + 5 * std::sin(7 * u + 2 * v);
      p.depth = 0.9 * std::cos(3.0 * u) * std::cos(2.0 * v);
      p.valid = (i * columns + j) % 97 != 13;
      vertices.push_back(p);
    }
  }
  return vertices;
}

// Whether any cell, indexed alone, hides the point.
bool AnyCellCovers(const std::vector<MappedVertex>& vertices, std::size_t rows, std::size_t columns,
                   const LinePoint& point) {
  for (std::size_t i = 0; i + 1 < rows; ++i) {
    for (std::size_t j = 0; j + 1 < columns; ++j) {
      const std::size_t g = i * columns + j;
      const std::vector<MappedVertex> cell = {vertices[g], vertices[g + 1], vertices[g + columns],
                                              vertices[g + columns + 1]};
      const GridSpan span{0, 2, 2};
      TriangleIndex alone;
      alone.Build(cell, std::span<const GridSpan>(&span, 1), kWidth, kHeight);
      if (alone.Covers(point)) return true;
    }
  }
  return false;
}

TEST(HiddenTriangleIndexTest, AnswersAsEveryCellTestedAlone) {
  // Cells of many pixels (single-cell blocks) and of less than one (blocks
  // of many cells).
  const struct {
    std::size_t rows;
    std::size_t columns;
  } meshes[] = {{9, 12}, {70, 90}};
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.columns);
    const std::vector<MappedVertex> vertices = FoldedSheet(mesh.rows, mesh.columns);
    const GridSpan span{0, mesh.rows, mesh.columns};
    TriangleIndex index;
    index.Build(vertices, std::span<const GridSpan>(&span, 1), kWidth, kHeight);
    Numbers numbers;
    CoverHint hint;
    int hidden = 0;
    int seen = 0;
    for (int n = 0; n < 400; ++n) {
      LinePoint point;
      if (n % 4 == 3) {
        // A point on a mesh edge, with the edge as its segment: never hidden
        // by the cells the edge belongs to.
        const auto g = static_cast<std::size_t>(
            numbers.Next(0, static_cast<double>(vertices.size() - mesh.columns - 1)));
        point.From = vertices[g];
        point.To = vertices[g + 1];
        const double t = numbers.Next(0, 1);
        point.At = UnroundedPixel{point.From.x + t * (point.To.x - point.From.x),
                                  point.From.y + t * (point.To.y - point.From.y)};
        point.Depth = point.From.depth + t * (point.To.depth - point.From.depth);
      } else {
        point.At = UnroundedPixel{numbers.Next(0, kWidth), numbers.Next(0, kHeight)};
        point.Depth = numbers.Next(-1, 1);
        point.From = MappedVertex{point.At.X - 1, point.At.Y, point.Depth, true};
        point.To = MappedVertex{point.At.X + 1, point.At.Y, point.Depth, true};
      }
      const bool expected = AnyCellCovers(vertices, mesh.rows, mesh.columns, point);
      EXPECT_EQ(index.Covers(point), expected) << n;
      // The hint, carried from test to test, never changes an answer.
      EXPECT_EQ(index.Covers(point, &hint), expected) << n;
      (expected ? hidden : seen) += 1;
    }
    // Both answers are well represented.
    EXPECT_GT(hidden, 60);
    EXPECT_GT(seen, 60);
  }
}

// A point of the segment from `from` to `to`, at t along it.
LinePoint PointOf(const MappedVertex& from, const MappedVertex& to, double t) {
  LinePoint point;
  point.At = UnroundedPixel{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
  point.Depth = from.depth + t * (to.depth - from.depth);
  point.From = from;
  point.To = to;
  return point;
}

TEST(HiddenTriangleIndexTest, ClearsASegmentOnlyWhereNoPointOfItIsHidden) {
  // Mesh edges of the folded sheet (along the rows and the columns, seen or
  // behind a fold) and segments off the mesh at random depths: a segment
  // NoneCovers clears has no hidden point among many along it, and one with
  // a hidden point is never cleared.
  const struct {
    std::size_t rows;
    std::size_t columns;
  } meshes[] = {{9, 12}, {70, 90}};
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.columns);
    const std::vector<MappedVertex> vertices = FoldedSheet(mesh.rows, mesh.columns);
    const GridSpan span{0, mesh.rows, mesh.columns};
    TriangleIndex index;
    index.Build(vertices, std::span<const GridSpan>(&span, 1), kWidth, kHeight);
    Numbers numbers;
    int cleared = 0;
    int hidden = 0;
    int tested = 0;
    for (int n = 0; n < 600; ++n) {
      MappedVertex from;
      MappedVertex to;
      if (n % 3 != 2) {
        const auto g = static_cast<std::size_t>(
            numbers.Next(0, static_cast<double>(vertices.size() - mesh.columns - 1)));
        from = vertices[g];
        to = vertices[n % 3 == 0 ? g + 1 : g + mesh.columns];
        if (!from.valid || !to.valid) continue;
        // Inside the indexed area only.
        if (std::min(from.x, to.x) < -1 || std::max(from.x, to.x) > kWidth ||
            std::min(from.y, to.y) < -1 || std::max(from.y, to.y) > kHeight) {
          continue;
        }
      } else {
        from = MappedVertex{numbers.Next(0, kWidth), numbers.Next(0, kHeight), numbers.Next(-1, 1),
                            true};
        to = MappedVertex{std::clamp(from.x + numbers.Next(-6, 6), 0.0, double{kWidth}),
                          std::clamp(from.y + numbers.Next(-6, 6), 0.0, double{kHeight}),
                          numbers.Next(-1, 1), true};
      }
      ++tested;
      bool any_hidden = false;
      for (int k = 0; k <= 256 && !any_hidden; ++k) {
        any_hidden = index.Covers(PointOf(from, to, k / 256.0));
      }
      const bool clear = index.NoneCovers(from, to);
      EXPECT_FALSE(clear && any_hidden) << n;
      cleared += clear ? 1 : 0;
      hidden += any_hidden ? 1 : 0;
    }
    // Both kinds are well represented: most segments with no hidden point
    // are cleared.
    EXPECT_GT(hidden, tested / 5);
    EXPECT_GT(cleared, (tested - hidden) * 3 / 4) << tested << " " << hidden;
  }
  // An empty index clears nothing: it is no certainty.
  TriangleIndex empty;
  EXPECT_FALSE(empty.NoneCovers(MappedVertex{1, 1, 0, true}, MappedVertex{2, 2, 0, true}));
}

}  // namespace
}  // namespace parsurf

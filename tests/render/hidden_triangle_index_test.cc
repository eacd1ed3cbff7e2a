// The index's answer against every cell tested on its own: the blocks, the
// bins, the nearest-first order that stops a scan early and the hint must
// never change whether a point is hidden.
#include "render/triangle_index.h"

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

}  // namespace
}  // namespace parsurf

/*
 * Scans each pair of neighbouring rows once from left to right, skipping columns with a gap in
 * either row and copying each long enough run of the others into a strip.
 */
#include "plot/defined_cells.h"

#include <cstddef>

namespace parsurf {

std::vector<PointGrid> DefinedCellsOf(const PointGrid& grid) {
  std::vector<PointGrid> strips;
  const std::size_t columns = grid.Columns;
  if (!grid.Complete() || grid.Rows < 2 || columns < 2) return strips;
  if (!grid.Gaps.empty() && grid.Gaps.size() != grid.Points.size()) return strips;

  auto defined = [&grid, columns](std::size_t row, std::size_t column) {
    return !grid.IsGap(row * columns + column) && !grid.IsGap((row + 1) * columns + column);
  };
  for (std::size_t row = 0; row + 1 < grid.Rows; ++row) {
    std::size_t column = 0;
    while (column < columns) {
      while (column < columns && !defined(row, column)) ++column;
      const std::size_t first = column;
      while (column < columns && defined(row, column)) ++column;
      // One defined column alone bounds no cell: of four columns with 0, 1 and 3 defined, only 0
      // and 1 form a strip.
      if (column - first < 2) continue;
      PointGrid& strip = strips.emplace_back();
      strip.Rows = 2;
      strip.Columns = column - first;
      for (std::size_t r = row; r < row + 2; ++r) {
        for (std::size_t c = first; c < column; ++c) strip.Points.push_back(grid.At(r, c));
      }
    }
  }
  return strips;
}

}  // namespace parsurf

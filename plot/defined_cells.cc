#include "plot/defined_cells.h"

#include <cstddef>

namespace parsurf {
namespace {

// A run of columns [first, end) of the rows `row` and row + 1.
struct Strip {
  std::size_t row;
  std::size_t first;
  std::size_t end;
};

}  // namespace

DefinedCells DefinedCellsOf(const SurfaceGrid& grid) {
  DefinedCells cells;
  const std::size_t columns = grid.columns;
  if (grid.rows < 2 || columns < 2 || grid.points.size() != grid.rows * columns) return cells;
  const bool gapsMatch = grid.gaps.empty() || grid.gaps.size() == grid.points.size();
  if (!gapsMatch) return cells;

  auto defined = [&grid, columns](std::size_t row, std::size_t column) {
    return !grid.IsGap(row * columns + column) && !grid.IsGap((row + 1) * columns + column);
  };
  std::vector<Strip> strips;
  for (std::size_t row = 0; row + 1 < grid.rows; ++row) {
    std::size_t column = 0;
    while (column < columns) {
      while (column < columns && !defined(row, column)) ++column;
      const std::size_t first = column;
      while (column < columns && defined(row, column)) ++column;
      if (column - first >= 2) strips.push_back({row, first, column});
    }
  }

  // The points first, then the grids over them, so that no span outlives a
  // reallocation.
  for (const Strip& strip : strips) {
    for (std::size_t row = strip.row; row < strip.row + 2; ++row) {
      const auto begin = grid.points.begin() + static_cast<std::ptrdiff_t>(row * columns);
      cells.points_.insert(cells.points_.end(), begin + static_cast<std::ptrdiff_t>(strip.first),
                           begin + static_cast<std::ptrdiff_t>(strip.end));
    }
  }
  std::size_t offset = 0;
  for (const Strip& strip : strips) {
    const std::size_t width = strip.end - strip.first;
    cells.grids_.push_back(
        PointGrid{std::span<const Point3D>(cells.points_).subspan(offset, 2 * width), 2, width});
    offset += 2 * width;
  }
  return cells;
}

}  // namespace parsurf

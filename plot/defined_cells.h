// DefinedCells: the cells of a surface grid whose four corners were all
// evaluated, for hiding lines behind a surface with holes.
//
// DefinedCellsOf takes a grid with gaps (SurfaceGrid::gaps) and gathers, for
// each pair of neighbouring rows, every maximal run of columns whose points
// in both rows are defined, as a PointGrid of two rows over its own copy of
// those points. A cell with a corner left out belongs to no strip. A grid
// without gaps gives the same cells in strips; a grid of one row or column,
// or one whose gaps do not match its points, gives none. Never throws but
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "plot/surface_grid.h"
#include "render/depth_buffer.h"
#include "render/point3d.h"

namespace parsurf {

class DefinedCells {
 public:
  DefinedCells() = default;
  // Moving keeps the points where they are; a copy would leave its grids
  // over the original's points.
  DefinedCells(DefinedCells&&) = default;
  DefinedCells& operator=(DefinedCells&&) = default;
  DefinedCells(const DefinedCells&) = delete;
  DefinedCells& operator=(const DefinedCells&) = delete;

  // The strips, each over the points this object holds: valid while it lives.
  std::span<const PointGrid> Grids() const { return grids_; }

 private:
  friend DefinedCells DefinedCellsOf(const SurfaceGrid& grid);

  std::vector<Point3D> points_;
  std::vector<PointGrid> grids_;
};

DefinedCells DefinedCellsOf(const SurfaceGrid& grid);

}  // namespace parsurf

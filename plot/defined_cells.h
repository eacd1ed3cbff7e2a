// DefinedCellsOf: the cells of a surface grid whose four corners were all
// evaluated, for hiding lines behind a surface with holes.
//
// Takes a grid with gaps (PointGrid::Gaps) and gathers, for each pair of
// neighbouring rows, every maximal run of columns whose points in both rows
// are defined, as a grid of two rows with its own copy of those points. A
// cell with a corner left out belongs to no strip. A grid that is not
// complete, has one row or column, or whose gaps do not match its points
// gives none. Never throws but std::bad_alloc.
#pragma once

#include <vector>

#include "render/point_grid.h"

namespace parsurf {

std::vector<PointGrid> DefinedCellsOf(const PointGrid& grid);

}  // namespace parsurf

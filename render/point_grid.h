// PointGrid: the points of a surface on its parameter grid, the one grid type
// that the run, the depth buffer, the fit and the mesh writer share.
//
// Rows x Columns points, row after row: row i holds the points of the i-th
// value of r (a run's i-th curve of constant r), column j those of the j-th
// value of s, and point (i, j) is Points[i * Columns + j]. Plain data: it
// checks nothing when built. Complete() tells whether the points fill the
// grid exactly; whoever reads a grid by rows and columns asks it first, and
// leaves out or refuses a grid that is not complete.
#pragma once

#include <cstddef>
#include <vector>

#include "render/point3d.h"

namespace parsurf {

struct PointGrid {
  std::size_t Rows = 0;
  std::size_t Columns = 0;
  std::vector<Point3D> Points;

  // At least one point, and exactly Rows x Columns of them (without
  // forming a product that could overflow).
  bool Complete() const {
    return Rows > 0 && Columns > 0 && Points.size() % Columns == 0 &&
           Points.size() / Columns == Rows;
  }
  // Point (i, j); the grid must be complete and i, j within it.
  const Point3D& At(std::size_t i, std::size_t j) const { return Points[i * Columns + j]; }
};

}  // namespace parsurf

// Mesh files: the evaluated grid of a surface (render/point_grid.h) as a
// Wavefront OBJ mesh.
//
// EncodeObj writes one vertex ("v x y z", 17 significant digits) per grid
// point, row after row (row = value of r, column = value of s), then one
// quad face per grid cell ("f a b c d", 1-based, the corners (i, j),
// (i+1, j), (i+1, j+1), (i, j+1)), in the same r-then-s order. Points marked
// in the grid's Gaps (left out by a run with gaps) get no vertex, the others
// are numbered on without them, and a cell with such a corner gets no face.
// A grid of one
// row or one column has vertices and no faces. A grid that is not complete,
// or with a point that is not finite, is refused: CheckMesh gives the
// reason, EncodeObj an empty text. A set `stop` ends EncodeObj early with
// an empty text. Never throws (except std::bad_alloc).
#pragma once

#include <string>

#include "expr/stop_request.h"
#include "plot/failure.h"
#include "render/point_grid.h"

namespace parsurf {

// Ok(), or why the grid cannot be written as the file at `path`.
Status CheckMesh(const PointGrid& grid, const std::string& path);

std::string EncodeObj(const PointGrid& grid, const StopRequest* stop = nullptr);

}  // namespace parsurf

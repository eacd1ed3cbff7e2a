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
// an empty text.
//
// EncodeObjObjects writes several grids as one file, one object each: a
// line "o NAME" (the name made one safe line: DrawnText, io/drawn_text.h,
// without spaces at its ends), then the grid's vertices and faces as
// above, the vertices numbered on across the file. No objects, or one grid
// EncodeObj would refuse, give an empty text. Never throws (except
// std::bad_alloc).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "expr/stop_request.h"
#include "plot/failure.h"
#include "render/point_grid.h"

namespace parsurf {

// Ok(), or why the grid cannot be written as the file at `path`.
Status CheckMesh(const PointGrid& grid, const std::string& path);

std::string EncodeObj(const PointGrid& grid, const StopRequest* stop = nullptr);

struct MeshObject {
  std::string name;  // the object's, as the scene labels its surface
  const PointGrid* grid = nullptr;
};

std::string EncodeObjObjects(std::span<const MeshObject> objects,
                             const StopRequest* stop = nullptr);

// A name as an "o" line holds it: one line without control characters.
std::string ObjectName(std::string_view name);

}  // namespace parsurf

// Mesh files: the evaluated grid of a surface as a Wavefront OBJ mesh.
//
// EncodeObj writes one vertex ("v x y z", 17 significant digits) per grid
// point, row after row (row = value of r, column = value of s), then one
// quad face per grid cell ("f a b c d", 1-based, the corners (i, j),
// (i+1, j), (i+1, j+1), (i, j+1)), in the same r-then-s order. Points marked
// in `gaps` (left out by a run with gaps) get no vertex, the others are
// numbered on without them, and a cell with such a corner gets no face. A
// grid of one
// row or one column has vertices and no faces. WriteObjFile writes it whole
// or not at all (io/whole_file.h) and returns an empty string on success,
// else the reason; a grid whose point count does not match rows x columns,
// or with a point that is not finite, is refused with a reason. Never
// throws (except std::bad_alloc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/point3d.h"

namespace parsurf {

struct MeshGrid {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::span<const Point3D> points;     // point (i, j) at i * columns + j
  std::span<const std::uint8_t> gaps;  // 1 where a point was left out; may be empty
};

// The reason a grid cannot be written, or empty.
std::string MeshRefusal(const MeshGrid& grid);

std::string EncodeObj(const MeshGrid& grid);

[[nodiscard]] std::string WriteObjFile(const MeshGrid& grid, const std::string& path);

}  // namespace parsurf

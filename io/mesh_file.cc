/*
 * Turns an evaluated grid into OBJ text and writes it to a file. MeshRefusal guards both steps:
 * EncodeObj answers a refused grid with an empty string, WriteObjFile with the reason.
 */
#include "io/mesh_file.h"

#include <cmath>
#include <cstdio>

#include "io/whole_file.h"

namespace parsurf {

std::string MeshRefusal(const PointGrid& grid) {
  if (grid.Rows == 0 || grid.Columns == 0) return "the mesh is empty";
  if (!grid.Complete()) return "the mesh is incomplete";
  for (const Point3D& point : grid.Points) {
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) {
      return "a point of the mesh is not finite";
    }
  }
  return {};
}

std::string EncodeObj(const PointGrid& grid) {
  if (!MeshRefusal(grid).empty()) return {};
  std::string out = "# parsurf: a parametric surface, " + std::to_string(grid.Rows) + " x " +
                    std::to_string(grid.Columns) + " points (r by s)\n";
  // %.17g gives at most 24 characters, so a line needs at most 77 and is never cut short.
  char line[128];
  for (const Point3D& point : grid.Points) {
    const int length =
        std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", point.X, point.Y, point.Z);
    out.append(line, static_cast<std::size_t>(length));
  }
  for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
    for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
      // With 4 columns, cell i = 1, j = 2 gives a = 7 and b = 11, so the face is 7 11 12 8. The
      // corners go round the cell; another order could cross its edges.
      const std::size_t a = i * grid.Columns + j + 1;  // OBJ counts from 1
      const std::size_t b = a + grid.Columns;
      out += "f " + std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(b + 1) +
             ' ' + std::to_string(a + 1) + '\n';
    }
  }
  return out;
}

std::string WriteObjFile(const PointGrid& grid, const std::string& path) {
  if (const std::string refusal = MeshRefusal(grid); !refusal.empty()) return refusal;
  return WriteWholeFile(path, EncodeObj(grid));
}

}  // namespace parsurf

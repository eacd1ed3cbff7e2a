/*
 * Turns grids of points into OBJ text and refuses a grid that is empty, incomplete or holds a
 * coordinate that is not finite. Both encoders run CheckMesh before they append, so AppendGrid can
 * index the points without further tests. One running vertex count, passed by reference, carries
 * the numbering from grid to grid, because OBJ numbers vertices across the whole file. An empty
 * text stands for a refusal and for a stop alike; a caller that must tell them apart asks
 * CheckMesh or the stop request itself.
 */
#include "io/mesh_file.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdio>
#include <vector>

#include "io/drawn_text.h"

namespace parsurf {
namespace {

// The vertices written between two looks at the stop.
constexpr std::size_t kPointsPerLook = 4096;

}  // namespace

Status CheckMesh(const PointGrid& grid, const std::string& path) {
  // The tests run from cheap to costly, and the first that fails gives the reason. The loop below
  // looks at each stored point, gaps included.
  if (grid.Rows == 0 || grid.Columns == 0) return FileFailure(path, "the mesh is empty");
  if (!grid.Complete()) return FileFailure(path, "the mesh is incomplete");
  for (const Point3D& point : grid.Points) {
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) {
      return FileFailure(path, "a point of the mesh is not finite");
    }
  }
  return Ok();
}

namespace {

// Appends the grid's vertices and faces, its vertices numbered on from
// `numbered` (the vertices written before it); false when stopped.
bool AppendGrid(const PointGrid& grid, std::size_t& numbered, std::string& out,
                const StopRequest* stop) {
  // Each point's vertex number, counted from 1 as OBJ does; 0 for a point
  // left out.
  std::vector<std::size_t> vertex(grid.Points.size(), 0);
  // Long enough for any three doubles: %.17g takes at most 24 characters, so a line needs at most
  // 78 bytes with its terminator.
  char line[128];
  for (std::size_t index = 0; index < grid.Points.size(); ++index) {
    if (index % kPointsPerLook == 0 && IsStopRequested(stop)) return false;
    if (grid.IsGap(index)) continue;
    const Point3D& point = grid.Points[index];
    const int length =
        std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", point.X, point.Y, point.Z);
    out.append(line, static_cast<std::size_t>(length));
    vertex[index] = ++numbered;
  }
  // Written as i + 1 < Rows so that nothing is subtracted from an unsigned count; a single row
  // gives no faces.
  for (std::size_t i = 0; i + 1 < grid.Rows; ++i) {
    if (IsStopRequested(stop)) return false;
    for (std::size_t j = 0; j + 1 < grid.Columns; ++j) {
      // In a complete grid of 2 rows and 3 columns the first cell has a = 0 and b = 3, which gives
      // "f 1 4 5 2".
      const std::size_t a = i * grid.Columns + j;
      const std::size_t b = a + grid.Columns;
      if (vertex[a] == 0 || vertex[b] == 0 || vertex[b + 1] == 0 || vertex[a + 1] == 0) continue;
      out += "f " + std::to_string(vertex[a]) + ' ' + std::to_string(vertex[b]) + ' ' +
             std::to_string(vertex[b + 1]) + ' ' + std::to_string(vertex[a + 1]) + '\n';
    }
  }
  return true;
}

std::string PointsLine(const PointGrid& grid) {
  return std::to_string(grid.Rows) + " x " + std::to_string(grid.Columns) + " points (r by s)";
}

}  // namespace

std::string EncodeObj(const PointGrid& grid, const StopRequest* stop) {
  // The path is left empty because only the verdict counts here; the failure's text is dropped.
  if (!CheckMesh(grid, {})) return {};
  std::string out = "# parsurf: a parametric surface, " + PointsLine(grid) + "\n";
  std::size_t numbered = 0;
  if (!AppendGrid(grid, numbered, out, stop)) return {};
  return out;
}

std::string ObjectName(std::string_view name) {
  const QByteArray safe = DrawnText(name).trimmed().toUtf8();
  return std::string(safe.constData(), static_cast<std::size_t>(safe.size()));
}

std::string EncodeObjObjects(std::span<const MeshObject> objects, const StopRequest* stop) {
  if (objects.empty()) return {};
  // All grids are checked before any text is built.
  for (const MeshObject& object : objects) {
    if (object.grid == nullptr || !CheckMesh(*object.grid, {})) return {};
  }
  std::string out = "# parsurf: " + std::to_string(objects.size()) + " parametric surfaces\n";
  std::size_t numbered = 0;
  for (const MeshObject& object : objects) {
    out += "o " + ObjectName(object.name) + "\n# " + PointsLine(*object.grid) + "\n";
    if (!AppendGrid(*object.grid, numbered, out, stop)) return {};
  }
  return out;
}

}  // namespace parsurf

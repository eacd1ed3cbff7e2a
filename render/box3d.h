// Box3D: the bounding box of surface points in space, for axes drawn around
// a surface. Plain data.
//
// A new box is empty. Points that are not finite are left out, so the box
// always holds finite bounds once it holds any point.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/point3d.h"

namespace parsurf {

struct Box3D {
  Point3D min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
  Point3D max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()};

  bool Empty() const { return !(min.X <= max.X && min.Y <= max.Y && min.Z <= max.Z); }

  void Add(const Point3D& point) {
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) return;
    min = {std::min(min.X, point.X), std::min(min.Y, point.Y), std::min(min.Z, point.Z)};
    max = {std::max(max.X, point.X), std::max(max.Y, point.Y), std::max(max.Z, point.Z)};
  }

  void Add(const Box3D& other) {
    if (other.Empty()) return;
    Add(other.min);
    Add(other.max);
  }
};

}  // namespace parsurf

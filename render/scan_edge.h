// ScanEdge: an edge of a triangle for scanning its pixel rows in the depth
// fill.
//
// An edge is always taken from its endpoint with the smaller (y, x): two
// triangles that share an edge then find bit for bit the same crossing in
// every row. A crossing that is NaN (a slope that overflowed) is passed over
// by Cross as std::min and std::max pass it over. Nothing here throws.
#pragma once

#include <algorithm>

namespace parsurf {

struct ScanEdge {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double slope = 0.0;  // dx / dy, unused for a horizontal edge
  bool horizontal = true;

  ScanEdge() = default;
  // The edge from (ax, ay) to (bx, by), where (ax, ay) is the endpoint with
  // the smaller (y, x).
  ScanEdge(double ax, double ay, double bx, double by) : x0(ax), y0(ay), x1(bx) {
    if (by > ay) {
      slope = (bx - ax) / (by - ay);
      horizontal = false;
    }
  }

  // The crossing of row y by an edge that is not horizontal.
  double At(double y) const { return x0 + (y - y0) * slope; }

  // Widens [left, right] by the edge's crossing of row y, which lies within
  // the edge's rows; a horizontal edge adds both its ends.
  void Cross(double y, double& left, double& right) const {
    if (horizontal) {
      left = std::min(left, std::min(x0, x1));
      right = std::max(right, std::max(x0, x1));
      return;
    }
    const double x = At(y);
    left = std::min(left, x);
    right = std::max(right, x);
  }
};

}  // namespace parsurf

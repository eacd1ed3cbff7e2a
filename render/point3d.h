// Point3D: a point of the surface's space, three doubles. Plain data.
#pragma once

namespace parsurf {

struct Point3D {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

}  // namespace parsurf

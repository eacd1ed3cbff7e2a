#include "plot/grid_walk.h"

#include "numeric/extended.h"
#include "plot/view_state.h"

namespace parsurf {

GridWalk::GridWalk(double lower, double upper, double step)
    : upper_(upper), step_(step), equal_(lower == upper) {}

bool GridWalk::Next(double& value) {
  value = static_cast<double>(static_cast<Extended>(value) + step_);
  if (ended_ || equal_ || taken_ >= kCurvePointCapacity) {
    ended_ = true;
    return false;
  }
  const bool upwards = step_ > 0.0;
  if (upwards ? value <= upper_ : value >= upper_) {
    ++taken_;
    return true;
  }
  // Past the bound: by less than half a step, the bound itself is the last.
  const Extended past =
      upwards ? static_cast<Extended>(value) - upper_ : static_cast<Extended>(upper_) - value;
  const Extended half = upwards ? 0.5L * step_ : -0.5L * step_;
  ended_ = true;
  if (past < half) {
    value = upper_;
    ++taken_;
    return true;
  }
  return false;
}

}  // namespace parsurf

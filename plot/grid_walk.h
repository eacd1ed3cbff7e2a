// GridWalk: the values one parameter of a run takes, from its first bound
// towards its second.
//
// The walk starts at the first bound (the caller puts it in the value) and
// each Next adds the step, the sum formed in extended precision and rounded
// once to a double. It goes on while the sum has not passed the second bound
// (upwards for a positive step, downwards for a negative one). Where the sum
// passes the second bound by less than half a step (a rounding carried it
// over; the difference and half the step are formed in extended precision),
// the walk takes the second bound itself as its last value. Equal bounds take
// their one value once, and no walk ever takes more than kCurvePointCapacity
// values, whatever the step. Never throws.
#pragma once

#include <cstddef>

namespace parsurf {

class GridWalk {
 public:
  GridWalk(double lower, double upper, double step);

  // Steps `value` (the walk's last value) and says whether the walk takes
  // the new one. Once it says no, it always says no; `value` then holds the
  // last sum, past the second bound.
  bool Next(double& value);

 private:
  double upper_;
  double step_;
  bool equal_;
  bool ended_ = false;
  std::size_t taken_ = 1;
};

}  // namespace parsurf

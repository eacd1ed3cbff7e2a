// Tick values of a plot axis and their texts, for axes drawn around a
// surface. No drawing and no text measuring here: numbers only.
//
// NiceTicks gives round values (1, 2 or 5 times a power of ten apart) that
// lie within low .. high: the smallest such step that gives at most eight
// ticks, and among those steps the first that gives at least four; where no
// step gives four to eight, the smallest that gives at most eight (at least
// two). A range of no width (or one so narrow that its ends differ only in
// the last dozen digits, or one wider than a double holds) gives one tick, at
// its middle, with step 0. Ends that
// are not finite give no ticks. The ends may come in either order.
//
// TickText writes a tick value with as many decimals as its step needs and no
// more ("0.5", "-1", "1000"); very large or very small values in exponent
// form ("2e+12", "5e-09"). Never "-0".
#pragma once

#include <string>
#include <vector>

namespace parsurf {

inline constexpr int kMinTicks = 4;
inline constexpr int kMaxTicks = 8;

struct AxisTicks {
  double step = 0.0;           // 0 for a single tick
  std::vector<double> values;  // ascending
};

AxisTicks NiceTicks(double low, double high);

std::string TickText(double value, double step);

}  // namespace parsurf

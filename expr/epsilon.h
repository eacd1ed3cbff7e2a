// kEpsilon, the threshold of the evaluator's domain checks, and the one test
// made with it.
//
// The threshold is the extended value nearest to 10^-15,
// 9.99999999999999999994e-16. It lies just below the double 1e-15
// (1.0000000000000000777e-15), and no double lies between the two. So for a
// double v, v <= kEpsilon holds exactly when v < 1e-15, and |v| < kEpsilon
// exactly when |v| <= kEpsilon: a double is never equal to the threshold.
// Pure functions; nothing here throws.
#pragma once

#include <bit>
#include <cstdint>

#include "numeric/extended.h"

namespace parsurf {

inline constexpr Extended kEpsilon = 1e-15L;

namespace epsilon_detail {
// The double nearest to kEpsilon: the double 1e-15, just above it.
inline constexpr double kAbove = static_cast<double>(kEpsilon);
static_assert(kEpsilon < kAbove &&
              std::bit_cast<double>(std::bit_cast<std::uint64_t>(kAbove) - 1) < kEpsilon);
}  // namespace epsilon_detail

// v <= kEpsilon (and v < kEpsilon alike) for a double, in double arithmetic.
constexpr bool AtMostEpsilon(double v) {
  return v < epsilon_detail::kAbove;
}

}  // namespace parsurf

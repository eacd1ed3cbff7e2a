#include "numeric/round_int.h"

#include <cmath>

#include "numeric/fp_faults.h"

namespace parsurf {

std::int32_t RoundToInt32(Extended value) {
  // Written so that a NaN fails the range test too.
  if (!(value >= -2147483648.5L && value < 2147483647.5L)) ThrowInvalidOp();
  // The rounding mode is never changed, so rint rounds to nearest, ties to even.
  return static_cast<std::int32_t>(std::rint(value));
}

}  // namespace parsurf

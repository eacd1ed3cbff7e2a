// Rounding of a real to a 32-bit signed integer: nearest, ties to even.
//
// A value whose nearest integer lies outside -2147483648 .. 2147483647
// (v >= 2147483647.5 or v < -2147483648.5), or a NaN, raises EInvalidOp.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace parsurf {

std::int32_t RoundToInt32(Extended value);

}  // namespace parsurf

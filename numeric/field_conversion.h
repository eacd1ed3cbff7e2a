// Conversion of a numeric field of the control panel to its stored double.
//
// The text goes through the decimal conversion, after spaces around it are
// dropped and a decimal comma is read as the point; the value is then rounded
// to 40 significant bits, ties away from zero. A rounded magnitude below
// 2^-128 becomes +0; one that reaches 2^127 raises EOverflow, as does a value
// beyond the extended range. '6.28' gives 6.27999999999883584678173065185546875.
#pragma once

#include <optional>
#include <string_view>

#include "numeric/extended.h"

namespace parsurf {

// Rounds to the 40-bit, 8-bit-exponent real. Raises EOverflow as above (an
// infinity included) and EInvalidOp for a NaN.
double RoundTo40Bits(Extended value);

// std::nullopt when the text (empty included) is not a number.
std::optional<double> ConvertNumericField(std::string_view text);

}  // namespace parsurf

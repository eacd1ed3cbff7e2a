// Conversion of decimal text to an extended-precision number.
//
// Syntax: any number of leading spaces, an optional sign, then a body that is
// not empty: digits (maybe none), optionally "." and digits (maybe none),
// optionally "E" or "e", an optional sign and at least one digit; then the end
// of the text. Only "." is a decimal separator. A body of only a point or only
// an exponent part ("." or "e5") is a number with the value 0.
//
// Value: all digits of the integer and fraction parts read as one whole number
// in extended precision (value * 10 + digit, rounded at each step), then scaled
// by ten to the power (exponent - number of fraction digits) with a single
// rounding, then negated for "-".
//
// The scaling is correctly rounded (ties to even), subnormals included; a
// result below the extended range is 0 with its sign. Time is linear in the
// length of the text; huge exponents saturate instead of wrapping.
//
// ParseDecimal never throws and never reads outside the text. ConvertDecimal
// raises EOverflow when a valid number is too large for extended precision,
// also when its digits alone overflow while they are read.
#pragma once

#include <cstddef>
#include <string_view>

#include "numeric/extended.h"

namespace parsurf {

struct DecimalParse {
  // 0 when the whole text is a number; otherwise the 1-based position at
  // which the text stops fitting the syntax.
  std::size_t errorPosition = 0;
  bool negative = false;
  // The digits of the integer and fraction parts accumulated as described
  // above (may be infinite when there are thousands of digits).
  Extended digits = 0;
  // Exponent minus the number of fraction digits, saturated to +-2^30.
  long long scale = 0;
};

DecimalParse ParseDecimal(std::string_view text);

struct DecimalResult {
  Extended value = 0;
  std::size_t errorPosition = 0;  // as in DecimalParse
};

// Parses and scales. When errorPosition is not 0 the value is 0 and nothing
// is thrown. Raises EOverflow when a valid number is beyond the extended range.
DecimalResult ConvertDecimal(std::string_view text);

}  // namespace parsurf

/*
 * Turns a text field into a double with 40 significant bits. Outer spaces go and commas become
 * points before the decimal conversion parses the text, and the result is then rounded. Text that
 * is no number gives nullopt, while a number out of range throws.
 */
#include "numeric/field_conversion.h"

#include <cmath>
#include <string>

#include "numeric/decimal_conversion.h"
#include "numeric/fp_faults.h"

namespace parsurf {

namespace {

// The 6-byte real: 40 significant bits, magnitudes from 2^-128 to below 2^127.
constexpr int kFieldBits = 40;
constexpr int kLowestExponent = -128;
constexpr int kOverflowExponent = 127;

}  // namespace

double RoundTo40Bits(Extended value) {
  if (std::isnan(value)) ThrowInvalidOp();
  if (std::isinf(value)) ThrowOverflow();
  if (value == 0) return 0.0;
  int exponent = 0;
  const Extended fraction = std::frexp(value, &exponent);  // 0.5 <= |fraction| < 1
  // Scaling by 2^40 is exact; std::round takes halves away from zero.
  const Extended significand = std::round(std::ldexp(fraction, kFieldBits));
  const Extended rounded = std::ldexp(significand, exponent - kFieldBits);
  // Both limits are tested after rounding, which can carry a value up to a limit: 2^127 - 2^80
  // rounds to 2^127 and overflows.
  const Extended magnitude = std::fabs(rounded);
  if (magnitude < std::ldexp(1.0L, kLowestExponent)) return 0.0;
  if (magnitude >= std::ldexp(1.0L, kOverflowExponent)) ThrowOverflow();
  return static_cast<double>(rounded);  // exact: 40 bits within the double range
}

std::optional<double> ConvertNumericField(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  std::string number(text.substr(first, last - first + 1));
  // Each comma is replaced, so "1,2,3" becomes "1.2.3", which the parser rejects at the second
  // point.
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  const DecimalResult converted = ConvertDecimal(number);
  if (converted.errorPosition != 0) return std::nullopt;
  return RoundTo40Bits(converted.value);
}

}  // namespace parsurf

/*
 * Normalizes the text, then leaves the parsing to ConvertDecimal and turns its errors into
 * nullopt.
 */
#include "plot/plain_number.h"

#include <cmath>
#include <string>

#include "numeric/decimal_conversion.h"
#include "numeric/fp_faults.h"

namespace parsurf {

std::optional<double> ReadPlainNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::string number(text.substr(first, text.find_last_not_of(' ') - first + 1));
  for (char& c : number) {
    if (c == ',') c = '.';
  }
  // The decimal conversion reads "." and "e5" as 0; a plain number has a digit.
  const std::size_t digit = number.find_first_of("0123456789");
  // Without an exponent the second search gives npos, the largest value, so any digit passes; in
  // "e5" the digit at 1 lies after the e at 0.
  if (digit == std::string::npos || digit > number.find_first_of("eE")) return std::nullopt;
  try {
    const DecimalResult converted = ConvertDecimal(number);
    if (converted.errorPosition != 0) return std::nullopt;
    const double value = static_cast<double>(converted.value);
    // A value within the extended range can still become infinite as a double.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
  } catch (const EMathError&) {
    return std::nullopt;  // beyond the extended range
  }
}

}  // namespace parsurf

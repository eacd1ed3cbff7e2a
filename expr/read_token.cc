/*
 * Cuts one token out of the encoded text at a position the caller keeps, scanning number runs
 * whole before converting them.
 */
#include "expr/read_token.h"

#include "expr/postfix.h"
#include "numeric/decimal_conversion.h"
#include "numeric/fp_faults.h"

namespace parsurf {

namespace {

bool IsDigitOrPoint(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

bool ReadToken(std::string_view text, std::size_t position, double& tokenValue,
               std::uint8_t& tokenKind, std::size_t& tokenLength) {
  if (position == 0 || position > text.size()) return false;
  const std::size_t start = position - 1;
  if (!IsDigitOrPoint(text[start])) {
    // The cast keeps codes such as 199 positive where char is signed.
    tokenKind = static_cast<std::uint8_t>(text[start]);
    return true;
  }
  std::size_t end = start + 1;
  while (end < text.size() && IsDigitOrPoint(text[end])) ++end;
  // A run like "1.2.3" is taken whole, so the conversion decides whether it is a number.
  const DecimalResult number = ConvertDecimal(text.substr(start, end - start));
  // An overflow leaves all three outputs unwritten.
  tokenValue = StoreDouble(number.value);
  tokenKind = number.errorPosition == 0 ? code::kNumber : code::kBadNumber;
  tokenLength = end - start;
  return true;
}

}  // namespace parsurf

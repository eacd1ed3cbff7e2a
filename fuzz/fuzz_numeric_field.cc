// Numeric field text -> ConvertNumericField. EOverflow is an allowed outcome.
// A value that comes back is finite, has at most 40 significant bits and lies
// in the 6-byte real's range; spaces in front change nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "numeric/decimal_conversion.h"
#include "numeric/field_conversion.h"
#include "numeric/fp_faults.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

// The outcome as one comparable value: nullopt, a value, or the fault.
struct Outcome {
  bool overflow = false;
  std::optional<double> value;
  bool operator==(const Outcome& other) const {
    if (overflow != other.overflow || value.has_value() != other.value.has_value()) return false;
    return !value || (std::signbit(*value) == std::signbit(*other.value) && *value == *other.value);
  }
};

Outcome Convert(std::string_view text) {
  try {
    return Outcome{false, ConvertNumericField(text)};
  } catch (const EOverflow&) {
    return Outcome{true, std::nullopt};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The decimal conversion underneath: never throws for a text that is not a number.
  const DecimalParse parse = ParseDecimal(text);
  Check(parse.errorPosition <= text.size() + 1, "error position beyond the text");

  const Outcome outcome = Convert(text);
  if (outcome.value) {
    const double v = *outcome.value;
    Check(std::isfinite(v), "field value not finite");
    const double magnitude = std::fabs(v);
    Check(v == 0.0 || (magnitude >= 0x1p-128 && magnitude < 0x1p127), "field value out of range");
    if (v != 0.0) {
      int exponent = 0;
      const double fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
      const double scaled = std::ldexp(fraction, 40);
      Check(scaled == std::floor(scaled), "field value has more than 40 significant bits");
    }
  }
  Check(Convert(" " + std::string(text)) == outcome, "a leading space changed the value");
  return 0;
}

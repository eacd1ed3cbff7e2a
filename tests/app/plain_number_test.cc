// Plain decimal numbers on the command line (eval's --r and --s).
#include "plot/plain_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace parsurf {
namespace {

// Values are compared exactly. A number too small for a double, 1e-400, is read as 0, and the
// largest finite double is still accepted.
TEST(ReadPlainNumber, ReadsDecimalsWithPointOrComma) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"3", 3.0},
      {"-1.5", -1.5},
      {"1,5", 1.5},
      {"  2.5e-3 ", 2.5e-3},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1E+2", 100.0},
      {"0.1", 0.1},  // one rounding: the nearest double
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"1e-400", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = ReadPlainNumber(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.value);
  }
  // -0 equals 0 under ==, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(*ReadPlainNumber("-0")));
}

// Overflow is refused, unlike underflow above: 1e400 gives no value. So are forms that strtod
// would read, such as 0x10, nan and inf.
TEST(ReadPlainNumber, RefusesAnythingElse) {
  for (const std::string text :
       {"", "   ", ".", "-", "e5", ".e5", "0x10", "nan", "inf", "-inf", "1 5", "1.2.3", "1,5,3",
        "1e", "2r", "1e400", "-1e999999", "1e5000"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadPlainNumber(text), std::nullopt);
  }
}

}  // namespace
}  // namespace parsurf

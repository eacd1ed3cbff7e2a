/*
 * Checks the narrowing of extended values to a 40-bit significand and the reading of a numeric
 * field built on the same format. RoundTo40Bits is tested directly at its ties and range limits;
 * ConvertNumericField is then tested from text to rounded value. A field that is no number gives
 * an empty optional, while one beyond the 40-bit range throws EOverflow, so callers have two
 * failures to handle.
 */
#include "numeric/field_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

TEST(RoundTo40BitsTest, KeepsFortyBitsTiesAwayFromZero) {
  const struct {
    Extended value;
    // A double has 53 bits and holds any of these 40-bit results exactly, so exact comparison is
    // right. From 1 to 2 the results lie 2^-39 apart, which makes 2^-40 the tie.
    double expected;
  } cases[] = {
      {6.28L, 6.27999999999883584678173065185546875},
      {0.1L, 0.1000000000000227373675443232059478759765625},
      {-0.6L, -0.600000000000363797880709171295166015625},
      {1099511627777.0L, 1099511627778.0},    // 2^40 + 1: a tie, away from zero
      {-1099511627777.0L, -1099511627778.0},  // and the same below zero
      {1099511627779.0L, 1099511627780.0},    // 2^40 + 3: away, not to even
      {1.0L + 0x1p-40L, 1.0 + 0x1p-39},       // half a unit: away from zero
      {-1.0L - 0x1p-40L, -1.0 - 0x1p-39},
      {1.0L + 0x1p-41L, 1.0},                                // below half a unit
      {0x1p-128L, 0x1p-128},                                 // the smallest 40-bit value
      {0x1p-128L * (1 - 0x1p-41L), 0x1p-128},                // rounds up onto it
      {0x1p-128L * (1 - 0x1p-40L), 0.0},                     // stays below it
      {0x1p127L * (1 - 0x1p-40L), 0x1p127 * (1 - 0x1p-40)},  // the largest
      {0x1p127L * (1 - 0x1p-41L - 0x1p-60L), 0x1p127 * (1 - 0x1p-40)},
      {0.0L, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value: " << static_cast<double>(c.value));
    EXPECT_EQ(RoundTo40Bits(c.value), c.expected);
  }
}

// Underflow gives positive zero even for a negative input, so the sign is checked apart from the
// value.
TEST(RoundTo40BitsTest, TinyValuesBecomePositiveZero) {
  for (const Extended value : {-0.0L, 1e-40L, -1e-40L, -0x1p-129L, 0x1p-16445L}) {
    SCOPED_TRACE(testing::Message() << "value: " << static_cast<double>(value));
    const double rounded = RoundTo40Bits(value);
    EXPECT_EQ(rounded, 0.0);
    EXPECT_FALSE(std::signbit(rounded));
  }
}

TEST(RoundTo40BitsTest, OverflowAndInvalid) {
  // 2^127 * (1 - 2^-41) lies halfway between the largest result and 2^127. The tie goes away from
  // zero and so out of range: the limit applies after rounding.
  for (const Extended value : {0x1p127L, -0x1p127L, 0x1p127L * (1 - 0x1p-41L), 1e39L,
                               std::numeric_limits<Extended>::infinity()}) {
    SCOPED_TRACE(testing::Message() << "value: " << static_cast<double>(value));
    EXPECT_THROW(RoundTo40Bits(value), EOverflow);
  }
  EXPECT_THROW(RoundTo40Bits(std::numeric_limits<Extended>::quiet_NaN()), EInvalidOp);
}

// Unlike ParseDecimal, a field may have spaces at its end and a comma as its decimal point. The
// expected digits show the 40-bit rounding: "0.1" does not give the double nearest to 0.1.
TEST(ConvertNumericFieldTest, Numbers) {
  const struct {
    std::string text;
    double expected;
  } cases[] = {
      {"6.28", 6.27999999999883584678173065185546875},
      {"0.1", 0.1000000000000227373675443232059478759765625},
      {"-0.6", -0.600000000000363797880709171295166015625},
      {"  -0.6  ", -0.600000000000363797880709171295166015625},
      {"1099511627777", 1099511627778.0},
      {"1,5", 1.5},
      {" 1.5 ", 1.5},
      {"8", 8.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"2.5e-3", 0.002500000000001278976924368180334568023681640625},
      {"1E+05", 100000.0},
      {"1e-40", 0.0},
      {"-20", -20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    const std::optional<double> value = ConvertNumericField(c.text);
    // ASSERT leaves the test here, so an empty optional is not dereferenced below.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
  }
}

// Only spaces are tolerated around the number, not a tab or newline, and a second comma is an
// error like a second point.
TEST(ConvertNumericFieldTest, NotNumbers) {
  for (const char* text :
       {"", "   ", "abc", "1.5x", "1 5", "1,5,5", "1.2.3", "\t1", "-", "1e", "0x10", "1.5\n"}) {
    SCOPED_TRACE(testing::Message() << "text: '" << text << "'");
    EXPECT_FALSE(ConvertNumericField(text).has_value());
  }
}

TEST(ConvertNumericFieldTest, Overflow) {
  // 1e39 fits the extended format but not the 40-bit one, whereas 1e999999 fits neither; both end
  // in the same exception.
  EXPECT_THROW(ConvertNumericField("1e39"), EOverflow);
  EXPECT_THROW(ConvertNumericField("-1.8e38"), EOverflow);
  EXPECT_THROW(ConvertNumericField("1e999999"), EOverflow);
}

}  // namespace
}  // namespace parsurf

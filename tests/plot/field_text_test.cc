#include "plot/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "numeric/field_conversion.h"

namespace parsurf {
namespace {

TEST(FieldTextTest, ShortDecimalTexts) {
  const struct {
    double value;
    double reference;
    const char* expected;
  } cases[] = {
      {-0.6, -0.6, "-0.6"},
      {12.5, 12.5, "12.5"},
      {1e-07, 1e-07, "1e-07"},
      {0.0001, 0.0001, "0.0001"},
      {1.234e-05, 1.234e-05, "1.234e-05"},
      {1234567.0, 1234567.0, "1234570"},
      {1e6, 1e6, "1000000"},
      {1e7, 1e7, "1e+07"},
      {2.5e20, 2.5e20, "2.5e+20"},
      {-1.7e38, -1.7e38, "-1.7e+38"},
      {1.5e-300, 1.5e-300, "1.5e-300"},
      {2.0 / 3.0, 2.0 / 3.0, "0.666667"},
      {0.0, 0.0, "0"},
      {-0.0, 1.0, "0"},
      // Six digits of a larger reference: noise becomes 0, never "-0".
      {6.123233995736766e-17, 1.0, "0"},
      {-1e-07, 1.0, "0"},
      {-4e-06, 1.0, "0"},
      {-6e-06, 1.0, "-1e-05"},
      {0.1234567, 1.0, "0.12346"},
      {0.1234567, 0.5, "0.123457"},
      {8.000001, 16.0, "8"},
      // A reference that rounds up to the next power of ten at six digits.
      {0.1234567, 9.9999996, "0.1235"},
      // Six digits of a small reference (a window's width) on a large value.
      {1000.0123456, 0.001, "1000.0123456"},
      {-123456.789, 10.0, "-123456.789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", reference " << c.reference);
    EXPECT_EQ(FieldText(c.value, c.reference), std::optional<std::string>(c.expected));
  }
}

TEST(FieldTextTest, NotFiniteGivesNoText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& [value, reference] :
       {std::pair{inf, 1.0}, {-inf, 1.0}, {nan, 1.0}, {1.0, inf}, {1.0, nan}}) {
    SCOPED_TRACE(testing::Message() << "value " << value << ", reference " << reference);
    EXPECT_EQ(FieldText(value, reference), std::nullopt);
  }
  EXPECT_EQ(FieldText(nan), std::nullopt);
}

// Over many magnitudes: the text is short, reads back within half a unit of
// its sixth digit, and writing what was read gives the same text.
TEST(FieldTextTest, ReadsBackAndStaysTheSame) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double mantissa = 1.0 + static_cast<double>(state >> 11) * 0x1p-53 * 9.0;
    const int exponent = static_cast<int>((state >> 3) % 61) - 30;
    const double value = (state & 1 ? -1.0 : 1.0) * mantissa * std::pow(10.0, exponent);
    for (const double reference : {value, 7.0 * value, 0.003 * value}) {
      SCOPED_TRACE(testing::Message() << "value " << value << ", reference " << reference);
      const std::optional<std::string> text = FieldText(value, reference);
      ASSERT_TRUE(text.has_value());
      if (reference == value) {
        EXPECT_LE(text->size(), 12u) << *text;
      }
      const std::optional<double> read = ConvertNumericField(*text);
      ASSERT_TRUE(read.has_value()) << *text;
      EXPECT_LE(std::fabs(*read - value), 5.0001e-6 * std::fabs(reference)) << *text;
      EXPECT_EQ(FieldText(*read, reference), text);
    }
  }
}

}  // namespace
}  // namespace parsurf

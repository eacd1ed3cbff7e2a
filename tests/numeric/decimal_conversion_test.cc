/*
 * Checks the conversion of decimal text to extended precision in two layers: ParseDecimal, which
 * reports where a text stops being a number, and ConvertDecimal, which also gives the value.
 * Failures take two forms: a text that is no number yields a nonzero errorPosition, while a number
 * too large throws EOverflow. Expected values are literals for hand-picked texts and strtold
 * results for range edges and random texts. Values are compared for exact equality, so an error of
 * a single unit in a 64-bit significand fails a test.
 */
#include "numeric/decimal_conversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

// A lone point or an exponent without digits before it counts as a number, but an exponent mark
// needs digits after it. Leading spaces are accepted; a tab, a trailing space or a space after the
// sign is not.
TEST(DecimalConversionTest, Syntax) {
  const struct {
    // A std::string rather than a char pointer, because one case holds an embedded NUL that must
    // count as a second character.
    std::string text;
    bool isNumber;
  } cases[] = {
      {"-0.6", true},
      {"8", true},
      {".5", true},
      {"5.", true},
      {"2.5e-3", true},
      {"1E+05", true},
      {"   -0.6", true},
      {"+1", true},
      {".", true},
      {"e5", true},
      {"-.", true},
      {"+E-7", true},
      {"007", true},
      {"1.e3", true},
      {".5e1", true},
      {"1e0005", true},
      {"", false},
      {" ", false},
      {"-", false},
      {"+", false},
      {"   ", false},
      {"1 ", false},
      {"1,5", false},
      {"1e", false},
      {"1e+", false},
      {"e", false},
      {"E-", false},
      {"1..2", false},
      {"1.2.3", false},
      {"--1", false},
      {"+-1", false},
      {" - 1", false},
      {"1e5.0", false},
      {"1e5e5", false},
      {"0x10", false},
      {"\t1", false},
      {"inf", false},
      {"nan", false},
      {"1e 5", false},
      {"1 e5", false},
      {std::string("1\0", 2), false},
      {"\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    const DecimalParse parse = ParseDecimal(c.text);
    EXPECT_EQ(parse.errorPosition == 0, c.isNumber);
    // Positions count from 1, as 0 means success, so a text that ends too early reports its size
    // plus 1: "1e" gives 3.
    EXPECT_LE(parse.errorPosition, c.text.size() + 1);
    const DecimalResult result = ConvertDecimal(c.text);
    EXPECT_EQ(result.errorPosition, parse.errorPosition);
    if (!c.isNumber) {
      // A rejected text gives zero, not the value of the part that did fit: "1.2.3" gives 0, not
      // 1.2.
      EXPECT_EQ(result.value, 0.0L);
    }
  }
}

// Leading spaces count towards the position: "  -" reports 4, one past its end. In "1.2.3" the
// position is that of the second point.
TEST(DecimalConversionTest, ErrorPositionIsWhereTheTextStopsFitting) {
  const struct {
    std::string text;
    std::size_t position;
  } cases[] = {
      {"", 1}, {"x", 1}, {"  -", 4}, {"12x", 3}, {"1e", 3}, {"1e+", 4}, {"1 ", 2}, {"1.2.3", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ParseDecimal(c.text).errorPosition, c.position);
  }
}

// The last case, 2^64 - 1, fills all 64 bits of the significand; a detour through double would
// turn it into 2^64.
TEST(DecimalConversionTest, SimpleValues) {
  const struct {
    std::string text;
    Extended value;
  } cases[] = {
      {"8", 8.0L},
      {"-0.6", -0.6L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"2.5e-3", 2.5e-3L},
      {"1E+05", 1e5L},
      {"  12.75", 12.75L},
      {"0.1", 0.1L},
      {".", 0.0L},
      {"e5", 0.0L},
      {"1e27", 1e27L},
      {"123e-27", 123e-27L},
      {"18446744073709551615", 18446744073709551615.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    const DecimalResult result = ConvertDecimal(c.text);
    EXPECT_EQ(result.errorPosition, 0u);
    EXPECT_EQ(result.value, c.value);
  }
  // Negative zero compares equal to zero, so EXPECT_EQ cannot see a lost sign and signbit has to
  // be asked.
  EXPECT_TRUE(std::signbit(ConvertDecimal("-0").value));
  EXPECT_TRUE(std::signbit(ConvertDecimal("-.").value));
}

// The digits are accumulated with a rounding after each step, so a long run
// of digits can end one unit away from the correctly rounded integer.
TEST(DecimalConversionTest, DigitsRoundAtEachStep) {
  const struct {
    std::string text;
    // Hexadecimal literals state the 64-bit significand and the power of two directly, so no
    // decimal rounding by the compiler enters the expected value.
    Extended value;
  } cases[] = {
      {"12345678901234567890123456789", 0x9f906cc91afb26c5p+30L},
      {"99999999999999999999999999999999999", 0x9a130b963a6c115dp+53L},
      {"314159265358979323846264338327950288", 0xf204fd98db6613cbp+54L},
      // The accumulated digits, then one rounding of their scaling.
      {"12345678901234567890123456789e-40", 0xadbffef492b3a45ap-103L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ConvertDecimal(c.text).value, c.value);
  }
}

// Cases where multiplying or dividing by an already rounded power of ten
// would be one unit off; the scaling must round once.
TEST(DecimalConversionTest, LargeScalesRoundOnce) {
  // The digits of each text form an integer below 2^64 and are therefore held exactly, which
  // leaves the scaling as the only source of error.
  const struct {
    std::string text;
    Extended value;
  } cases[] = {
      {"535051974151811366e-73", 0xa7edc4c5fc5329b9p-247L},
      {"2944178084258130418e-35", 0x87c6b8424e58b408p-118L},
      {"3777515321107143330e51", 0x8c1da7138f784587p+168L},
      {"397900185494973937e74", 0x9c442e9935c90728p+241L},
      {"3408464632754983232e-71", 0xd0f032ba2aa2d95cp-238L},
      {"6597368502031651074e79", 0xf7180d4cfd72c5efp+261L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ConvertDecimal(c.text).value, c.value);
  }
}

// With at most 19 digits the accumulated digits are exact, so the result is
// the correctly rounded value of the text, which strtold also delivers.
Extended ReferenceValue(const std::string& text, bool& overflows) {
  const Extended value = std::strtold(text.c_str(), nullptr);
  // On overflow strtold returns an infinity where ConvertDecimal throws, so the flag tells the
  // caller which of the two outcomes to expect.
  overflows = std::isinf(value);
  return value;
}

void ExpectMatchesReference(const std::string& text) {
  SCOPED_TRACE("text: '" + text + "'");
  bool overflows = false;
  const Extended expected = ReferenceValue(text, overflows);
  if (overflows) {
    EXPECT_THROW(ConvertDecimal(text), EOverflow);
  } else {
    const DecimalResult result = ConvertDecimal(text);
    EXPECT_EQ(result.errorPosition, 0u);
    EXPECT_EQ(result.value, expected);
    // A tiny negative text such as "-1e-4952" rounds to negative zero, which the equality above
    // cannot tell from positive zero.
    EXPECT_EQ(std::signbit(result.value), std::signbit(expected));
  }
}

TEST(DecimalConversionTest, RangeEdgesMatchCorrectRounding) {
  // The texts after "-1e-4952" include the limits of double and 2^53 + 1, which double cannot
  // hold: they would expose an intermediate result in double.
  const char* texts[] = {
      "1.189731495357231765e4932",  // rounds to the largest extended value
      "1.189731495357231766e4932",  // beyond the midpoint to infinity
      "1e4932",
      "1e4933",
      "3.362103143112093506e-4932",  // the smallest normal value
      "1e-4940",                     // subnormal: fewer bits, still rounded once
      "123456789e-4945",
      "3.645199531882474603e-4951",  // the smallest subnormal
      "1.9e-4951",                   // above half of it: rounds up to it
      "1.8e-4951",                   // below half of it: zero
      "-1e-4952",
      "4.940656458412465442e-324",
      "1.797693134862315708e308",
      "9007199254740993",
      "0.000000000000000000000000000001",
      "1e39",
  };
  for (const char* text : texts) ExpectMatchesReference(text);
}

TEST(DecimalConversionTest, RandomTextsMatchCorrectRounding) {
  std::mt19937_64 random(20240611);
  // At most 19 digits keep the integer below 2^64, as ReferenceValue requires; a longer text could
  // differ from strtold by the rounding of its digits.
  std::uniform_int_distribution<int> digitCount(1, 19);
  std::uniform_int_distribution<int> digit(0, 9);
  // The range runs past both ends of the extended format, so overflow, subnormal results and zero
  // occur along with ordinary values.
  std::uniform_int_distribution<int> exponent(-4970, 4950);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int count = digitCount(random);
    for (int d = 0; d < count; ++d) text += static_cast<char>('0' + digit(random));
    // There are count + 1 places for the point, both ends included: three digits can become ".123"
    // or "123.".
    const int point = static_cast<int>(random() % (count + 1));
    text.insert(static_cast<std::size_t>(point), ".");
    text += "e" + std::to_string(exponent(random));
    ExpectMatchesReference(text);
  }
}

// The exponent is clamped to 2^30 in either direction instead of wrapping around, so its sign
// still decides between overflow and zero.
TEST(DecimalConversionTest, HugeExponentsSaturate) {
  EXPECT_THROW(ConvertDecimal("1e999999999999"), EOverflow);
  EXPECT_THROW(ConvertDecimal("-1e99999999999999999999999999"), EOverflow);
  EXPECT_THROW(ConvertDecimal("1e4933"), EOverflow);
  EXPECT_EQ(ConvertDecimal("1e-999999999999").value, 0.0L);
  EXPECT_TRUE(std::signbit(ConvertDecimal("-1e-999999999999").value));
  // Zero digits stay zero under any scale; a check of the exponent alone would throw here.
  EXPECT_EQ(ConvertDecimal("0e999999999999").value, 0.0L);
  EXPECT_EQ(ParseDecimal("1e999999999999").scale, 1LL << 30);
  EXPECT_EQ(ParseDecimal("1e-999999999999").scale, -(1LL << 30));
}

TEST(DecimalConversionTest, LongTexts) {
  const std::string zeros(1'000'000, '0');
  // Thousands of digits overflow while they are read, whatever follows.
  EXPECT_THROW(ConvertDecimal("1" + zeros), EOverflow);
  // Mathematically this is 1, but the digits overflow before the exponent can bring them back.
  EXPECT_THROW(ConvertDecimal("1" + zeros + "e-1000000"), EOverflow);
  EXPECT_EQ(ConvertDecimal("0." + zeros + "1").value, 0.0L);
  // The digit 1 stands at decimal place 1000001, and the exponent moves it back by 1000000,
  // leaving 1e-1. Places and exponent must be summed before any cut-off, or the result would be
  // zero.
  EXPECT_EQ(ConvertDecimal("0." + zeros + "1e1000000").value, 0.1L);
  EXPECT_EQ(ConvertDecimal(zeros + "7").value, 7.0L);
  EXPECT_EQ(ConvertDecimal(std::string(1'000'000, ' ') + "3").value, 3.0L);
  EXPECT_THROW(ConvertDecimal("1e" + std::string(1'000'000, '9')), EOverflow);
  // The first point is accepted, so the second one is the error, at position 2.
  EXPECT_EQ(ConvertDecimal(std::string(1'000'000, '.')).errorPosition, 2u);
  // An invalid text never overflows, however many digits it has.
  EXPECT_NE(ConvertDecimal("1" + zeros + "x").errorPosition, 0u);
}

}  // namespace
}  // namespace parsurf

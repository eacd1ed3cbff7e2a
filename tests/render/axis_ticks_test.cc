#include "render/axis_ticks.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace parsurf {
namespace {

TEST(NiceTicks, RoundValuesForCommonRanges) {
  const struct {
    double low;
    double high;
    std::vector<double> expected;
  } cases[] = {
      {-1, 1, {-1, -0.5, 0, 0.5, 1}},  // the unit sphere on each axis
      {0, 1000, {0, 200, 400, 600, 800, 1000}},
      {1000, 0, {0, 200, 400, 600, 800, 1000}},  // ends in either order
      {0, 6.28, {0, 1, 2, 3, 4, 5, 6}},
      {-3, 3, {-3, -2, -1, 0, 1, 2, 3}},
      {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {0.1, 0.4, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4}},
      {-0.99, 0.99, {-0.5, 0, 0.5}},
      {2, 2, {2}},  // a flat axis: one tick
      {1e20, 1e20 * (1 + 1e-15), {1e20 * (1 + 0.5e-15)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
    const AxisTicks ticks = NiceTicks(c.low, c.high);
    ASSERT_EQ(ticks.values.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_DOUBLE_EQ(ticks.values[i], c.expected[i]) << i;
    }
  }
  // Values are the doubles nearest the round numbers, not sums of steps.
  EXPECT_EQ(NiceTicks(0, 1).values[3], 0.6);
  EXPECT_EQ(NiceTicks(0.1, 0.4).values[4], 0.3);
}

TEST(NiceTicks, NothingForEndsThatAreNotFinite) {
  EXPECT_TRUE(NiceTicks(0, INFINITY).values.empty());
  EXPECT_TRUE(NiceTicks(NAN, 1).values.empty());
  EXPECT_EQ(NiceTicks(-1.7e308, 1.7e308).values.size(), 1u);  // a span beyond a double
}

// Over many ranges: the steps are 1, 2 or 5 times a power of ten, every
// value lies in the range, and there are four to eight of them (three
// where no such step gives four to eight, as for -0.99 .. 0.99).
TEST(NiceTicks, FourToEightRoundValuesWithinAnyRange) {
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> exponent(-8, 8);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, exponent(random));
    const double a = unit(random) * scale;
    const double b = a + std::fabs(unit(random)) * scale + scale * 1e-6;
    const AxisTicks ticks = NiceTicks(a, b);
    SCOPED_TRACE(std::to_string(a) + " .. " + std::to_string(b));
    ASSERT_GE(ticks.values.size(), 3u);
    ASSERT_LE(ticks.values.size(), 8u);
    const double mantissa = ticks.step / std::pow(10.0, std::floor(std::log10(ticks.step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << ticks.step;
    for (double value : ticks.values) {
      EXPECT_GE(value, a - ticks.step * 1e-6);
      EXPECT_LE(value, b + ticks.step * 1e-6);
    }
  }
}

TEST(TickText, NoNeedlessDigits) {
  const struct {
    double value;
    double step;
    const char* expected;
  } cases[] = {
      {0.5, 0.5, "0.5"},
      {-1, 0.5, "-1"},
      {1000, 200, "1000"},
      {0.30000000000000004, 0.1, "0.3"},
      {0.15, 0.05, "0.15"},
      {-2.5e-17, 0.5, "0"},  // a rounding away from zero is zero, never "-0"
      {-0.0, 1, "0"},
      {2e12, 1e12, "2e+12"},
      {1.5e-6, 5e-7, "1.5e-06"},
      {3.25, 0, "3.25"},  // a flat axis's one tick
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(TickText(c.value, c.step), c.expected);
  }
}

}  // namespace
}  // namespace parsurf

#include "plot/grid_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "plot/view_state.h"

namespace parsurf {
namespace {

// (upper - lower) * 0.025 in extended precision, rounded once: a run's step.
double RunStep(double lower, double upper) {
  return static_cast<double>((static_cast<long double>(upper) - lower) * 0.025L);
}

std::vector<double> Walk(double lower, double upper, double step) {
  std::vector<double> values{lower};
  double value = lower;
  GridWalk walk(lower, upper, step);
  while (walk.Next(value)) values.push_back(value);
  return values;
}

// Bounds as the fields store them (40 significant bits).
constexpr double k314 = 3.1399999999994179233908653259277343750;
constexpr double k628 = 6.27999999999883584678173065185546875;

TEST(GridWalkTest, TakesTheSecondBoundLast) {
  const struct {
    const char* name;
    double lower;
    double upper;
    double step;
    std::size_t count;
    double last;
  } cases[] = {
      // Forty rounded steps pass 1 by a rounding; the walk ends on 1 itself.
      {"0 to 1", 0, 1, RunStep(0, 1), 41, 1},
      {"3.14 to 6.28", k314, k628, RunStep(k314, k628), 41, k628},
      // The fortieth sum stays within the bound either way: it is the last.
      {"0 to 6.28", 0, k628, RunStep(0, k628), 41, 0x1.91eb851eb7ffbp+2},
      {"6.28 to 0, downwards", k628, 0, RunStep(k628, 0), 41, 0x1.4p-48},
      {"1 to 0, downwards", 1, 0, RunStep(1, 0), 41, 0},
      // The sums land on the bound exactly.
      {"0 to 40", 0, 40, RunStep(0, 40), 41, 40},
      {"40 to 0", 40, 0, RunStep(40, 0), 41, 0},
      {"quarters", 0, 1, 0.25, 5, 1},
      // Past by less than half a step: the bound; by half or more: the last sum.
      {"past by a third of a step", 0, 1, 0.375, 4, 1},
      {"past by exactly half a step", 0, 0.75, 0.5, 2, 0.5},
      {"past by four fifths of a step", 0, 1, 0.3125, 4, 0.9375},
      {"downwards, past by a third", 1, 0, -0.375, 4, 0},
      {"equal bounds", 2, 2, 0, 1, 2},
      {"equal bounds, a step given", 2, 2, 1, 1, 2},
      // Never more than 801 values.
      {"800 values", 0, 799, 1, 800, 799},
      {"801 values", 0, 800, 1, 801, 800},
      {"802 would be taken", 0, 801, 1, 801, 800},
      {"a step too small to move", 0x1p60, 0x1p61, 1, 801, 0x1p60},
      {"downwards, 801 values", 900, 0, -1, 801, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> values = Walk(c.lower, c.upper, c.step);
    EXPECT_EQ(values.size(), c.count);
    EXPECT_EQ(values.back(), c.last);
    EXPECT_LE(values.size(), kCurvePointCapacity);
  }
}

TEST(GridWalkTest, ValuesBeforeTheLastAreTheRoundedSums) {
  const double step = RunStep(k314, k628);
  const std::vector<double> values = Walk(k314, k628, step);
  ASSERT_EQ(values.size(), 41u);
  double sum = k314;
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i], sum);
    sum = static_cast<double>(static_cast<long double>(sum) + step);
  }
  // The fortieth sum passed the bound by a rounding.
  EXPECT_GT(sum, k628);
  EXPECT_EQ(values.back(), k628);
}

TEST(GridWalkTest, ValueAfterTheEndIsTheLastSum) {
  double value = 0.75;
  GridWalk walk(0, 1, 0.375);
  EXPECT_TRUE(walk.Next(value));  // 1.125 is past by less than half: 1
  EXPECT_EQ(value, 1.0);
  EXPECT_FALSE(walk.Next(value));
  EXPECT_EQ(value, 1.375);
  EXPECT_FALSE(walk.Next(value));
}

}  // namespace
}  // namespace parsurf

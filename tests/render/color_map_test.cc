/*
 * Checks the colours that ViridisColor returns at chosen inputs, then the size of the steps
 * between neighbouring inputs.
 */
#include "render/color_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace parsurf {
namespace {

TEST(ViridisColor, EndsMiddleAndClamping) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Inputs outside 0 .. 1, infinities included, give the colour of the nearer end, and NaN gives
  // that of 0.
  struct {
    double t;
    Color expected;
  } cases[] = {
      {0.0, {68, 1, 84}},    {1.0, {253, 231, 37}}, {0.5, {33, 145, 140}}, {-3.0, {68, 1, 84}},
      {7.0, {253, 231, 37}}, {nan, {68, 1, 84}},    {-inf, {68, 1, 84}},   {inf, {253, 231, 37}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const Color got = ViridisColor(c.t);
    EXPECT_EQ(got, c.expected) << int{got.red} << " " << int{got.green} << " " << int{got.blue};
  }
}

// Neighbouring entries lie close together: a mistyped entry stands out.
TEST(ViridisColor, NeighboursAreClose) {
  // Steps of 1/255 visit 256 inputs, from 0 to 1 inclusive; starting at 1 gives each a
  // predecessor.
  for (int i = 1; i <= 255; ++i) {
    const Color a = ViridisColor((i - 1) / 255.0);
    const Color b = ViridisColor(i / 255.0);
    EXPECT_LE(std::abs(a.red - b.red), 3) << i;
    EXPECT_LE(std::abs(a.green - b.green), 3) << i;
    EXPECT_LE(std::abs(a.blue - b.blue), 3) << i;
  }
}

}  // namespace
}  // namespace parsurf

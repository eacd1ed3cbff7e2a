/*
 * Checks rounding of extended values to 32-bit integers, with ties going to the even neighbour and
 * EInvalidOp for whatever does not fit.
 */
#include "numeric/round_int.h"

#include <gtest/gtest.h>

#include <limits>

#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

TEST(RoundToInt32Test, NearestTiesToEven) {
  const struct {
    Extended value;
    std::int32_t expected;
  } cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-0.5L, 0},
      {-2.5L, -2},
      {-2.6L, -3},
      {2147483647.4L, 2147483647},
      {-2147483648.5L, -2147483648},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value: " << static_cast<double>(c.value));
    EXPECT_EQ(RoundToInt32(c.value), c.expected);
  }
}

TEST(RoundToInt32Test, OutOfRangeIsInvalid) {
  // The range is judged after rounding: 2147483647.5 ties to the even 2147483648 and is invalid,
  // while -2147483648.5 ties to -2147483648 and still fits.
  for (const Extended value :
       {2147483647.5L, -2147483648.6L, 1e300L, std::numeric_limits<Extended>::infinity(),
        std::numeric_limits<Extended>::quiet_NaN()}) {
    SCOPED_TRACE(testing::Message() << "value: " << static_cast<double>(value));
    EXPECT_THROW(RoundToInt32(value), EInvalidOp);
  }
}

}  // namespace
}  // namespace parsurf

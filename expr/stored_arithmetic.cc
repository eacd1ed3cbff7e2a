#include "expr/stored_arithmetic.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/extended.h"
#include "numeric/fp_faults.h"

namespace parsurf {

namespace {

// The exact error of the double sum s = x + y, by Knuth's TwoSum: x + y is
// s + error exactly for any finite x and y whose sum does not overflow. (For
// other x and y, s is not finite, and SumRoundsOnce rejects it.)
double SumError(double x, double y, double s) {
  const double yPart = s - x;
  const double xPart = s - yPart;
  return (x - xPart) + (y - yPart);
}

// Whether the plain sum s, with x + y = s + error exactly, is also the
// extended sum stored. Storing rounds twice, to 64 bits and then to 53, and
// that differs from rounding once only where the first rounding lands on a
// tie of the second: within half a 64-bit unit of a midpoint between s and a
// neighbour, which lies half a unit in the last place of s away (a quarter
// on the side of 0 when s is a power of two). Half a 64-bit unit is at most
// 2^-12 units of s; the error is kept 2^-10 units away from both distances.
// s must be normal and at least 2^-968 in magnitude, so that half its unit
// and the margin are normal doubles too.
bool SumRoundsOnce(double s, double error) {
  constexpr std::uint64_t kExponentBits = std::uint64_t{0x7ff} << 52;
  constexpr std::uint64_t kLowestField = 55;
  const std::uint64_t field = std::bit_cast<std::uint64_t>(s) & kExponentBits;
  if (field - (kLowestField << 52) >= kExponentBits - (kLowestField << 52)) return false;
  const double half = std::bit_cast<double>(field - (std::uint64_t{53} << 52));
  const double margin = half * 0x1p-9;
  const double distance = std::fabs(error);
  return std::fabs(distance - half) > margin && std::fabs(distance - 0.5 * half) > margin;
}

}  // namespace

double ExtendedSum(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) + b);
}

double ExtendedDifference(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) - b);
}

double SumBeyondTheExactRange(double a, double b) {
  const double s = a + b;
  if (SumRoundsOnce(s, SumError(a, b, s))) return s;
  return ExtendedSum(a, b);
}

double DifferenceBeyondTheExactRange(double a, double b) {
  const double s = a - b;
  if (SumRoundsOnce(s, SumError(a, -b, s))) return s;
  return ExtendedDifference(a, b);
}

double ExtendedProduct(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) * b);
}

double ExtendedQuotient(double a, double b) {
  return StoreDouble(static_cast<Extended>(a) / b);
}

}  // namespace parsurf

// StoredSum, StoredDifference, StoredProduct, StoredQuotient: one arithmetic
// operation on two doubles computed in extended precision and stored to a
// double, as the evaluator's items do, at close to the cost of the plain
// double operation.
//
// Each returns bit for bit what `StoreDouble(static_cast<Extended>(a) op b)`
// returns (the sign of a zero and NaNs included) and raises EOverflow exactly
// when that does; it never raises anything else. The plain double operation
// gives the result where the extended result is provably exact, so that
// storing it rounds once as the plain operation does: a sum of operands with
// close exponents, a product with a short factor, a quotient by a power of
// two. Any other product is computed both ways, and the plain one is kept
// when the two agree. Plain results are kept only when normal (or an exact
// 0), so a flush-to-zero mode could not change them either. Everything
// else, infinities and NaNs included, takes the extended operation itself.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "numeric/extended.h"

namespace parsurf {

namespace stored_detail {

// The fields of a double: 52 fraction bits under an 11-bit biased exponent.
inline constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;
inline constexpr std::uint32_t kExponentMask = 0x7ff;
// The exponent field of infinities and NaNs; zeros and subnormals have 0.
inline constexpr std::uint32_t kInfinityField = 0x7ff;
// The extended significand holds 64 bits, a double's 53.
inline constexpr std::uint32_t kExtendedBits = 64;
inline constexpr std::uint32_t kDoubleBits = 53;

// Exponent fields at most this far apart give an exact extended sum: its
// lowest bit is at least the lower operand's lowest, its highest at most one
// above the higher operand's highest, so it spans at most 10 + 53 + 1 = 64.
inline constexpr std::uint32_t kSumFieldSpread = kExtendedBits - kDoubleBits - 1;
// With the field of a in this range and b within the spread, b is normal
// with its lowest bit at 2^-1021 or above (field 54 or more), so the sum is
// 0 or normal; and a lies below 2^1013 and b below 2^1023, so the sum stays
// far below 2^1024 and cannot overflow.
inline constexpr std::uint32_t kSumLowestField = 64;
inline constexpr std::uint32_t kSumHighestField = 2035;

// A double whose low 42 fraction bits are zero has at most 53 - 42 = 11
// significant bits, so its product with any double spans at most
// 11 + 53 = 64 bits: exact in extended precision.
inline constexpr std::uint64_t kShortFactorLowBits =
    (std::uint64_t{1} << (kDoubleBits - (kExtendedBits - kDoubleBits))) - 1;

// The biased exponent field.
inline std::uint32_t ExponentField(double v) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v) >> 52) & kExponentMask;
}

// The sum is exact in extended precision, so storing it rounds once, as the
// plain double sum does (see the constants above). The unsigned differences
// test both ends of each range at once.
inline bool SumIsExact(double a, double b) {
  const std::uint32_t ea = ExponentField(a);
  const std::uint32_t eb = ExponentField(b);
  return ea - kSumLowestField <= kSumHighestField - kSumLowestField &&
         ea - eb + kSumFieldSpread <= 2 * kSumFieldSpread;
}

// One operand is a short factor (the smaller of the two low parts is tested,
// which needs no branch), so the extended product is exact and storing it
// rounds once, as the plain double product does. Zeros, infinities and NaNs
// pass too; the caller still checks that the result is a normal double.
inline bool ProductIsExact(double a, double b) {
  return std::min(std::bit_cast<std::uint64_t>(a) & kShortFactorLowBits,
                  std::bit_cast<std::uint64_t>(b) & kShortFactorLowBits) == 0;
}

// A normal double: neither zero, subnormal, infinite nor NaN (its field
// lies in 1 .. 2046; the unsigned difference tests both ends).
inline bool IsNormal(double v) {
  return ExponentField(v) - 1 < kInfinityField - 1;
}

// The same bits, and finite.
inline bool SameFinite(double x, double y) {
  const std::uint64_t ux = std::bit_cast<std::uint64_t>(x);
  return ux == std::bit_cast<std::uint64_t>(y) && ExponentField(x) != kInfinityField;
}

// b is a power of two, and a and the quotient are normal doubles: the
// quotient is a times a power of two, exact in double and in extended
// precision alike. Its exponent field is exactly ea - eb + 1023, which must
// lie in 1 .. 2046 as well.
inline bool QuotientIsExact(double a, double b) {
  const std::uint32_t ea = ExponentField(a);
  const std::uint32_t eb = ExponentField(b);
  return (std::bit_cast<std::uint64_t>(b) & kFractionBits) == 0 && ea - 1 < kInfinityField - 1 &&
         eb - 1 < kInfinityField - 1 && ea - eb + 1022 < kInfinityField - 1;
}

}  // namespace stored_detail

// The extended operation itself, kept out of line and never inlined: the
// x87 unit treats a signalling NaN differently as a memory operand and in a
// register, so the code of `StoreDouble(static_cast<Extended>(a) op b)` must
// stay the same wherever it is used.
[[gnu::noinline]] double ExtendedSum(double a, double b);
[[gnu::noinline]] double ExtendedDifference(double a, double b);
[[gnu::noinline]] double ExtendedProduct(double a, double b);
[[gnu::noinline]] double ExtendedQuotient(double a, double b);

// A sum or difference whose exponents lie too far apart for the exact
// range: the plain result where its exact error (Knuth's TwoSum) shows that
// the exact value does not lie next to a midpoint between two doubles, so
// that rounding it twice and once agree; elsewhere the extended operation.
double SumBeyondTheExactRange(double a, double b);
double DifferenceBeyondTheExactRange(double a, double b);

inline double StoredSum(double a, double b) {
  if (stored_detail::SumIsExact(a, b)) [[likely]]
    return a + b;
  return SumBeyondTheExactRange(a, b);
}

inline double StoredDifference(double a, double b) {
  if (stored_detail::SumIsExact(a, b)) [[likely]]
    return a - b;
  return DifferenceBeyondTheExactRange(a, b);
}

// Any other product is computed both ways: the plain one goes on at once,
// and the extended one, stored, only confirms it, which keeps the long
// latency of the x87 unit off the path of the result. They differ only where
// the extended product lands exactly halfway between two doubles, or at the
// ends of the range.
inline double StoredProduct(double a, double b) {
  const double plain = a * b;
  // `&` rather than `&&`: both tests are worked out before the first branch,
  // which measured clearly faster.
  if (static_cast<int>(stored_detail::ProductIsExact(a, b)) &
      static_cast<int>(stored_detail::IsNormal(plain)))
    return plain;
  if (stored_detail::SameFinite(plain, static_cast<double>(static_cast<Extended>(a) * b)))
      [[likely]]
    return plain;
  return ExtendedProduct(a, b);
}

// The same for any quotient but one by a power of two.
inline double StoredQuotient(double a, double b) {
  const double plain = a / b;
  if (stored_detail::QuotientIsExact(a, b)) return plain;
  if (stored_detail::SameFinite(plain, static_cast<double>(static_cast<Extended>(a) / b)))
      [[likely]]
    return plain;
  return ExtendedQuotient(a, b);
}

}  // namespace parsurf

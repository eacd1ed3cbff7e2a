#include "numeric/decimal_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/fp_faults.h"

namespace parsurf {

namespace {

constexpr long long kScaleLimit = 1LL << 30;
// Counters stop growing here; any larger exponent gives the same result.
constexpr long long kCounterLimit = 1LL << 40;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

DecimalParse Failure(std::size_t index) {
  DecimalParse parse;
  parse.errorPosition = index + 1;
  return parse;
}

// Ten to the powers 0..27: all exact in extended precision (5^27 < 2^64).
constexpr int kExactPowerLimit = 27;
constexpr std::array<Extended, kExactPowerLimit + 1> MakeExactPowers() {
  std::array<Extended, kExactPowerLimit + 1> powers{};
  Extended p = 1;
  for (auto& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}
constexpr std::array<Extended, kExactPowerLimit + 1> kExactPowers = MakeExactPowers();

// Beyond these scales the result is certain: digits are an integer from 1 to
// below 2^16384, so 10^4933 and more always overflow and 10^-10000 and less
// always fall below half the smallest subnormal.
constexpr long long kOverflowScale = 5000;
constexpr long long kUnderflowScale = -10000;

// Extended precision: 64-bit significand; the smallest subnormal is 2^-16445.
constexpr int kSignificandBits = 64;
constexpr long long kLowestBitExponent = -16445;

// Unsigned integer of any size, 32-bit limbs, least significant first.
class BigInteger {
 public:
  explicit BigInteger(std::uint64_t value) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    Trim();
  }

  void ShiftLeft(long long bits) {
    const auto limbShift = static_cast<std::size_t>(bits / 32);
    const int bitShift = static_cast<int>(bits % 32);
    std::vector<std::uint32_t> shifted(limbShift + limbs_.size() + 1, 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t wide = static_cast<std::uint64_t>(limbs_[i]) << bitShift;
      shifted[limbShift + i] |= static_cast<std::uint32_t>(wide);
      shifted[limbShift + i + 1] |= static_cast<std::uint32_t>(wide >> 32);
    }
    limbs_ = std::move(shifted);
    Trim();
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // Floor division; returns true when the remainder is not zero.
  bool Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return remainder != 0;
  }

  long long BitLength() const {
    if (limbs_.empty()) return 0;
    long long length = static_cast<long long>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++length;
    return length;
  }

  bool Bit(long long index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1U) != 0;
  }

  bool AnyBitBelow(long long index) const {
    const auto fullLimbs = static_cast<std::size_t>(index / 32);
    for (std::size_t i = 0; i < fullLimbs && i < limbs_.size(); ++i) {
      if (limbs_[i] != 0) return true;
    }
    for (long long bit = static_cast<long long>(fullLimbs) * 32; bit < index; ++bit) {
      if (Bit(bit)) return true;
    }
    return false;
  }

  // The 64 bits from `index` upwards.
  std::uint64_t Bits64(long long index) const {
    std::uint64_t bits = 0;
    for (int i = 63; i >= 0; --i) bits = (bits << 1) | (Bit(index + i) ? 1U : 0U);
    return bits;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// Multiplying or dividing by 10^9 at a time keeps the limb arithmetic in 64 bits.
constexpr std::uint32_t kTenToNine = 1000000000;

std::uint32_t SmallPowerOfTen(long long exponent) {
  std::uint32_t power = 1;
  for (long long i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// (integer + fraction) * 2^binaryExponent, where fraction lies in [0, 1) and
// is not zero exactly when `inexact`, rounded once to extended precision
// (nearest, ties to even), subnormals included. Gives infinity beyond the range.
Extended RoundToExtended(const BigInteger& integer, bool inexact, long long binaryExponent) {
  const long long length = integer.BitLength();
  if (length == 0) return 0;
  const long long leadingExponent = binaryExponent + length - 1;
  long long lowestBit = std::max(leadingExponent - (kSignificandBits - 1), kLowestBitExponent);
  const long long dropped = lowestBit - binaryExponent;
  if (dropped <= 0) {
    // At most 64 bits and nothing to drop: exact.
    return std::ldexp(static_cast<Extended>(integer.Bits64(0)), static_cast<int>(binaryExponent));
  }
  std::uint64_t kept = integer.Bits64(dropped);
  const bool half = integer.Bit(dropped - 1);
  const bool below = inexact || integer.AnyBitBelow(dropped - 1);
  if (half && (below || (kept & 1U) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of 64 bits
      kept = std::uint64_t{1} << 63;
      ++lowestBit;
    }
  }
  // Clamped so that ldexp sees an int; anything this large is infinite anyway.
  const long long exponent = std::min(lowestBit, 1LL << 20);
  return std::ldexp(static_cast<Extended>(kept), static_cast<int>(exponent));
}

// digits * 10^scale with one rounding; digits is a finite integer >= 1.
Extended ScaleExactly(Extended digits, long long scale) {
  int binaryExponent = 0;
  const Extended fraction = std::frexp(digits, &binaryExponent);
  const auto significand =
      static_cast<std::uint64_t>(std::ldexp(fraction, kSignificandBits));  // exact
  long long exponent = binaryExponent - kSignificandBits;
  BigInteger integer(significand);
  bool inexact = false;
  if (scale > 0) {
    for (long long left = scale; left > 0; left -= 9) {
      integer.Multiply(left >= 9 ? kTenToNine : SmallPowerOfTen(left));
    }
  } else {
    // Shift so that the quotient keeps at least 70 bits: 3322/1000 > log2(10).
    const long long tens = -scale;
    const long long shift = (tens * 3322 + 999) / 1000 + 70;
    integer.ShiftLeft(shift);
    exponent -= shift;
    // floor(floor(x / a) / b) = floor(x / (a * b)); any remainder is sticky.
    for (long long left = tens; left > 0; left -= 9) {
      inexact |= integer.Divide(left >= 9 ? kTenToNine : SmallPowerOfTen(left));
    }
  }
  return RoundToExtended(integer, inexact, exponent);
}

// digits * 10^scale rounded once to extended; infinite when out of range.
// digits is finite.
Extended ScaleByPowerOfTen(Extended digits, long long scale) {
  if (digits == 0 || scale == 0) return digits;
  if (scale > 0 && scale <= kExactPowerLimit) return digits * kExactPowers[scale];
  if (scale < 0 && scale >= -kExactPowerLimit) return digits / kExactPowers[-scale];
  if (scale > kOverflowScale) return HUGE_VALL;
  if (scale < kUnderflowScale) return 0;
  return ScaleExactly(digits, scale);
}

}  // namespace

DecimalParse ParseDecimal(std::string_view text) {
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;

  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  const std::size_t bodyStart = i;
  Extended digits = 0;
  long long fractionDigits = 0;
  while (i < length && IsDigit(text[i])) {
    digits = digits * 10 + (text[i] - '0');
    ++i;
  }
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && IsDigit(text[i])) {
      digits = digits * 10 + (text[i] - '0');
      fractionDigits = std::min(fractionDigits + 1, kCounterLimit);
      ++i;
    }
  }

  long long exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    if (i >= length || !IsDigit(text[i])) return Failure(i);
    while (i < length && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kCounterLimit);
      ++i;
    }
    if (negativeExponent) exponent = -exponent;
  }

  if (i == bodyStart || i != length) return Failure(i);

  DecimalParse parse;
  parse.negative = negative;
  parse.digits = digits;
  parse.scale = std::clamp(exponent - fractionDigits, -kScaleLimit, kScaleLimit);
  return parse;
}

DecimalResult ConvertDecimal(std::string_view text) {
  const DecimalParse parse = ParseDecimal(text);
  if (parse.errorPosition != 0) return {0, parse.errorPosition};
  // Thousands of digits overflow while they are read, whatever the exponent.
  if (std::isinf(parse.digits)) ThrowOverflow();
  const Extended magnitude = ScaleByPowerOfTen(parse.digits, parse.scale);
  if (std::isinf(magnitude)) ThrowOverflow();
  return {parse.negative ? -magnitude : magnitude, 0};
}

}  // namespace parsurf

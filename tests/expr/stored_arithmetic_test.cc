// StoredSum, StoredDifference, StoredProduct and StoredQuotient against the
// extended operations they stand for, over doubles built to reach every
// branch: exponent gaps around the limit of the exact sum, sums and products
// near a tie of the second rounding, the ends of the fast ranges,
// subnormals, the overflow boundary, infinities and NaNs.
#include "expr/stored_arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "numeric/extended.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

enum class Operation { kSum, kDifference, kProduct, kQuotient };
constexpr std::array<Operation, 4> kOperations = {Operation::kSum, Operation::kDifference,
                                                  Operation::kProduct, Operation::kQuotient};
constexpr std::array<const char*, 4> kOperationNames = {"+", "-", "*", "/"};

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

std::string Hex(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (0x%016llx)", v, static_cast<unsigned long long>(Bits(v)));
  return text;
}

// A value or EOverflow.
struct Outcome {
  bool overflow = false;
  std::uint64_t bits = 0;
  bool operator==(const Outcome&) const = default;
};

template <typename Call>
Outcome Capture(Call call) {
  try {
    return {false, Bits(call())};
  } catch (const EOverflow&) {
    return {true, 0};
  }
}

// The operation as the evaluator defines it.
Outcome ExtendedOutcome(Operation op, double a, double b) {
  return Capture([&] {
    const Extended x = a;
    switch (op) {
      case Operation::kSum:
        return StoreDouble(x + b);
      case Operation::kDifference:
        return StoreDouble(x - b);
      case Operation::kProduct:
        return StoreDouble(x * b);
      case Operation::kQuotient:
        return StoreDouble(x / b);
    }
    return 0.0;
  });
}

Outcome StoredOutcome(Operation op, double a, double b) {
  return Capture([&] {
    switch (op) {
      case Operation::kSum:
        return StoredSum(a, b);
      case Operation::kDifference:
        return StoredDifference(a, b);
      case Operation::kProduct:
        return StoredProduct(a, b);
      case Operation::kQuotient:
        return StoredQuotient(a, b);
    }
    return 0.0;
  });
}

std::uint32_t FieldOf(double v) {
  return static_cast<std::uint32_t>(Bits(v) >> 52) & 0x7ff;
}

// Doubles from fixed seeds, so that every run checks the same pairs.
class Doubles {
 public:
  explicit Doubles(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Next() { return rng_(); }
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  std::uint32_t Field(std::uint32_t low, std::uint32_t high) { return low + Below(high - low + 1); }

  // A random sign and significand under the given exponent field; one in
  // four has its low bits cleared, so that short significands (exact
  // products, exact sums) come up too.
  double WithField(std::uint32_t field) {
    std::uint64_t fraction = rng_() & kFractionMask;
    if (Below(4) == 0) fraction &= ~((std::uint64_t{1} << Below(53)) - 1);
    return Make(rng_() & 1, field, fraction);
  }

  static double Make(std::uint64_t sign, std::uint32_t field, std::uint64_t fraction) {
    return std::bit_cast<double>(sign << 63 | std::uint64_t{field} << 52 |
                                 (fraction & kFractionMask));
  }

 private:
  std::mt19937_64 rng_;
};

// The inverse of an odd m modulo 2^53.
std::uint64_t InverseModulo53(std::uint64_t m) {
  std::uint64_t x = m;  // right to 3 bits; each step doubles that
  for (int i = 0; i < 5; ++i) x *= 2 - m * x;
  return x & ((std::uint64_t{1} << 53) - 1);
}

// A significand mb such that the product of the significands ma * mb has
// the given 53 low bits; ma must be odd. The result may fall below 2^52, and
// is then not a significand; the caller tries again.
std::uint64_t SignificandForLowBits(std::uint64_t ma, std::uint64_t lowBits) {
  return (lowBits * InverseModulo53(ma)) & ((std::uint64_t{1} << 53) - 1);
}

using PairMaker = std::function<std::pair<double, double>(Doubles&)>;

struct PairFamily {
  const char* name;
  PairMaker make;
};

// Low 53 bits of a significand product: bits 52 to 41 near the patterns
// where the 64-bit rounding can land on a tie of the 53-bit one (for either
// position of the leading bit), bits 40 to 0 near the ends and the middle
// of the first rounding.
std::uint64_t NearTieLowBits(Doubles& d) {
  static constexpr std::array<std::uint64_t, 14> kMiddle = {0x7fe, 0x7ff, 0x800, 0x801, 0x3fe,
                                                            0x3ff, 0x400, 0x401, 0xbff, 0xc00,
                                                            0x000, 0xfff, 0x001, 0xffe};
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 40;
  const std::array<std::uint64_t, 8> lows = {0,
                                             1,
                                             kHalf - 1,
                                             kHalf,
                                             kHalf + 1,
                                             2 * kHalf - 1,
                                             d.Next() & (2 * kHalf - 1),
                                             d.Next() & 0xff};
  return kMiddle[d.Below(kMiddle.size())] << 41 | lows[d.Below(lows.size())];
}

// A pair whose significand product ends in NearTieLowBits, with exponent
// fields drawn from [low, high].
std::pair<double, double> NearTieProduct(Doubles& d, std::uint32_t low, std::uint32_t high) {
  for (;;) {
    const std::uint64_t ma = (std::uint64_t{1} << 52) | (d.Next() & kFractionMask) | 1;
    const std::uint64_t mb = SignificandForLowBits(ma, NearTieLowBits(d));
    if (mb < (std::uint64_t{1} << 52)) continue;
    return {Doubles::Make(d.Below(2), d.Field(low, high), ma),
            Doubles::Make(d.Below(2), d.Field(low, high), mb)};
  }
}

const PairFamily kFamilies[] = {
    {"any bit patterns",
     [](Doubles& d) {
       return std::pair{std::bit_cast<double>(d.Next()), std::bit_cast<double>(d.Next())};
     }},
    {"any finite values",
     [](Doubles& d) {
       return std::pair{d.WithField(d.Field(0, 2046)), d.WithField(d.Field(0, 2046))};
     }},
    {"exponent gaps around the exact-sum limit",
     [](Doubles& d) {
       static constexpr std::array<std::uint32_t, 22> kGaps = {
           0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 52, 53, 54, 55, 63, 64, 65, 66};
       const std::uint32_t gap = kGaps[d.Below(kGaps.size())];
       const std::uint32_t high = d.Field(gap, 2046);
       const double a = d.WithField(high);
       const double b = d.WithField(high - gap);
       return d.Below(2) == 0 ? std::pair{a, b} : std::pair{b, a};
     }},
    {"sums near a tie of the second rounding",
     [](Doubles& d) {
       // b is about half a unit in the last place of a, give or take a
       // little, so that the extended sum lands on or next to a tie.
       const std::uint32_t field = d.Field(54, 2046);
       std::uint64_t fraction = d.Next();
       if (d.Below(3) == 0) fraction = d.Below(2) == 0 ? kFractionMask : 0;  // carries, binade ends
       const double a = Doubles::Make(d.Below(2), field, fraction);
       const std::uint64_t tail =
           d.Below(2) == 0 ? d.Next() : (std::uint64_t{1} << d.Below(52)) - 1;
       const std::uint32_t below = field - 53 + d.Below(3) - 1;  // 2^-54, 2^-53, 2^-52 of a
       const double b = Doubles::Make(d.Below(2), below, tail);
       return d.Below(2) == 0 ? std::pair{a, b} : std::pair{b, a};
     }},
    {"products of normal values",
     [](Doubles& d) {
       return std::pair{d.WithField(d.Field(700, 1340)), d.WithField(d.Field(700, 1340))};
     }},
    {"products near a tie of the second rounding",
     [](Doubles& d) { return NearTieProduct(d, 700, 1340); }},
    {"products near a tie at the ends of the range",
     [](Doubles& d) {
       auto [a, b] = NearTieProduct(d, 1, 2046);
       // Aim the product at the subnormal range or the overflow boundary.
       const std::uint32_t target = d.Below(2) == 0 ? d.Field(1000, 1030) : d.Field(3060, 3075);
       const std::uint32_t fa =
           d.Field(target > 2046 ? target - 2046 : 1, std::min(target - 1, 2046u));
       return std::pair{Doubles::Make(Bits(a) >> 63, fa, Bits(a)),
                        Doubles::Make(Bits(b) >> 63, target - fa, Bits(b))};
     }},
    {"products with a short factor",
     [](Doubles& d) {
       // 1 to 14 significant bits, around the 11 that make the product exact;
       // the other factor anywhere, so that the product reaches the
       // subnormals and the overflow boundary.
       const std::uint64_t cut = std::uint64_t{1} << (39 + d.Below(14));
       const double a = Doubles::Make(d.Below(2), d.Field(0, 2046), d.Next() & ~(cut - 1));
       const double b = d.WithField(d.Below(2) == 0 ? d.Field(0, 2046) : 2093 - FieldOf(a));
       return d.Below(2) == 0 ? std::pair{a, b} : std::pair{b, a};
     }},
    {"subnormals and zeros",
     [](Doubles& d) {
       const double a = d.WithField(0);
       const double b =
           d.Below(2) == 0 ? d.WithField(d.Field(0, 60)) : d.WithField(d.Field(0, 2046));
       return d.Below(2) == 0 ? std::pair{a, b} : std::pair{b, a};
     }},
    {"near the overflow boundary",
     [](Doubles& d) {
       const std::uint32_t field = d.Field(2020, 2046);
       const double a =
           d.Below(4) == 0 ? Doubles::Make(d.Below(2), 2046, kFractionMask) : d.WithField(field);
       return std::pair{a, d.WithField(d.Field(field - 60, 2046))};
     }},
    {"quotients near a tie of the second rounding",
     [](Doubles& d) {
       // Random pairs until the extended quotient's 11 bits below the 53
       // that are kept lie within 2 of a tie, 10000000000 (one pair in
       // sixteen is taken as it comes).
       for (;;) {
         const double a = d.WithField(d.Field(900, 1150));
         const double b = d.WithField(d.Field(900, 1150));
         const Extended quotient = static_cast<Extended>(a) / b;
         std::uint64_t significand = 0;  // the low 8 bytes of an x87 value
         std::memcpy(&significand, &quotient, sizeof significand);
         if ((significand & 0x7ff) - 0x3fe <= 4 || d.Below(16) == 0) return std::pair{a, b};
       }
     }},
    {"quotients by powers of two",
     [](Doubles& d) {
       const std::uint64_t fraction =
           d.Below(8) == 0 ? std::uint64_t{1} << d.Below(52) : 0;  // subnormal powers too
       const double b = Doubles::Make(d.Below(2), d.Below(8) == 0 ? 0 : d.Field(1, 2046), fraction);
       return std::pair{d.WithField(d.Field(0, 2046)), b};
     }},
    {"quotients at the ends of the exact range",
     [](Doubles& d) {
       const std::uint32_t fb = d.Field(1, 2046);
       const std::uint32_t shift = d.Below(2) == 0 ? d.Field(0, 10) : 2046 - d.Field(0, 10);
       const std::uint32_t fa = std::min(2047u, fb > 1023 - shift ? fb - 1023 + shift : 0);
       return std::pair{d.WithField(std::min(fa, 2046u)), Doubles::Make(d.Below(2), fb, 0)};
     }},
};

// Every family's pairs through all four operations. The counts at the end
// make sure that the families reach every path and the cases where the two
// roundings really differ from one; otherwise the comparison would prove
// little.
TEST(StoredArithmeticTest, MatchesTheExtendedOperationOnEveryFamily) {
  constexpr int kPairsPerFamily = 20000;
  int failures = 0;
  int sumFast = 0;
  int sumSlow = 0;
  int productExact = 0;
  int productConfirmed = 0;
  int productExtended = 0;
  int quotientFast = 0;
  int sumRoundedTwice = 0;
  int productRoundedTwice = 0;
  int quotientRoundedTwice = 0;
  std::uint64_t seed = 1;
  for (const PairFamily& family : kFamilies) {
    SCOPED_TRACE(family.name);
    Doubles doubles(seed++);
    for (int i = 0; i < kPairsPerFamily && failures < 10; ++i) {
      const auto [a, b] = family.make(doubles);
      std::array<Outcome, kOperations.size()> expected;
      for (std::size_t k = 0; k < kOperations.size(); ++k) {
        expected[k] = ExtendedOutcome(kOperations[k], a, b);
        const Outcome actual = StoredOutcome(kOperations[k], a, b);
        if (actual != expected[k]) {
          ++failures;
          ADD_FAILURE() << Hex(a) << " " << kOperationNames[k] << " " << Hex(b) << ": got "
                        << (actual.overflow ? "EOverflow" : Hex(std::bit_cast<double>(actual.bits)))
                        << ", expected "
                        << (expected[k].overflow ? "EOverflow"
                                                 : Hex(std::bit_cast<double>(expected[k].bits)));
        }
      }

      (stored_detail::SumIsExact(a, b) ? sumFast : sumSlow)++;
      if (stored_detail::QuotientIsExact(a, b)) ++quotientFast;
      const double sum = a + b;
      if (std::isfinite(sum) && !expected[0].overflow && expected[0].bits != Bits(sum)) {
        ++sumRoundedTwice;
      }
      const double quotient = a / b;
      if (std::isnormal(quotient) && !expected[3].overflow && expected[3].bits != Bits(quotient)) {
        ++quotientRoundedTwice;
      }
      // The product's three cases: exact, the plain product is the stored
      // extended one, or it is not (or is out of the normal range).
      const double product = a * b;
      if (stored_detail::ProductIsExact(a, b) && stored_detail::IsNormal(product)) {
        ++productExact;
      } else if (std::isfinite(product) && !expected[2].overflow &&
                 expected[2].bits == Bits(product)) {
        ++productConfirmed;
      } else {
        ++productExtended;
      }
      if (std::isnormal(product) && !expected[2].overflow && expected[2].bits != Bits(product)) {
        ++productRoundedTwice;
      }
    }
  }
  EXPECT_GT(sumFast, 5000);
  EXPECT_GT(sumSlow, 5000);
  EXPECT_GT(sumRoundedTwice, 500);
  EXPECT_GT(productExact, 5000);
  EXPECT_GT(productConfirmed, 5000);
  EXPECT_GT(productExtended, 5000);
  EXPECT_GT(quotientFast, 5000);
  EXPECT_GT(productRoundedTwice, 500);
  EXPECT_GT(quotientRoundedTwice, 100);
}

TEST(StoredArithmeticTest, SpecialValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kMax = std::numeric_limits<double>::max();
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           2.0,
                           0.5,
                           3.0,
                           kMax,
                           -kMax,
                           0x1p-1022,
                           0x1p-1074,
                           -0x1p-1074,
                           0x1p-256,
                           0x1.fffffffffffffp+255,
                           0x1p1013,
                           0x1.fffffffffffffp+1012,
                           kInf,
                           -kInf,
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           std::bit_cast<double>(std::uint64_t{0x7ff0000000000001}),  // signalling
                           std::bit_cast<double>(std::uint64_t{0xfff8000000000123}),
                           1.0 + 0x1p-52,
                           0x1.0000000000001p-53};
  for (double a : values) {
    for (double b : values) {
      for (std::size_t k = 0; k < kOperations.size(); ++k) {
        SCOPED_TRACE(Hex(a) + " " + kOperationNames[k] + " " + Hex(b));
        EXPECT_EQ(StoredOutcome(kOperations[k], a, b), ExtendedOutcome(kOperations[k], a, b));
      }
    }
  }
}

// Cases where one rounding and two differ, worked out by hand.
TEST(StoredArithmeticTest, KnownDoubleRoundings) {
  // 1 + (2^-53 + 2^-105): the extended sum is the tie 1 + 2^-53, which goes
  // to 1; the plain double sum goes up.
  EXPECT_EQ(Bits(StoredSum(1.0, 0x1.0000000000001p-53)), Bits(1.0));
  EXPECT_EQ(Bits(StoredDifference(1.0, -0x1.0000000000001p-53)), Bits(1.0));
  // A square whose extended value is a tie that goes to even.
  constexpr double kBase = 0x1.a4b2585a60018p+0;
  EXPECT_EQ(Bits(StoredProduct(kBase, kBase)), Bits(0x1.59acd713c3986p+1));
  // Exact cases on the fast paths.
  EXPECT_EQ(Bits(StoredProduct(2.0, 0.1)), Bits(0.2));
  EXPECT_EQ(Bits(StoredQuotient(0.1, 4.0)), Bits(0.025));
  EXPECT_EQ(Bits(StoredSum(-0.0, -0.0)), Bits(-0.0));
  EXPECT_EQ(Bits(StoredDifference(0.5, 0.5)), Bits(0.0));
  EXPECT_EQ(Bits(StoredProduct(-0.0, 3.0)), Bits(-0.0));
  // Overflow is a fault on every path.
  EXPECT_THROW(StoredSum(0x1.fffffffffffffp+1023, 0x1p971), EOverflow);
  EXPECT_NO_THROW(StoredSum(0x1.fffffffffffffp+1023, 0x1p969));
  // Just below the overflow boundary, the extended sum rounds up onto it
  // and storing it overflows; the plain double sum would not.
  EXPECT_THROW(StoredSum(0x1.fffffffffffffp+1023, 0x1.fffffffffffffp+969), EOverflow);
  EXPECT_THROW(StoredProduct(0x1p1000, 0x1p24), EOverflow);
  EXPECT_THROW(StoredQuotient(0x1p1000, 0x1p-24), EOverflow);
}

}  // namespace
}  // namespace parsurf

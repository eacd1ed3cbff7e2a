#include "expr/item_operations.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "expr/each_byte.h"
#include "expr/item_kinds.h"

namespace parsurf {

namespace {

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// One step of IntegerPower: the product in extended precision, stored.
double PowerStep(double p, double base) {
  return StoreDouble(static_cast<Extended>(p) * base);
}

// One case for every byte (expr/each_byte.h); those of other kinds give the
// message.
template <std::uint8_t kKind>
Message BinaryOrMalformed(double a, double b, double& result, const StopRequest* stop) {
  if constexpr (RoleOf(kKind) == ItemRole::kBinary) {
    return BinaryOperation<kKind>(a, b, result, stop);
  } else {
    return messages::kMalformedProgram;
  }
}

template <std::uint8_t kKind>
Message UnaryOrMalformed(double v, double& result) {
  if constexpr (RoleOf(kKind) == ItemRole::kNegation || RoleOf(kKind) == ItemRole::kFunction) {
    return UnaryOperation<kKind>(v, result);
  } else {
    return messages::kMalformedProgram;
  }
}

}  // namespace

Message ApplyBinary(std::uint8_t kind, double a, double b, double& result,
                    const StopRequest* stop) {
#define PARSURF_BINARY_CASE(n) \
  case n:                      \
    return BinaryOrMalformed<(n)>(a, b, result, stop);
  switch (kind) { PARSURF_EACH_BYTE(PARSURF_BINARY_CASE) }
#undef PARSURF_BINARY_CASE
  return messages::kMalformedProgram;
}

Message ApplyUnary(std::uint8_t kind, double v, double& result) {
#define PARSURF_UNARY_CASE(n) \
  case n:                     \
    return UnaryOrMalformed<(n)>(v, result);
  switch (kind) { PARSURF_EACH_BYTE(PARSURF_UNARY_CASE) }
#undef PARSURF_UNARY_CASE
  return messages::kMalformedProgram;
}

double IntegerPower(double base, std::int32_t n, const StopRequest* stop) {
  // |n| in unsigned arithmetic, so that -2147483648 gives 2147483648.
  std::uint32_t remaining =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);

  // The loop's only state is p, so once p repeats its bit pattern the rest of
  // the loop is known and is skipped. Rounding is monotone, so |p| never turns
  // back: the only repeats are a fixed point (a base of 1 or 0, or a product
  // that no longer moves, such as a subnormal p times 0.9) and a 2-cycle of
  // alternating sign (a negative base). The steps run in plain stretches,
  // which keeps the hot loop as short as the plain one; two more steps after
  // each stretch show whether p has settled. Every step taken is a step of
  // the plain loop, so every fault is too. A stop request is looked at
  // between stretches, which costs nothing measurable; a power of at most
  // one stretch never looks at it.
  constexpr std::uint32_t kStretch = 1024;
  double p = 1.0;
  while (remaining > 0) {
    const std::uint32_t steps = std::min(remaining, kStretch);
    for (std::uint32_t i = 0; i < steps; ++i) p = PowerStep(p, base);
    remaining -= steps;
    if (remaining == 0) break;
    if (IsStopRequested(stop)) [[unlikely]]
      throw EvaluationStopped();
    if (remaining < 2) continue;
    const double once = PowerStep(p, base);
    const double twice = PowerStep(once, base);
    remaining -= 2;
    if (SameBits(twice, p)) {
      // twice, once, twice, once, ... (once is twice itself at a fixed point)
      p = remaining % 2 == 0 ? twice : once;
      break;
    }
    p = twice;
  }
  if (n < 0) {
    if (p == 0.0) ThrowZeroDivide();
    p = StoreDouble(1.0L / p);
  }
  return p;
}

std::int32_t Factorial(std::int32_t n) {
  // The product wraps modulo 2^32; from 34 on it holds the factor 2^32 and
  // stays 0, so the loop never needs to go further.
  constexpr std::int32_t kFirstZero = 34;
  const std::int32_t last = std::min(n, kFirstZero);
  std::uint32_t product = 1;
  for (std::int32_t i = 2; i <= last; ++i) product *= static_cast<std::uint32_t>(i);
  return static_cast<std::int32_t>(product);
}

}  // namespace parsurf

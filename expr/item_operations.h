// What the items of a program compute: the binary operators, the unary
// minus and the twelve functions on doubles, each as the language defines it
// (extended precision where it asks for it, one rounding to a double, the
// domain checks with their messages, the faults). The evaluator runs these,
// and so does the compiler's constant folding, so a folded value is exactly
// the value the evaluation would give.
//
// A fallible operation returns the message that ends the evaluation and
// leaves `result` alone, or returns an empty message and writes `result`.
// Faults raise EOverflow, EZeroDivide or EInvalidOp; a power raises
// EvaluationStopped when `stop` is given and set during a long power.
// Nothing here allocates.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "expr/epsilon.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/stop_request.h"
#include "expr/stored_arithmetic.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf {

// A message that ends the evaluation; empty when the operation succeeded.
using Message = std::string_view;

// base^n by |n| multiplications, each rounded to a double; for n < 0 the
// reciprocal of that. Raises EOverflow when a product or the reciprocal
// leaves the double range and EZeroDivide when the reciprocal is of 0.
// Stops multiplying once the product repeats (a fixed point, or a sign that
// only alternates), which changes no result; a product that keeps moving
// costs |n| steps, seconds for |n| near 2^31. Between stretches of 1024
// steps it raises EvaluationStopped when `stop` is given and set.
double IntegerPower(double base, std::int32_t n, const StopRequest* stop = nullptr);

// n! in wrapping 32-bit arithmetic; 1 for n <= 1.
std::int32_t Factorial(std::int32_t n);

namespace item_operations_detail {

// From this magnitude on, SIN and COS give 0.
inline constexpr double kTrigLimit = 0x1p63;

inline constexpr Extended kHalfPi = 1.57079632679489661923132169163975144L;

// The double nearest to pi/2, which ARCSIN gives at 1.
inline constexpr double kHalfPiDouble = 1.5707963267948966;

// arctan(v / sqrt(1 - v*v)) for |v| < 1: the quotient in extended precision,
// its arc tangent by the library's double atan.
inline Extended ArcsinInside(double v) {
  const Extended x = v;
  const Extended quotient = x / std::sqrt(1.0L - x * x);
  return std::atan(static_cast<double>(quotient));
}

}  // namespace item_operations_detail

inline double NotInfinite(double value) {
  if (std::isinf(value)) [[unlikely]]
    ThrowOverflow();
  return value;
}

// RoundToInt32 for a double. Inside the range, cvtsd2si rounds to nearest
// with ties to even, as rint does in the default rounding mode, which the
// program never changes; outside it RoundToInt32 raises EInvalidOp.
inline std::int32_t RoundDouble(double v) {
  if (v >= -2147483648.5 && v < 2147483647.5) [[likely]]
    return _mm_cvtsd_si32(_mm_set_sd(v));
  return RoundToInt32(v);
}

inline double Sine(double v) {
  if (std::fabs(v) >= item_operations_detail::kTrigLimit) [[unlikely]]
    return 0.0;
  return std::sin(v);
}

inline double Cosine(double v) {
  if (std::fabs(v) >= item_operations_detail::kTrigLimit) [[unlikely]]
    return 0.0;
  return std::cos(v);
}

inline double Exponential(double v) {
  return NotInfinite(std::exp(v));
}

inline double Square(double v) {
  return StoredProduct(v, v);
}

inline Message Quotient(double a, double b, double& result) {
  if (AtMostEpsilon(std::fabs(b))) [[unlikely]]
    return messages::kDivisionByZero;
  result = StoredQuotient(a, b);
  return {};
}

// a^b: 1 for b = 0; an integer b goes to IntegerPower with any base; any
// other b needs a base of at least 1e-15. Rounding b comes before the base is
// looked at, so an exponent beyond the 32-bit range raises EInvalidOp.
inline Message Power(double a, double b, double& result, const StopRequest* stop) {
  if (b == 0.0) {
    result = 1.0;
    return {};
  }
  const std::int32_t n = RoundDouble(b);
  if (static_cast<double>(n) == b) {
    // A square is 1 * a, which is a itself (an infinite a overflows either
    // way), times a: one rounded product, as SQR.
    result = n == 2 ? Square(a) : IntegerPower(a, n, stop);
    return {};
  }
  if (AtMostEpsilon(a)) return messages::kBadPowerBase;
  result = NotInfinite(std::pow(a, b));
  return {};
}

inline Message Logarithm(double v, double& result) {
  if (AtMostEpsilon(v)) [[unlikely]]
    return messages::kBadLogArgument;
  result = std::log(v);
  return {};
}

// SIN over COS, both doubles, divided in extended precision and stored once.
inline Message Tangent(double v, double& result) {
  const double cosine = Cosine(v);
  if (AtMostEpsilon(std::fabs(cosine))) [[unlikely]]
    return messages::kUndefinedTangent;
  result = StoredQuotient(Sine(v), cosine);
  return {};
}

// The square root in extended precision, stored: exactly the double root.
inline Message SquareRoot(double v, double& result) {
  if (v < 0.0) [[unlikely]]
    return messages::kNegativeRootArgument;
  result = static_cast<double>(std::sqrt(static_cast<Extended>(v)));
  return {};
}

inline Message Arcsin(double v, double& result) {
  using namespace item_operations_detail;
  if (std::fabs(v) < 1.0) {
    result = static_cast<double>(ArcsinInside(v));
  } else if (v == 1.0) {
    result = kHalfPiDouble;
  } else if (v == -1.0) {
    result = -kHalfPiDouble;
  } else {
    return messages::kBadArcsinArgument;
  }
  return {};
}

inline Message Arccos(double v, double& result) {
  using namespace item_operations_detail;
  if (std::fabs(v) < 1.0) {
    result = static_cast<double>(kHalfPi - ArcsinInside(v));
  } else if (v == 1.0) {
    result = 0.0;
  } else if (v == -1.0) {
    result = kPi;
  } else {
    return messages::kBadArccosArgument;
  }
  return {};
}

inline Message FactorialOf(double v, double& result) {
  // The sign is tested before rounding, so a large negative value gets the
  // message rather than EInvalidOp.
  if (v < 0.0) return messages::kBadFactorialArgument;
  const std::int32_t n = RoundDouble(v);
  if (static_cast<double>(n) != v) return messages::kBadFactorialArgument;
  result = Factorial(n);
  return {};
}

// The operation of each binary operator kind of expr/item_kinds.h on its
// left operand a and right operand b, the kind known at compile time. A kind
// without its operation here does not compile.
template <std::uint8_t kKind>
[[gnu::always_inline]] inline Message BinaryOperation(double a, double b, double& result,
                                                      const StopRequest* stop) {
  if constexpr (kKind == '+') {
    result = StoredSum(a, b);
  } else if constexpr (kKind == '-') {
    result = StoredDifference(a, b);
  } else if constexpr (kKind == '*') {
    result = StoredProduct(a, b);
  } else if constexpr (kKind == '/') {
    return Quotient(a, b, result);
  } else {
    static_assert(kKind == '^', "a binary operator kind without its operation");
    return Power(a, b, result, stop);
  }
  return {};
}

// The operation of the unary minus and of each function kind on v.
template <std::uint8_t kKind>
[[gnu::always_inline]] inline Message UnaryOperation(double v, double& result) {
  if constexpr (kKind == code::kNegate) {
    result = -v;
  } else if constexpr (kKind == code::kSin) {
    result = Sine(v);
  } else if constexpr (kKind == code::kCos) {
    result = Cosine(v);
  } else if constexpr (kKind == code::kExp) {
    result = Exponential(v);
  } else if constexpr (kKind == code::kLn) {
    return Logarithm(v, result);
  } else if constexpr (kKind == code::kArctan) {
    result = std::atan(v);
  } else if constexpr (kKind == code::kTan) {
    return Tangent(v, result);
  } else if constexpr (kKind == code::kSqr) {
    result = Square(v);
  } else if constexpr (kKind == code::kSqrt) {
    return SquareRoot(v, result);
  } else if constexpr (kKind == code::kAbs) {
    result = std::fabs(v);
  } else if constexpr (kKind == code::kArcsin) {
    return Arcsin(v, result);
  } else if constexpr (kKind == code::kArccos) {
    return Arccos(v, result);
  } else {
    static_assert(kKind == code::kFactorial, "a function kind without its operation");
    return FactorialOf(v, result);
  }
  return {};
}

// The same for a kind known only at run time (the compiler's constant
// folding): a binary operator kind on a and b, the unary minus or a function
// on v. Any other kind is a malformed program.
Message ApplyBinary(std::uint8_t kind, double a, double b, double& result,
                    const StopRequest* stop = nullptr);
Message ApplyUnary(std::uint8_t kind, double v, double& result);

}  // namespace parsurf

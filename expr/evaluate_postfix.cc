#include "expr/evaluate_postfix.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/epsilon.h"
#include "expr/messages.h"
#include "expr/stored_arithmetic.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf {
namespace {

// From this magnitude on, SIN and COS give 0.
constexpr double kTrigLimit = 0x1p63;

constexpr Extended kHalfPi = 1.57079632679489661923132169163975144L;

// The double nearest to pi/2, which ARCSIN gives at 1.
constexpr double kHalfPiDouble = 1.5707963267948966;

// A message that ends the evaluation; the fallible items set it and return
// their argument instead of a value.
using Message = std::string_view;

double NotInfinite(double value) {
  if (std::isinf(value)) [[unlikely]]
    ThrowOverflow();
  return value;
}

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// One step of IntegerPower: the product in extended precision, stored.
double PowerStep(double p, double base) {
  return StoreDouble(static_cast<Extended>(p) * base);
}

// RoundToInt32 for a double. Inside the range, cvtsd2si rounds to nearest
// with ties to even, as rint does in the default rounding mode, which the
// program never changes; outside it RoundToInt32 raises EInvalidOp.
std::int32_t RoundDouble(double v) {
  if (v >= -2147483648.5 && v < 2147483647.5) [[likely]]
    return _mm_cvtsd_si32(_mm_set_sd(v));
  return RoundToInt32(v);
}

double Sine(double v) {
  return std::fabs(v) >= kTrigLimit ? 0.0 : std::sin(v);
}
double Cosine(double v) {
  return std::fabs(v) >= kTrigLimit ? 0.0 : std::cos(v);
}

// arctan(v / sqrt(1 - v*v)) for |v| < 1: the quotient in extended precision,
// its arc tangent by the library's double atan.
Extended ArcsinInside(double v) {
  const Extended x = v;
  const Extended quotient = x / std::sqrt(1.0L - x * x);
  return std::atan(static_cast<double>(quotient));
}

// a^b: 1 for b = 0; an integer b goes to IntegerPower with any base; any
// other b needs a base of at least 1e-15. Rounding b comes before the base is
// looked at, so an exponent beyond the 32-bit range raises EInvalidOp.
double Power(double a, double b, Message& message, const StopRequest* stop) {
  if (b == 0.0) return 1.0;
  const std::int32_t n = RoundDouble(b);
  if (static_cast<double>(n) == b) return IntegerPower(a, n, stop);
  if (AtMostEpsilon(a)) {
    message = messages::kBadPowerBase;
    return a;
  }
  return NotInfinite(std::pow(a, b));
}

double FactorialOf(double v, Message& message) {
  // The sign is tested before rounding, so a large negative value gets the
  // message rather than EInvalidOp.
  if (v < 0.0) {
    message = messages::kBadFactorialArgument;
    return v;
  }
  const std::int32_t n = RoundDouble(v);
  if (static_cast<double>(n) != v) {
    message = messages::kBadFactorialArgument;
    return v;
  }
  return Factorial(n);
}

// SIN over COS, both doubles, divided in extended precision and stored once.
double Tangent(double v, Message& message) {
  const double cosine = Cosine(v);
  if (AtMostEpsilon(std::fabs(cosine))) {
    message = messages::kUndefinedTangent;
    return v;
  }
  return StoredQuotient(Sine(v), cosine);
}

double Arcsin(double v, Message& message) {
  if (std::fabs(v) < 1.0) return static_cast<double>(ArcsinInside(v));
  if (v == 1.0) return kHalfPiDouble;
  if (v == -1.0) return -kHalfPiDouble;
  message = messages::kBadArcsinArgument;
  return v;
}

double Arccos(double v, Message& message) {
  if (std::fabs(v) < 1.0) return static_cast<double>(kHalfPi - ArcsinInside(v));
  if (v == 1.0) return 0.0;
  if (v == -1.0) return kPi;
  message = messages::kBadArccosArgument;
  return v;
}

[[gnu::noinline, gnu::cold]] double Fail(std::string& errorText, Message message) {
  errorText = message;
  return 0.0;
}

[[gnu::noinline, gnu::cold]] double Malformed(std::string& errorText) {
  return Fail(errorText, messages::kMalformedProgram);
}

// The evaluation loop. With kEndMarkAhead the caller has checked that the
// last item is the end mark, so the loop needs no test for the end of the
// program; otherwise it stops after the last item.
template <bool kEndMarkAhead>
double Run(const Variables& vars, const PostfixProgram& program, std::string& errorText,
           const StopRequest* stop) {
  // The top of the stack lives in `top`, the values under it in
  // below[1] .. below[height - 1]. A push stores the old top at
  // below[height]; the first push writes the meaningless initial top to
  // below[0]. At most kProgramSize items are read and each adds at most one
  // value, so a push never writes past below[kProgramSize - 1].
  std::array<double, kProgramSize> below;
  std::size_t height = 0;
  double top = 0.0;
  const auto push = [&](double value) {
    below[height] = top;
    top = value;
    ++height;
  };
  // One dispatch per item over every kind. Each operator checks that it
  // finds its operands before it touches the stack.
  Message message;
  const PostfixItem* const end = program.data() + program.size();
  for (const PostfixItem* next = program.data(); kEndMarkAhead || next != end;) {
    const PostfixItem& item = *next++;
    switch (item.Kind) {
      case code::kEnd:
        if (height != 1) [[unlikely]]
          return Malformed(errorText);
        return top;
      case code::kMalformed:
        return Malformed(errorText);
      case code::kNumber:
        push(item.Value);
        continue;
      case 'K':
        push(vars.K);
        continue;
      case 'N':
        push(vars.N);
        continue;
      case 'R':
        push(vars.R);
        continue;
      case 'S':
        push(vars.S);
        continue;
      case 'T':
        push(vars.T);
        continue;
      case 'X':
        push(vars.X);
        continue;
      case 'Y':
        push(vars.Y);
        continue;
      case 'Z':
        push(vars.Z);
        continue;
      case '+':
        if (height < 2) [[unlikely]]
          return Malformed(errorText);
        --height;
        top = StoredSum(below[height], top);
        continue;
      case '-':
        if (height < 2) [[unlikely]]
          return Malformed(errorText);
        --height;
        top = StoredDifference(below[height], top);
        continue;
      case '*':
        if (height < 2) [[unlikely]]
          return Malformed(errorText);
        --height;
        top = StoredProduct(below[height], top);
        continue;
      case '/':
        if (height < 2) [[unlikely]]
          return Malformed(errorText);
        if (AtMostEpsilon(std::fabs(top))) [[unlikely]]
          return Fail(errorText, messages::kDivisionByZero);
        --height;
        top = StoredQuotient(below[height], top);
        continue;
      case '^':
        if (height < 2) [[unlikely]]
          return Malformed(errorText);
        --height;
        top = Power(below[height], top, message, stop);
        break;
      case code::kNegate:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = -top;
        continue;
      case code::kSin:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = Sine(top);
        continue;
      case code::kCos:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = Cosine(top);
        continue;
      case code::kExp:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = NotInfinite(std::exp(top));
        continue;
      case code::kLn:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        if (AtMostEpsilon(top)) [[unlikely]]
          return Fail(errorText, messages::kBadLogArgument);
        top = std::log(top);
        continue;
      case code::kArctan:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = std::atan(top);
        continue;
      case code::kTan:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = Tangent(top, message);
        break;
      case code::kSqr:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = StoredProduct(top, top);
        continue;
      case code::kSqrt:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        if (top < 0.0) [[unlikely]]
          return Fail(errorText, messages::kNegativeRootArgument);
        top = static_cast<double>(std::sqrt(static_cast<Extended>(top)));
        continue;
      case code::kAbs:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = std::fabs(top);
        continue;
      case code::kArcsin:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = Arcsin(top, message);
        break;
      case code::kArccos:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = Arccos(top, message);
        break;
      case code::kFactorial:
        if (height == 0) [[unlikely]]
          return Malformed(errorText);
        top = FactorialOf(top, message);
        break;
      default:
        return Malformed(errorText);
    }
    if (!message.empty()) [[unlikely]]
      return Fail(errorText, message);
  }
  // No end mark within the program.
  return Malformed(errorText);
}

}  // namespace

double EvaluatePostfix(const Variables& vars, const PostfixProgram& program, std::string& errorText,
                       const StopRequest* stop) {
  if (!errorText.empty()) [[unlikely]] {
    if (errorText == messages::kBadExpression || errorText == messages::kBadNumber) return 0.0;
    errorText.clear();
  }
  // A compiled program always has the end mark as its last item; then the
  // loop meets an end mark at the latest there and need not watch the end.
  if (program.back().Kind == code::kEnd) [[likely]]
    return Run<true>(vars, program, errorText, stop);
  return Run<false>(vars, program, errorText, stop);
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
  // the plain loop, so every fault is too. A stop request is looked at once
  // per stretch, which costs nothing measurable.
  constexpr std::uint32_t kStretch = 1024;
  double p = 1.0;
  while (remaining > 0) {
    const std::uint32_t steps = std::min(remaining, kStretch);
    for (std::uint32_t i = 0; i < steps; ++i) p = PowerStep(p, base);
    remaining -= steps;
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

#include "expr/evaluate_postfix.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expr/messages.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf {
namespace {

// The extended value nearest to 1e-15. No double lies between it and the
// double 1e-15 just above it, so for a double v, `v <= kEpsilon` holds
// exactly when v < 1e-15.
constexpr Extended kEpsilon = 1e-15L;

// From this magnitude on, SIN and COS give 0.
constexpr double kTrigLimit = 0x1p63;

constexpr Extended kHalfPi = 1.57079632679489661923132169163975144L;

// The double nearest to pi/2, which ARCSIN gives at 1.
constexpr double kHalfPiDouble = 1.5707963267948966;

// A message that ends the evaluation; empty when the item succeeded.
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

const double* VariableSlot(const ViewState& state, std::uint8_t kind) {
  switch (kind) {
    case 'K':
      return &state.VarK;
    case 'N':
      return &state.VarN;
    case 'R':
      return &state.VarR;
    case 'S':
      return &state.VarS;
    case 'T':
      return &state.VarT;
    case 'X':
      return &state.VarX;
    case 'Y':
      return &state.VarY;
    case 'Z':
      return &state.VarZ;
    default:
      return nullptr;
  }
}

bool IsBinaryOperator(std::uint8_t kind) {
  return kind == '+' || kind == '-' || kind == '*' || kind == '/' || kind == '^';
}

// a^b: 1 for b = 0; an integer b goes to IntegerPower with any base; any
// other b needs a base of at least 1e-15. Rounding b comes before the base is
// looked at, so an exponent beyond the 32-bit range raises EInvalidOp.
Message Power(double a, double b, double& result) {
  if (b == 0.0) {
    result = 1.0;
    return {};
  }
  const std::int32_t n = RoundToInt32(b);
  if (static_cast<double>(n) == b) {
    result = IntegerPower(a, n);
    return {};
  }
  if (a <= kEpsilon) return messages::kBadPowerBase;
  result = NotInfinite(std::pow(a, b));
  return {};
}

Message ApplyOperator(std::uint8_t kind, double a, double b, double& result) {
  const Extended x = a;
  switch (kind) {
    case '+':
      result = StoreDouble(x + b);
      return {};
    case '-':
      result = StoreDouble(x - b);
      return {};
    case '*':
      result = StoreDouble(x * b);
      return {};
    case '/':
      if (std::fabs(b) < kEpsilon) return messages::kDivisionByZero;
      result = StoreDouble(x / b);
      return {};
    case '^':
      return Power(a, b, result);
    default:
      return messages::kMalformedProgram;
  }
}

Message FactorialOf(double v, double& result) {
  // The sign is tested before rounding, so a large negative value gets the
  // message rather than EInvalidOp.
  if (v < 0.0) return messages::kBadFactorialArgument;
  const std::int32_t n = RoundToInt32(v);
  if (static_cast<double>(n) != v) return messages::kBadFactorialArgument;
  result = Factorial(n);
  return {};
}

// Replaces v by the function's value. An unknown kind is a malformed program.
Message ApplyFunction(std::uint8_t kind, double v, double& result) {
  switch (kind) {
    case code::kNegate:
      result = -v;
      return {};
    case code::kSin:
      result = Sine(v);
      return {};
    case code::kCos:
      result = Cosine(v);
      return {};
    case code::kExp:
      result = NotInfinite(std::exp(v));
      return {};
    case code::kLn:
      if (v <= kEpsilon) return messages::kBadLogArgument;
      result = std::log(v);
      return {};
    case code::kArctan:
      result = std::atan(v);
      return {};
    case code::kTan: {
      const Extended cosine = Cosine(v);
      if (std::fabs(cosine) <= kEpsilon) return messages::kUndefinedTangent;
      result = StoreDouble(Sine(v) / cosine);
      return {};
    }
    case code::kSqr: {
      const Extended x = v;
      result = StoreDouble(x * x);
      return {};
    }
    case code::kSqrt:
      if (v < 0.0) return messages::kNegativeRootArgument;
      result = static_cast<double>(std::sqrt(static_cast<Extended>(v)));
      return {};
    case code::kAbs:
      result = std::fabs(v);
      return {};
    case code::kArcsin:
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
    case code::kArccos:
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
    case code::kFactorial:
      return FactorialOf(v, result);
    default:
      return messages::kMalformedProgram;
  }
}

double Fail(std::string& errorText, Message message) {
  errorText = message;
  return 0.0;
}

}  // namespace

double EvaluatePostfix(const ViewState& state, const PostfixProgram& program,
                       std::string& errorText) {
  if (errorText == messages::kBadExpression || errorText == messages::kBadNumber) return 0.0;
  errorText.clear();

  // At most kProgramSize items are read and each adds at most one value, so
  // the stack cannot overflow.
  std::array<double, kProgramSize> stack;
  std::size_t height = 0;
  for (const PostfixItem& item : program) {
    const std::uint8_t kind = item.Kind;
    if (kind == code::kEnd) {
      if (height != 1) return Fail(errorText, messages::kMalformedProgram);
      return stack[0];
    }
    if (kind == code::kNumber) {
      stack[height++] = item.Value;
      continue;
    }
    if (const double* slot = VariableSlot(state, kind)) {
      stack[height++] = *slot;
      continue;
    }
    Message message;
    if (IsBinaryOperator(kind)) {
      if (height < 2) return Fail(errorText, messages::kMalformedProgram);
      const double b = stack[--height];
      message = ApplyOperator(kind, stack[height - 1], b, stack[height - 1]);
    } else {
      if (height < 1) return Fail(errorText, messages::kMalformedProgram);
      message = ApplyFunction(kind, stack[height - 1], stack[height - 1]);
    }
    if (!message.empty()) return Fail(errorText, message);
  }
  // No end mark within the program.
  return Fail(errorText, messages::kMalformedProgram);
}

double IntegerPower(double base, std::int32_t n) {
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
  // the plain loop, so every fault is too.
  constexpr std::uint32_t kStretch = 1024;
  double p = 1.0;
  while (remaining > 0) {
    const std::uint32_t steps = std::min(remaining, kStretch);
    for (std::uint32_t i = 0; i < steps; ++i) p = PowerStep(p, base);
    remaining -= steps;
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

// PlainEvaluatePostfix: the evaluator written as plainly as its rules read,
// a reference for the tests and the fuzz target that compare EvaluatePostfix
// with it.
//
// Every item is found by a chain of tests, every + - * / and SQR is one
// extended operation stored with StoreDouble, every threshold is compared in
// extended precision, and every rounding to an integer goes through
// RoundToInt32. It is slow and never used by the program. Bad programs get
// the same treatment as in EvaluatePostfix ("Chybný výraz", also at the
// malformed mark); it never reads outside the program or its stack. A fused
// item (an optimised program) is its plain operation on the operands the
// item names and those it takes from the stack. IntegerPower and Factorial are
// the library's own.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "expr/epsilon.h"
#include "expr/evaluate_postfix.h"
#include "expr/item_kinds.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "expr/variables.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "numeric/round_int.h"

namespace parsurf::plain {

inline constexpr Extended kHalfPi = 1.57079632679489661923132169163975144L;

inline double NotInfinite(double value) {
  if (std::isinf(value)) ThrowOverflow();
  return value;
}

inline double Sine(double v) {
  return std::fabs(v) >= 0x1p63 ? 0.0 : std::sin(v);
}

inline double Cosine(double v) {
  return std::fabs(v) >= 0x1p63 ? 0.0 : std::cos(v);
}

inline Extended ArcsinInside(double v) {
  const Extended x = v;
  return std::atan(static_cast<double>(x / std::sqrt(1.0L - x * x)));
}

// Sets `result`, or returns a message.
inline std::string_view ApplyOperator(std::uint8_t kind, double a, double b, double& result) {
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
      if (std::fabs(static_cast<Extended>(b)) < kEpsilon) return messages::kDivisionByZero;
      result = StoreDouble(x / b);
      return {};
    default: {  // '^'
      if (b == 0.0) {
        result = 1.0;
        return {};
      }
      const std::int32_t n = RoundToInt32(b);
      if (static_cast<double>(n) == b) {
        result = IntegerPower(a, n);
        return {};
      }
      if (x <= kEpsilon) return messages::kBadPowerBase;
      result = NotInfinite(std::pow(a, b));
      return {};
    }
  }
}

inline std::string_view ApplyFunction(std::uint8_t kind, double v, double& result) {
  const Extended x = v;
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
      if (x <= kEpsilon) return messages::kBadLogArgument;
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
    case code::kSqr:
      result = StoreDouble(x * x);
      return {};
    case code::kSqrt:
      if (v < 0.0) return messages::kNegativeRootArgument;
      result = static_cast<double>(std::sqrt(x));
      return {};
    case code::kAbs:
      result = std::fabs(v);
      return {};
    case code::kArcsin:
      if (std::fabs(v) < 1.0) {
        result = static_cast<double>(ArcsinInside(v));
      } else if (v == 1.0) {
        result = 1.5707963267948966;
      } else if (v == -1.0) {
        result = -1.5707963267948966;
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
    case code::kFactorial: {
      if (v < 0.0) return messages::kBadFactorialArgument;
      const std::int32_t n = RoundToInt32(x);
      if (static_cast<double>(n) != v) return messages::kBadFactorialArgument;
      result = Factorial(n);
      return {};
    }
    default:
      return messages::kMalformedProgram;
  }
}

inline double PlainEvaluatePostfix(const Variables& state, const PostfixProgram& program,
                                   std::string& errorText) {
  errorText.clear();
  const auto fail = [&](std::string_view message) {
    errorText = message;
    return 0.0;
  };
  const std::array<std::pair<char, double>, 8> slots = {{{'K', state.K},
                                                         {'N', state.N},
                                                         {'R', state.R},
                                                         {'S', state.S},
                                                         {'T', state.T},
                                                         {'X', state.X},
                                                         {'Y', state.Y},
                                                         {'Z', state.Z}}};
  std::array<double, kProgramSize> stack{};
  std::size_t height = 0;
  for (const PostfixItem& item : program) {
    const std::uint8_t kind = item.Kind;
    if (kind == code::kEnd) return height == 1 ? stack[0] : fail(messages::kMalformedProgram);
    if (kind == code::kMalformed) return fail(messages::kMalformedProgram);
    if (kind == code::kNumber) {
      stack[height++] = item.Value;
      continue;
    }
    bool isVariable = false;
    for (const auto& [letter, value] : slots) {
      if (kind == static_cast<std::uint8_t>(letter)) {
        stack[height++] = value;
        isVariable = true;
      }
    }
    if (isVariable) continue;
    std::string_view message;
    // A fused item: its operation on the operands it names (its value, or a
    // variable) and those it takes from the stack.
    const ItemKind* info = FindItemKind(kind);
    if (info != nullptr && info->role == ItemRole::kFused) {
      if (height < info->operands) return fail(messages::kMalformedProgram);
      const auto operand = [&](std::uint8_t from) {
        double v = item.Value;
        for (const auto& [letter, value] : slots) {
          if (from == static_cast<std::uint8_t>(letter)) v = value;
        }
        return v;
      };
      double result = 0.0;
      if (info->op == '+' || info->op == '-' || info->op == '*' || info->op == '/' ||
          info->op == '^') {
        // Stack operands: the right one on top, the left one below it; a
        // right operand that is an operator takes the two top values, one
        // that is a function the top value, one that is a function of a
        // variable that variable.
        double b = 0.0;
        const ItemKind* right = FindItemKind(info->right);
        if (right != nullptr && right->role == ItemRole::kBinary) {
          const double c = stack[--height];
          const double d = stack[--height];
          message = ApplyOperator(info->right, d, c, b);
        } else if (right != nullptr && right->role == ItemRole::kFunction) {
          message = ApplyFunction(info->right, stack[--height], b);
        } else if (right != nullptr && right->role == ItemRole::kFused) {
          message = ApplyFunction(right->op, operand(right->left), b);
        } else {
          b = info->right != 0 ? operand(info->right) : stack[--height];
        }
        const double a = info->left != 0 ? operand(info->left) : stack[--height];
        if (message.empty()) message = ApplyOperator(info->op, a, b, result);
      } else {
        message = ApplyFunction(info->op, operand(info->left), result);
      }
      if (!message.empty()) return fail(message);
      stack[height++] = result;
      continue;
    }
    if (kind == '+' || kind == '-' || kind == '*' || kind == '/' || kind == '^') {
      if (height < 2) return fail(messages::kMalformedProgram);
      const double b = stack[--height];
      message = ApplyOperator(kind, stack[height - 1], b, stack[height - 1]);
    } else {
      if (height < 1) return fail(messages::kMalformedProgram);
      message = ApplyFunction(kind, stack[height - 1], stack[height - 1]);
    }
    if (!message.empty()) return fail(message);
  }
  return fail(messages::kMalformedProgram);
}

}  // namespace parsurf::plain

// The three floating-point faults of parsurf and the checks that raise them.
//
// Offers EMathError and its subclasses EInvalidOp, EZeroDivide and
// EOverflow, each carrying its fixed English text, and small helpers that
// round an extended value to a double and raise EOverflow when it leaves the
// double range. Faults are raised by testing results: this code never sets
// FPU traps or installs signal handlers.
#pragma once

#include <cmath>
#include <stdexcept>

namespace parsurf {

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// Throwing is kept out of line so the checks stay cheap on the hot path.
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowOverflow();

// Rounds an extended value to a double. A finite value whose rounding leaves
// the double range raises EOverflow; callers only pass finite values.
inline double StoreDouble(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) [[unlikely]]
    ThrowOverflow();
  return stored;
}

}  // namespace parsurf

// IntegerPower against the plain loop it may shortcut: any base, exponents
// up to 2^20 in magnitude. The two must agree bit for bit (the sign of a zero
// included) or raise the same fault.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expr/evaluate_postfix.h"
#include "fuzz/fuzz_checks.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"

using namespace parsurf;
using parsurf::fuzz::Check;

namespace {

enum class Fault { kNone, kOverflow, kZeroDivide, kOther };

struct Outcome {
  Fault fault = Fault::kNone;
  std::uint64_t bits = 0;
};

// |n| products, each rounded to a double; for n < 0 the reciprocal.
double PlainPower(double base, std::int32_t n) {
  const std::uint32_t count =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  double p = 1.0;
  for (std::uint32_t i = 0; i < count; ++i) p = StoreDouble(static_cast<Extended>(p) * base);
  if (n < 0) {
    if (p == 0.0) ThrowZeroDivide();
    p = StoreDouble(1.0L / p);
  }
  return p;
}

template <typename F>
Outcome Run(F power) {
  try {
    return Outcome{Fault::kNone, std::bit_cast<std::uint64_t>(power())};
  } catch (const EOverflow&) {
    return Outcome{Fault::kOverflow, 0};
  } catch (const EZeroDivide&) {
    return Outcome{Fault::kZeroDivide, 0};
  } catch (const EMathError&) {
    return Outcome{Fault::kOther, 0};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double) + sizeof(std::int32_t)) return 0;
  double base;
  std::int32_t n;
  std::memcpy(&base, data, sizeof base);
  std::memcpy(&n, data + sizeof base, sizeof n);
  n %= (1 << 20) + 1;
  const Outcome fast = Run([&] { return IntegerPower(base, n); });
  const Outcome plain = Run([&] { return PlainPower(base, n); });
  Check(fast.fault == plain.fault, "IntegerPower raised another fault than the loop");
  Check(fast.bits == plain.bits, "IntegerPower differs from the loop");
  return 0;
}

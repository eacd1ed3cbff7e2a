#include "render/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace parsurf {
namespace {

// A step of `mantissa` times ten to `exponent`; tick k is k times it, formed
// so that a value such as 0.3 is the double nearest 0.3 (one rounding).
struct Step {
  double mantissa = 1.0;
  int exponent = 0;

  double Tick(double k) const {
    const double power = std::pow(10.0, std::abs(exponent));
    return exponent >= 0 ? k * mantissa * power : k * mantissa / power;
  }
  double Value() const { return Tick(1.0); }
};

// The ticks of one step: the multiples of it within low .. high, allowing a
// tiny rounding at either end.
struct Span {
  double first = 0.0;
  double last = -1.0;
  double Count() const { return last - first + 1.0; }
};

Span TicksWithin(const Step& step, double low, double high) {
  const double size = step.Value();
  constexpr double kSlack = 1e-9;  // of a step
  return {std::ceil(low / size - kSlack), std::floor(high / size + kSlack)};
}

AxisTicks TicksOf(const Step& step, const Span& span) {
  AxisTicks ticks;
  ticks.step = step.Value();
  for (double k = span.first; k <= span.last; k += 1.0) ticks.values.push_back(step.Tick(k));
  return ticks;
}

std::string Printed(const char* format, int precision, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  return text;
}

// "2.500" -> "2.5", "3.000" -> "3"; "1.50e+07" -> "1.5e+07".
std::string WithoutTrailingZeros(std::string text) {
  const std::size_t exponent = text.find('e');
  std::string tail = exponent == std::string::npos ? std::string() : text.substr(exponent);
  std::string head = text.substr(0, exponent);
  if (head.find('.') != std::string::npos) {
    while (head.back() == '0') head.pop_back();
    if (head.back() == '.') head.pop_back();
  }
  return head + tail;
}

}  // namespace

AxisTicks NiceTicks(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {};
  if (low > high) std::swap(low, high);
  const double span = high - low;
  const double magnitude = std::max(std::fabs(low), std::fabs(high));
  if (!std::isfinite(span) || !(span > magnitude * 1e-12) || !(span > 0.0)) {
    return AxisTicks{0.0, {low / 2 + high / 2}};
  }
  // Below this exponent even a step of 5 gives more than eight ticks.
  const int start = static_cast<int>(std::floor(std::log10(span / kMaxTicks))) - 1;
  std::optional<AxisTicks> fallback;
  for (int exponent = start; exponent <= start + 3; ++exponent) {
    for (double mantissa : {1.0, 2.0, 5.0}) {
      const Step step{mantissa, exponent};
      if (!(step.Value() > 0.0) || !std::isfinite(step.Value())) continue;
      const Span within = TicksWithin(step, low, high);
      const double count = within.Count();
      if (count > kMaxTicks || count < 1.0) continue;
      if (count >= kMinTicks) return TicksOf(step, within);
      if (!fallback && count >= 2.0) fallback = TicksOf(step, within);
    }
  }
  if (fallback) return *fallback;
  return AxisTicks{0.0, {low / 2 + high / 2}};
}

std::string TickText(double value, double step) {
  if (value == 0.0 || !std::isfinite(value)) return value == 0.0 ? "0" : "";
  if (!(step > 0.0)) return WithoutTrailingZeros(Printed("%.*g", 6, value));
  const int stepDigit = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  const double size = std::fabs(value);
  // Small enough a step from zero is zero ("-1.2e-17" in place of 0).
  if (size < step * 1e-9) return "0";
  std::string text;
  if (step >= 1e-5 && size < 1e9) {
    text = WithoutTrailingZeros(Printed("%.*f", std::max(0, -stepDigit), value));
  } else {
    const int valueDigit = static_cast<int>(std::floor(std::log10(size)));
    text = WithoutTrailingZeros(Printed("%.*e", std::clamp(valueDigit - stepDigit, 0, 16), value));
  }
  return text == "-0" ? "0" : text;
}

}  // namespace parsurf

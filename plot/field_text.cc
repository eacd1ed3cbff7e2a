#include "plot/field_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace parsurf {

namespace {

constexpr int kSignificantDigits = 6;
constexpr int kMostDigits = 17;  // enough for any double
// Plain notation is used up to this many integer digits, or as many as the
// digits kept, whichever is more.
constexpr int kPlainIntegerDigits = 7;
constexpr int kLowestPlainExponent = -4;

// A positive decimal d.ddd × 10^exponent, its digits without the point.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// A finite positive magnitude with `count` significant digits, correctly
// rounded by the C library's formatting.
Decimal Scientific(double magnitude, int count) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, magnitude);
  Decimal result;
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p != '.') result.digits += *p;
  }
  if (*p == 'e') result.exponent = std::atoi(p + 1);
  return result;
}

// The digits of |value| rounded to a multiple of 10^last; empty digits for
// a value that rounds to zero.
Decimal RoundToMultiple(double value, int last) {
  const double magnitude = std::fabs(value);
  const Decimal exact = Scientific(magnitude, kMostDigits);
  const int count = exact.exponent - last + 1;
  if (count >= 1) return Scientific(magnitude, std::min(count, kMostDigits));
  // Below one unit of the last digit: rounds to that unit from half of it
  // up, and to zero below.
  if (count == 0 && exact.digits[0] >= '5') return Decimal{"1", last};
  return Decimal{};
}

std::string Render(bool negative, Decimal decimal) {
  std::string& digits = decimal.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  const int exponent = decimal.exponent;

  std::string text = negative ? "-" : "";
  if (exponent >= kLowestPlainExponent && exponent < std::max(kPlainIntegerDigits, count)) {
    if (exponent < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else if (count <= exponent + 1) {
      text += digits;
      text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
      const auto point = static_cast<std::size_t>(exponent + 1);
      text += digits.substr(0, point);
      text += '.';
      text += digits.substr(point);
    }
    return text;
  }
  text += digits[0];
  if (count > 1) {
    text += '.';
    text += digits.substr(1);
  }
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + suffix;
}

}  // namespace

std::optional<std::string> FieldText(double value, double reference) {
  if (!std::isfinite(value) || !std::isfinite(reference)) return std::nullopt;
  double magnitude = std::fabs(reference);
  if (magnitude == 0.0) magnitude = std::fabs(value);
  if (magnitude == 0.0) return "0";
  // The sixth digit of the reference as rounded to six digits, so that a
  // reference read back from its own text gives the same resolution.
  const int last = Scientific(magnitude, kSignificantDigits).exponent - (kSignificantDigits - 1);
  const Decimal rounded = RoundToMultiple(value, last);
  if (rounded.digits.empty()) return "0";
  return Render(value < 0.0, rounded);
}

std::optional<std::string> FieldText(double value) {
  return FieldText(value, value);
}

}  // namespace parsurf

/*
 * Supplies the inputs of the benchmarks: a table of fixed expressions, generated sums of a chosen
 * program size, and the grid of points. Each table entry ties two interpreter texts to a C++
 * function that computes the same value, so a change to one of the three must be made in the
 * others or the timings stop being comparable. The point benchmarks take the first three entries
 * by position. The grid is built on the first request and shared from then on.
 */
#include "bench/expression_cases.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace parsurf::bench {
namespace {

double TorusX(double r, double s) {
  return std::sin(r) * (4 + 2 * std::cos(s));
}
double TorusY(double r, double s) {
  return std::cos(r) * (4 + 2 * std::cos(s));
}
double TorusZ(double, double s) {
  return 2 * std::sin(s);
}

// On the grid r is at least 0 and s at least 3.14, so every divisor here is positive and the
// logarithm's argument is at least 1.
double Long(double r, double s) {
  return std::sin(r) * std::cos(s) + std::cos(r) * std::sin(s) * (1 + 0.5 * std::cos(2 * r)) -
         std::sqrt(r * r + s * s) / (1 + std::abs(r - s)) + std::exp(-r / 4) * std::sin(3 * s) +
         std::atan(r - s) * 0.25 - (r * s - 1) / (s * s + 1) +
         std::log(1 + r * r) * std::cos(s / 2) + std::sin(r + s) * std::sin(r + s) -
         2 * r * s / (r + s + 1) + std::cos(r * s) * 0.1;
}

// Dividing by 8 keeps asin and acos in their domain: the largest r and s are 6.28, giving 0.785.
// The 6.0 stands for fa(3), and pow for s^0.5.
double AllFunctions(double r, double s) {
  return std::sin(r) + std::cos(s) + std::tan(r / 8) + std::asin(s / 8) + std::acos(r / 8) +
         std::atan(s) + std::exp(r / 4) + std::log(s) + r * r + std::sqrt(s) + std::abs(r - s) +
         6.0 - r * r + std::pow(s, 0.5);
}

double Arithmetic(double r, double s) {
  return (r * s - r / 4) * (r + s) - (r - s) * (s * 0.5 + 1) + r * r * s / (1 + s * s);
}

// 102 program items; every part of it also reads as muparser syntax once
// arctan is spelt atan.
constexpr std::string_view kLongParsurf =
    "sin(r)*cos(s)+cos(r)*sin(s)*(1+0.5*cos(2*r))-sqrt(r*r+s*s)/(1+abs(r-s))"
    "+exp(-r/4)*sin(3*s)+arctan(r-s)*0.25-(r*s-1)/(s*s+1)+ln(1+r*r)*cos(s/2)"
    "+sqr(sin(r+s))-2*r*s/(r+s+1)+cos(r*s)*0.1";
constexpr std::string_view kLongMuparser =
    "sin(r)*cos(s)+cos(r)*sin(s)*(1+0.5*cos(2*r))-sqrt(r*r+s*s)/(1+abs(r-s))"
    "+exp(-r/4)*sin(3*s)+atan(r-s)*0.25-(r*s-1)/(s*s+1)+ln(1+r*r)*cos(s/2)"
    "+sqr(sin(r+s))-2*r*s/(r+s+1)+cos(r*s)*0.1";

// The names become parts of benchmark names, and the goals look up the three torus ones literally.
const std::array<ExpressionCase, 6> kCases = {{
    {"torus_x", "sin(r)*(4+2*cos(s))", "sin(r)*(4+2*cos(s))", TorusX},
    {"torus_y", "cos(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", TorusY},
    {"torus_z", "2*sin(s)", "2*sin(s)", TorusZ},
    {"long", kLongParsurf, kLongMuparser, Long},
    {"all_functions",
     "sin(r)+cos(s)+tan(r/8)+arcsin(s/8)+arccos(r/8)+arctan(s)+exp(r/4)+ln(s)+sqr(r)+sqrt(s)"
     "+abs(r-s)+fa(3)-r^2+s^0.5",
     "sin(r)+cos(s)+tan(r/8)+asin(s/8)+acos(r/8)+atan(s)+exp(r/4)+ln(s)+sqr(r)+sqrt(s)"
     "+abs(r-s)+fa(3)-r^2+s^0.5",
     AllFunctions},
    {"arithmetic", "(r*s-r/4)*(r+s)-(r-s)*(s*0.5+1)+r*r*s/(1+s*s)",
     "(r*s-r/4)*(r+s)-(r-s)*(s*0.5+1)+r*r*s/(1+s*s)", Arithmetic},
}};

}  // namespace

std::span<const ExpressionCase> ExpressionCases() {
  return kCases;
}

std::string MakeSumExpression(int items, int variant) {
  static constexpr std::array<std::string_view, 3> kTerms = {"sin(r)*cos(s)", "cos(r)*cos(s)",
                                                             "sin(s)*cos(0)"};
  const std::string_view term = kTerms[static_cast<std::size_t>(std::clamp(variant, 0, 2))];
  items = std::clamp(items, 10, 255);
  // "(" sum ")*4/m" spends 4 items on the scaling; a sum of m terms of 5
  // items takes 6m - 1; the rest is filled by "+0" (2 items) and one unary
  // minus (1 item) when an odd count is left.
  const int sumItems = items - 4;
  // For 50 items, sumItems is 46 and terms is 47 / 6 = 7, which take 41 items; rest is 5, filled
  // by two "+0" and a minus. The rest is always 0 to 5.
  const int terms = (sumItems + 1) / 6;
  const int rest = sumItems - (6 * terms - 1);
  std::string sum;
  for (int k = 0; k < terms; ++k) {
    if (k > 0) sum += '+';
    sum += term;
  }
  for (int k = 0; k < rest / 2; ++k) sum += "+0";
  // The extra parenthesis in the even case adds no item and lets both forms share the same closing
  // text.
  std::string text = (rest % 2 == 1) ? "(-(" : "((";
  text += sum;
  // Each term lies within -1 .. 1, so a sum of m terms times 4/m stays within -4 .. 4.
  text += "))*4/";
  text += std::to_string(terms);
  return text;
}

const std::vector<GridPoint>& DefaultGrid() {
  static const std::vector<GridPoint> grid = [] {
    std::vector<GridPoint> points;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        // Each value is computed from its index, so no rounding error builds up along the grid; s
        // varies fastest.
        points.push_back({6.28 * i / 40, 3.14 + 3.14 * j / 40});
      }
    }
    return points;
  }();
  return grid;
}

}  // namespace parsurf::bench

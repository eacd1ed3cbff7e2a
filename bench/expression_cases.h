// The expressions that the benchmarks evaluate, each written for parsurf and
// for muparser and hand-written in C++, plus generated expressions of a given
// number of program items and the grid of (r, s) values they run over.
//
// Nothing here times anything; the texts are fixed data. MakeSumExpression
// returns a text whose compiled program has exactly the requested number of
// items (at least 10, at most 255); other sizes are clamped into that range.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parsurf::bench {

struct ExpressionCase {
  std::string_view name;
  std::string_view parsurfText;
  // The same expression in muparser's syntax (asin, acos, atan; sqr and fa
  // are defined by the benchmark as muparser functions).
  std::string_view muparserText;
  // The expression as plain C++ on doubles: the floor for any interpreter.
  double (*native)(double r, double s);
};

// torus_x, torus_y, torus_z (the defaults), long (about 100 items),
// all_functions (every function of the language once) and arithmetic (only
// + - * / on r and s, where the extended-precision arithmetic shows).
std::span<const ExpressionCase> ExpressionCases();

// A sum of sin(r)*cos(s) terms with exactly `items` program items, scaled so
// that its value stays within -4 .. 4. Written so that parsurf and muparser
// read the same text. `variant` 0, 1, 2 gives three different surfaces.
std::string MakeSumExpression(int items, int variant);

struct GridPoint {
  double r;
  double s;
};

// The 41 x 41 default grid: r over 0 .. 6.28, s over 3.14 .. 6.28.
const std::vector<GridPoint>& DefaultGrid();

}  // namespace parsurf::bench

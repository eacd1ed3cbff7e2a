// Evaluation and compilation of the benchmark expressions: parsurf beside
// muparser (bytecode) and the hand-written C++ floor. Every evaluation takes
// the next (r, s) of the default grid, so branches and values vary as in a run.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/bench_registry.h"
#include "bench/expression_cases.h"
#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "numeric/fp_faults.h"

namespace parsurf::bench {
namespace {

double MuparserSqr(double v) {
  return v * v;
}
// muparser hands over every argument as a double, while Factorial takes an integer. Rounding to
// the nearest, rather than truncating, keeps an argument such as 2.9999999 at 3.
double MuparserFactorial(double v) {
  return Factorial(static_cast<std::int32_t>(std::lrint(v)));
}

// A muparser expression bound to its own r and s; not movable, as muparser
// keeps the addresses of the variables.
class MuparserExpression {
 public:
  explicit MuparserExpression(std::string_view text) {
    parser_.DefineVar("r", &r_);
    parser_.DefineVar("s", &s_);
    parser_.DefineFun("sqr", MuparserSqr);
    // Not folded at compile time, so that muparser does the same work as parsurf.
    parser_.DefineFun("fa", MuparserFactorial, false);
    // SetExpr stores the text and the first Eval parses it, so a syntax error normally surfaces as
    // an exception there; users of this class therefore keep both construction and evaluation
    // inside their try block.
    parser_.SetExpr(std::string(text));
  }
  MuparserExpression(const MuparserExpression&) = delete;
  MuparserExpression& operator=(const MuparserExpression&) = delete;

  // The bytecode reads r_ and s_ through the addresses given to DefineVar, so storing new values
  // is enough to move to another point without compiling again.
  double Eval(double r, double s) {
    r_ = r;
    s_ = s;
    return parser_.Eval();
  }
  // Setting the text, even the same text, discards the bytecode; the variables and functions stay
  // defined. The next Eval pays for the compilation.
  void Recompile(const std::string& text) { parser_.SetExpr(text); }

 private:
  mu::Parser parser_;
  double r_ = 0.0;
  double s_ = 0.0;
};

// Counts the items before the end marker, which is not included: sin(r)*cos(s) gives 5. The size
// bound stops the scan in a program that fills the whole array without a marker.
int CountItems(const PostfixProgram& program) {
  int n = 0;
  while (n < static_cast<int>(kProgramSize) &&
         program[static_cast<std::size_t>(n)].Kind != code::kEnd) {
    ++n;
  }
  return n;
}

// Compiles and checks the program against the grid; on a failure the
// benchmark is marked with the reason and false is returned.
bool PrepareParsurf(benchmark::State& state, std::string_view text, PostfixProgram& program,
                    Variables& view) {
  std::string errorText;
  try {
    CompileExpression(text, errorText, program);
    if (!errorText.empty()) {
      state.SkipWithError(("compile: " + errorText).c_str());
      return false;
    }
    // Runs the whole grid once before any timing. The timed loops pass errorText along but never
    // look at it, so a point that fails has to be found here.
    for (const GridPoint& p : DefaultGrid()) {
      view.R = p.r;
      view.S = p.s;
      EvaluatePostfix(view, program, errorText);
      if (!errorText.empty()) {
        state.SkipWithError(("evaluate: " + errorText).c_str());
        return false;
      }
    }
  } catch (const EMathError& e) {
    // Failures arrive in two ways, as text in errorText or as a thrown EMathError; both end as a
    // skipped benchmark with its reason.
    state.SkipWithError(e.what());
    return false;
  }
  // The comparison table reads this counter for its items column, so the name must stay the same
  // in both places.
  state.counters["items"] = CountItems(program);
  return true;
}

// After a failed preparation the function returns without entering the loop, which leaves the case
// marked as an error. Everything before the loop is untimed, as the clock starts with the first
// iteration.
void EvalParsurf(benchmark::State& state, std::string text) {
  PostfixProgram program{};
  Variables view{};
  if (!PrepareParsurf(state, text, program, view)) return;
  const std::vector<GridPoint>& grid = DefaultGrid();
  std::string errorText;
  std::size_t k = 0;
  for (auto _ : state) {
    view.R = grid[k].r;
    view.S = grid[k].s;
    // Wraps by comparison instead of a remainder, which keeps an integer division out of the timed
    // loop. The grid has 41 x 41 = 1681 points, so index 1680 is followed by 0.
    if (++k == grid.size()) k = 0;
    double value = EvaluatePostfix(view, program, errorText);
    benchmark::DoNotOptimize(value);
  }
}

void EvalMuparser(benchmark::State& state, std::string text) {
  const std::vector<GridPoint>& grid = DefaultGrid();
  try {
    MuparserExpression expression(text);
    // This untimed call makes muparser build its bytecode, so that the loop measures evaluation
    // alone.
    expression.Eval(grid[0].r, grid[0].s);
    std::size_t k = 0;
    for (auto _ : state) {
      const GridPoint& p = grid[k];
      if (++k == grid.size()) k = 0;
      double value = expression.Eval(p.r, p.s);
      benchmark::DoNotOptimize(value);
    }
  } catch (const mu::Parser::exception_type& e) {
    state.SkipWithError(("muparser: " + e.GetMsg()).c_str());
  }
}

// Walks the grid exactly as the two interpreter loops do, so the loop's own cost is alike in all
// three figures. The function is reached through a pointer, and that call is part of the time.
void EvalNative(benchmark::State& state, double (*native)(double, double)) {
  const std::vector<GridPoint>& grid = DefaultGrid();
  std::size_t k = 0;
  for (auto _ : state) {
    const GridPoint& p = grid[k];
    if (++k == grid.size()) k = 0;
    double value = native(p.r, p.s);
    benchmark::DoNotOptimize(value);
  }
}

void CompileParsurf(benchmark::State& state, std::string text) {
  PostfixProgram program{};
  Variables view{};
  // Preparation proves that the text compiles and evaluates, since the loop below does not check
  // errorText. It also leaves the first compiled program in place, which each iteration then
  // overwrites.
  if (!PrepareParsurf(state, text, program, view)) return;
  std::string errorText;
  for (auto _ : state) {
    CompileExpression(text, errorText, program);
    benchmark::DoNotOptimize(program);
  }
}

// muparser compiles to bytecode on the first Eval after SetExpr.
void CompileMuparser(benchmark::State& state, std::string text) {
  try {
    MuparserExpression expression(text);
    for (auto _ : state) {
      expression.Recompile(text);
      // Recompile alone would leave the compilation undone, so one evaluation is part of each
      // measured iteration. The point lies inside the grid's ranges, r = 1 and s = 4, where the
      // functions used are defined.
      double value = expression.Eval(1.0, 4.0);
      benchmark::DoNotOptimize(value);
    }
  } catch (const mu::Parser::exception_type& e) {
    state.SkipWithError(("muparser: " + e.GetMsg()).c_str());
  }
}

// The three default expressions in turn at each grid point, as a run
// evaluates them: the dispatch alternates between three programs.
void PointParsurf(benchmark::State& state) {
  // Relies on the first three cases being torus_x, torus_y and torus_z in that order. One
  // iteration covers all three programs, which is why the table divides the time by 3.
  const auto cases = ExpressionCases();
  PostfixProgram programs[3] = {};
  Variables view{};
  for (int i = 0; i < 3; ++i) {
    if (!PrepareParsurf(state, cases[static_cast<std::size_t>(i)].parsurfText, programs[i], view)) {
      return;
    }
  }
  const std::vector<GridPoint>& grid = DefaultGrid();
  std::string errorText;
  std::size_t k = 0;
  for (auto _ : state) {
    view.R = grid[k].r;
    view.S = grid[k].s;
    if (++k == grid.size()) k = 0;
    for (const PostfixProgram& program : programs) {
      double value = EvaluatePostfix(view, program, errorText);
      benchmark::DoNotOptimize(value);
    }
  }
}

void PointMuparser(benchmark::State& state) {
  const auto cases = ExpressionCases();
  try {
    MuparserExpression x(cases[0].muparserText);
    MuparserExpression y(cases[1].muparserText);
    MuparserExpression z(cases[2].muparserText);
    const std::vector<GridPoint>& grid = DefaultGrid();
    std::size_t k = 0;
    for (auto _ : state) {
      const GridPoint& p = grid[k];
      if (++k == grid.size()) k = 0;
      // The parsers are visited through pointers because the class can be neither copied nor
      // moved, so a list of the objects themselves could not be formed.
      for (MuparserExpression* e : {&x, &y, &z}) {
        double value = e->Eval(p.r, p.s);
        benchmark::DoNotOptimize(value);
      }
    }
  } catch (const mu::Parser::exception_type& e) {
    state.SkipWithError(("muparser: " + e.GetMsg()).c_str());
  }
}

void PointNative(benchmark::State& state) {
  const auto cases = ExpressionCases();
  const std::vector<GridPoint>& grid = DefaultGrid();
  std::size_t k = 0;
  for (auto _ : state) {
    const GridPoint& p = grid[k];
    if (++k == grid.size()) k = 0;
    for (int i = 0; i < 3; ++i) {
      double value = cases[static_cast<std::size_t>(i)].native(p.r, p.s);
      benchmark::DoNotOptimize(value);
    }
  }
}

}  // namespace

// The names are the only link to PrintComparisonTable: a changed prefix or case name leaves "-" in
// the table without any error. Each text is handed over as its own std::string, kept with the
// registered case.
void RegisterExpressionBenchmarks() {
  benchmark::RegisterBenchmark("point/parsurf/torus", PointParsurf);
  benchmark::RegisterBenchmark("point/muparser/torus", PointMuparser);
  benchmark::RegisterBenchmark("point/native/torus", PointNative);
  for (const ExpressionCase& c : ExpressionCases()) {
    const std::string name(c.name);
    benchmark::RegisterBenchmark(("eval/parsurf/" + name).c_str(), EvalParsurf,
                                 std::string(c.parsurfText));
    benchmark::RegisterBenchmark(("eval/muparser/" + name).c_str(), EvalMuparser,
                                 std::string(c.muparserText));
    benchmark::RegisterBenchmark(("eval/native/" + name).c_str(), EvalNative, c.native);
  }
  // Both libraries get the same text, as the sums use only syntax the two share. No native version
  // is registered for them.
  for (int items : {10, 50, 250}) {
    const std::string name = "sum" + std::to_string(items);
    const std::string text = MakeSumExpression(items, 0);
    benchmark::RegisterBenchmark(("eval/parsurf/" + name).c_str(), EvalParsurf, text);
    benchmark::RegisterBenchmark(("eval/muparser/" + name).c_str(), EvalMuparser, text);
  }
  // Compilation is timed under the same case names with another prefix, so the table can reuse one
  // list of names. Plain C++ has nothing to compile at run time and gets no entry.
  for (const ExpressionCase& c : ExpressionCases()) {
    const std::string name(c.name);
    benchmark::RegisterBenchmark(("compile/parsurf/" + name).c_str(), CompileParsurf,
                                 std::string(c.parsurfText));
    benchmark::RegisterBenchmark(("compile/muparser/" + name).c_str(), CompileMuparser,
                                 std::string(c.muparserText));
  }
  for (int items : {10, 50, 250}) {
    const std::string name = "sum" + std::to_string(items);
    const std::string text = MakeSumExpression(items, 0);
    benchmark::RegisterBenchmark(("compile/parsurf/" + name).c_str(), CompileParsurf, text);
    benchmark::RegisterBenchmark(("compile/muparser/" + name).c_str(), CompileMuparser, text);
  }
}

}  // namespace parsurf::bench

// The comparison table: parsurf's figures as ratios to muparser and to the
// hand-written C++ floor, the parts of a run beside the whole, and the goals.
#include <sched.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_registry.h"
#include "bench/expression_cases.h"

namespace parsurf::bench {
namespace {

// A case that did not run gives nullopt rather than 0, and this passes on through Ratio and Cell,
// so a filtered run still prints each fixed row.
std::optional<double> Find(const Timings& timings, const std::string& name) {
  const auto it = timings.find(name);
  if (it == timings.end()) return std::nullopt;
  return it->second.nanoseconds;
}

// Missing means either that the case has no result or that it ran without setting this counter;
// the table shows both alike.
std::optional<double> Counter(const Timings& timings, const std::string& name,
                              const std::string& counter) {
  const auto it = timings.find(name);
  if (it == timings.end()) return std::nullopt;
  const auto c = it->second.counters.find(counter);
  if (c == it->second.counters.end()) return std::nullopt;
  return c->second;
}

// `format` must hold exactly one conversion for a double. Text beyond 63 characters is cut.
std::string Cell(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, *value);
  return buffer;
}

// A divisor of zero or less gives no ratio, which keeps infinities out of the table and its
// verdicts.
std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

// The cells go through C varargs, so strings must be passed as char pointers. The temporaries that
// Cell returns live until the whole call ends, which is what makes their c_str() valid here. A row
// is cut at 255 characters.
void Line(std::ostream& out, const char* format, auto... cells) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, cells...);
  out << buffer << '\n';
}

// Judges the unrounded value: a ratio of 1.004 prints as 1.00 and is still MISSED against 1.0.
const char* Verdict(std::optional<double> value, double limit) {
  if (!value) return "not measured";
  return *value <= limit ? "met" : "MISSED";
}

// The cores this process may run on (as taskset leaves them).
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // When the affinity can't be read, the count falls back to 1, and the drag rows then state no
  // goal.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

}  // namespace

// The names looked up here must match the registered ones exactly, since a misspelt one raises no
// error and merely prints "-".
void PrintComparisonTable(const Timings& timings, std::ostream& out) {
  out << "\nparsurf beside muparser and hand-written C++ (CPU time of this run; with\n"
         "repetitions, the fastest of each)\n";

  out << "\nEvaluation, ns per evaluation over the default (r, s) grid\n";
  Line(out, "%-14s %6s %9s %9s %8s %11s %9s", "expression", "items", "parsurf", "muparser",
       "native", "/muparser", "/native");
  // The list serves both the evaluation and the compilation section, so a name added here gets a
  // row in each.
  std::vector<std::string> names;
  for (const ExpressionCase& c : ExpressionCases()) names.emplace_back(c.name);
  for (const char* sum : {"sum10", "sum50", "sum250"}) names.emplace_back(sum);
  for (const std::string& name : names) {
    const auto ours = Find(timings, "eval/parsurf/" + name);
    const auto mu = Find(timings, "eval/muparser/" + name);
    const auto native = Find(timings, "eval/native/" + name);
    Line(out, "%-14s %6s %9s %9s %8s %11s %9s", name.c_str(),
         Cell(Counter(timings, "eval/parsurf/" + name, "items"), "%.0f").c_str(),
         Cell(ours, "%.1f").c_str(), Cell(mu, "%.1f").c_str(), Cell(native, "%.1f").c_str(),
         Cell(Ratio(ours, mu), "%.2f").c_str(), Cell(Ratio(ours, native), "%.2f").c_str());
  }

  {
    const auto ours = Find(timings, "point/parsurf/torus");
    const auto mu = Find(timings, "point/muparser/torus");
    const auto native = Find(timings, "point/native/torus");
    // One timing of the point case covers x, y and z, so a third of it is the cost per evaluation:
    // 300 ns shows as 100.0. The ratios below use the undivided times, as the 3 would cancel out.
    auto third = [](std::optional<double> v) {
      return v ? std::optional<double>(*v / 3) : std::nullopt;
    };
    // The item counts are typed in, not read from a counter, so they must be changed by hand along
    // with the torus expressions.
    Line(out, "%-14s %6s %9s %9s %8s %11s %9s", "torus x,y,z", "9+9+4",
         Cell(third(ours), "%.1f").c_str(), Cell(third(mu), "%.1f").c_str(),
         Cell(third(native), "%.1f").c_str(), Cell(Ratio(ours, mu), "%.2f").c_str(),
         Cell(Ratio(ours, native), "%.2f").c_str());
    out << "  (torus x,y,z: the three in turn at each point, as in a run; per evaluation)\n";
  }

  out << "\nCompilation, ns per compile (muparser: SetExpr and the first Eval)\n";
  Line(out, "%-14s %9s %9s %11s", "expression", "parsurf", "muparser", "/muparser");
  for (const std::string& name : names) {
    const auto ours = Find(timings, "compile/parsurf/" + name);
    const auto mu = Find(timings, "compile/muparser/" + name);
    Line(out, "%-14s %9s %9s %11s", name.c_str(), Cell(ours, "%.0f").c_str(),
         Cell(mu, "%.0f").c_str(), Cell(Ratio(ours, mu), "%.2f").c_str());
  }

  out << "\nThe run without windows (600 x 500), microseconds\n";
  Line(out, "%-26s %10s %8s %12s", "case", "us", "curves", "evaluations");
  for (const char* name : {"run/default", "run/sum10", "run/sum50", "run/sum250"}) {
    // The counter holds grid points, and each point evaluates three expressions: 1000 points show
    // as 3000 evaluations.
    const auto points = Counter(timings, name, "points");
    const auto ns = Find(timings, name);
    Line(out, "%-26s %10s %8s %12s", name,
         Cell(ns ? std::optional<double>(*ns / 1000) : std::nullopt, "%.1f").c_str(),
         Cell(Counter(timings, name, "curves"), "%.0f").c_str(),
         Cell(points ? std::optional<double>(*points * 3) : std::nullopt, "%.0f").c_str());
  }
  for (const char* name : {"fill_canvas", "lines/all_default_curves", "lines/one_default_curve",
                           "lines/pixel_fan_360"}) {
    const auto ns = Find(timings, name);
    Line(out, "%-26s %10s", name,
         Cell(ns ? std::optional<double>(*ns / 1000) : std::nullopt, "%.1f").c_str());
  }
  // What the default run's evaluations cost at the measured rates.
  const auto points = Counter(timings, "run/default", "points");
  const auto perPoint = Find(timings, "point/parsurf/torus");
  std::optional<double> evaluations;
  // Nanoseconds per point already cover all three expressions, so nothing is multiplied by 3 here:
  // 2000 points at 150 ns give 300.0 microseconds.
  if (points && perPoint) evaluations = *points * *perPoint / 1000;
  Line(out, "%-26s %10s", "  its evaluations (est.)", Cell(evaluations, "%.1f").c_str());

  out << "\nIntegerPower, microseconds per call\n";
  // Rows come from whatever ran under this prefix, in the map's text order, where "10" sorts
  // before "2".
  for (const auto& [name, m] : timings) {
    if (std::string_view(name).starts_with("integer_power/")) {
      Line(out, "%-36s %14.3f", name.c_str(), m.nanoseconds / 1000);
    }
  }

  out << "\nGoals\n";
  for (const char* name : {"eval/*/torus_x", "eval/*/torus_y", "eval/*/torus_z", "point/*/torus"}) {
    auto named = [name](const char* who) {
      std::string n = name;
      return n.replace(n.find('*'), 1, who);
    };
    const auto ours = Find(timings, named("parsurf"));
    const auto vsMu = Ratio(ours, Find(timings, named("muparser")));
    const auto vsNative = Ratio(ours, Find(timings, named("native")));
    Line(out, "  %-15s parsurf/muparser %5s <= 1.0: %-12s parsurf/native %5s <= 3.0: %s", name,
         Cell(vsMu, "%.2f").c_str(), Verdict(vsMu, 1.0), Cell(vsNative, "%.2f").c_str(),
         Verdict(vsNative, 3.0));
  }
  const auto run = Find(timings, "run/default");
  // Nanoseconds to milliseconds: 850000 becomes 0.850.
  const std::optional<double> runMs = run ? std::optional<double>(*run / 1e6) : std::nullopt;
  Line(out, "  whole default run %s ms < 1 ms: %s", Cell(runMs, "%.3f").c_str(),
       Verdict(runMs, 1.0));
  // The runs with hidden lines and with shading against the plain run.
  const auto plain = Find(timings, "run_options/plain_default");
  // The divisor comes from the run_options family, not from "run/default" above; if it was
  // filtered out, these rows and the exact one lose their ratio.
  for (const char* name : {"run_options/hidden_default", "run_options/shaded_sides_default"}) {
    const auto times = Ratio(Find(timings, name), plain);
    Line(out, "  %-34s %5s times the plain run <= 3.0: %s", name, Cell(times, "%.2f").c_str(),
         Verdict(times, 3.0));
  }
  // Exact hidden lines are an option that trades time for cleaner joints.
  const auto exact = Ratio(Find(timings, "run_options/hidden_exact_default"), plain);
  Line(out, "  %-34s %5s times the plain run (no goal)", "run_options/hidden_exact_default",
       Cell(exact, "%.2f").c_str());
  // A drag at 1920 x 1080 and 200 steps: 30 complete pictures a second on 4
  // cores, 15 on 2.
  const int cores = UsableCores();
  // There are just two steps: three cores are held to 15, and eight to the same 30 as four.
  const double least = cores >= 4 ? 30.0 : 15.0;
  for (const char* name : {"drag/wire", "drag/hidden", "drag/shaded_sides"}) {
    const auto pictures = Counter(timings, name, "pictures_per_s");
    // More is better here, the reverse of Verdict's test, so the comparison is written out, with
    // the missing case tested before the value is read.
    const char* verdict = !pictures ? "not measured" : (*pictures >= least ? "met" : "MISSED");
    // Replaces even a measured outcome, while the row still prints the rate and the figure of 15.
    if (cores < 2) verdict = "(no goal on one core)";
    Line(out, "  %-34s %5s pictures/s on %d cores >= %.0f: %s", name,
         Cell(pictures, "%.1f").c_str(), cores, least, verdict);
  }
}

}  // namespace parsurf::bench

// The whole surface plot run without windows, as `parsurf render` makes it
// (bench/render_run.h), and its parts: painting the canvas white and drawing
// the lines.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_registry.h"
#include "bench/expression_cases.h"
#include "bench/render_run.h"
#include "numeric/extended.h"
#include "numeric/fp_faults.h"
#include "plot/grid_walk.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "render/projection.h"

namespace parsurf::bench {
namespace {

// The totals are never reset, so one counter has to observe exactly one run if its numbers are to
// describe that run.
class CurveCounter : public CurveObserver {
 public:
  void CurveDrawn(char, int curvePoints) override {
    ++curves;
    points += curvePoints;
  }
  int curves = 0;
  int points = 0;
};

// Times complete runs of the given texts. The view and canvas are set up once and reused, so their
// creation is not part of the measured time.
void Run(benchmark::State& state, PanelTexts texts) {
  ViewState view{};
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  CurveCounter counter;
  try {
    // This untimed run checks that the texts complete and collects the counts. The timed runs pass
    // no observer, so counting adds nothing to them.
    const RunResult first = RenderRun(view, canvas, texts, RunOptions{}, &counter);
    // A run that stops early would do less work and give a misleadingly short time, so the
    // benchmark is skipped before its loop starts.
    if (first.outcome != RunOutcome::kComplete) {
      state.SkipWithError(("run did not complete: " + first.message).c_str());
      return;
    }
    state.counters["curves"] = counter.curves;
    state.counters["points"] = counter.points;
    for (auto _ : state) {
      RunResult result = RenderRun(view, canvas, texts);
      benchmark::DoNotOptimize(result);
      benchmark::DoNotOptimize(canvas.Bytes());
    }
  } catch (const EMathError& e) {
    // A fault raised while a run is prepared arrives here as an exception and skips this benchmark
    // instead of ending the whole program.
    state.SkipWithError(e.what());
  }
}

void Fill(benchmark::State& state) {
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  for (auto _ : state) {
    FillCanvas(canvas, 255, 255, 255);
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
  // Three bytes per pixel: a 600 x 500 picture counts 900000 bytes per iteration. The iteration
  // count comes first, so the product is computed in its wide type.
  state.SetBytesProcessed(state.iterations() * 3 * kPictureWidth * kPictureHeight);
}

// The default view, and the points of every curve of the default run computed
// by plain C++ with the run's stepping: the line work of one run without the
// evaluation.
struct DefaultCurves {
  ViewState view{};
  // Each array has the full capacity, but only its first counts[i] entries are points of curve i;
  // the rest stay zero. Both vectors grow together and share their index.
  std::vector<std::array<Point3D, kCurvePointCapacity>> curves;
  std::vector<std::uint16_t> counts;
  bool ok = false;
};

// The canvas is needed only to map the window to pixels, so it must be set up before this call. If
// the default fields do not convert, the result comes back with ok false and no curves.
DefaultCurves MakeDefaultCurves(const Canvas& canvas) {
  DefaultCurves result;
  ViewState& v = result.view;
  if (ReadInputs(v, DefaultPanelTexts())) return result;
  SetWindow(v.Mapping, canvas, v.X1, v.X2, v.Y1, v.Y2);
  // A step is one fortieth of the range, computed in extended precision and rounded to double
  // once. With r over 0 .. 6.28 it is 0.157, with s over 3.14 .. 6.28 it is 0.0785.
  const double dr = static_cast<double>((static_cast<Extended>(v.R2) - v.R1) * 0.025L);
  const double ds = static_cast<double>((static_cast<Extended>(v.S2) - v.S1) * 0.025L);
  auto point = [](double r, double s) {
    return Point3D{std::sin(r) * (4 + 2 * std::cos(s)), std::cos(r) * (4 + 2 * std::cos(s)),
                   2 * std::sin(s)};
  };
  // Family 0 holds r and walks s, family 1 holds s and walks r. The curves of constant r therefore
  // come first, which LinesOneCurve relies on when it picks one by index.
  for (int family = 0; family < 2; ++family) {
    const double outerLow = family == 0 ? v.R1 : v.S1;
    const double outerHigh = family == 0 ? v.R2 : v.S2;
    const double outerStep = family == 0 ? dr : ds;
    const double innerLow = family == 0 ? v.S1 : v.R1;
    const double innerHigh = family == 0 ? v.S2 : v.R2;
    const double innerStep = family == 0 ? ds : dr;
    double outer = outerLow;
    GridWalk outerWalk(outerLow, outerHigh, outerStep);
    do {
      std::array<Point3D, kCurvePointCapacity> curve{};
      std::uint16_t n = 0;
      double inner = innerLow;
      GridWalk innerWalk(innerLow, innerHigh, innerStep);
      // The body runs before Next is asked, so the lower bound itself gives the first point and a
      // curve is never empty.
      do {
        // The lambda takes r first, so the arguments change places when the outer value is s.
        curve[n++] = family == 0 ? point(outer, inner) : point(inner, outer);
      } while (innerWalk.Next(inner));
      result.curves.push_back(curve);
      result.counts.push_back(n);
    } while (outerWalk.Next(outer));
  }
  result.ok = true;
  return result;
}

// The canvas is painted once, so later iterations draw the same pixels again and the time holds
// the line work without the clearing.
void LinesAllCurves(benchmark::State& state) {
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  FillCanvas(canvas, 255, 255, 255);
  const DefaultCurves curves = MakeDefaultCurves(canvas);
  if (!curves.ok) {
    state.SkipWithError("the default fields did not convert");
    return;
  }
  state.counters["curves"] = static_cast<double>(curves.curves.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < curves.curves.size(); ++i) {
      DrawPolyline3D(curves.view.Axes, curves.view.Mapping, canvas,
                     std::span(curves.curves[i].data(), curves.counts[i]), 255, 0, 0);
    }
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
}

// One curve of constant r (r = 1.57, 41 points over s).
void LinesOneCurve(benchmark::State& state) {
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  FillCanvas(canvas, 255, 255, 255);
  const DefaultCurves curves = MakeDefaultCurves(canvas);
  if (!curves.ok) {
    state.SkipWithError("the default fields did not convert");
    return;
  }
  // With r starting at 0 and a step of 0.157, index 10 among the curves of constant r is r = 1.57.
  const std::size_t middle = 10;
  for (auto _ : state) {
    DrawPolyline3D(curves.view.Axes, curves.view.Mapping, canvas,
                   std::span(curves.curves[middle].data(), curves.counts[middle]), 255, 0, 0);
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
  state.counters["points"] = curves.counts[middle];
}

// 360 pixel lines of 200 pixels from the centre, one per degree: every case
// of the line stepping.
void PixelLineFan(benchmark::State& state) {
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  FillCanvas(canvas, 255, 255, 255);
  std::vector<PixelPoint> ends;
  // The middle of the 600 x 500 picture. Lines of 200 pixels reach x from 100 to 500 and y from 50
  // to 450, so the whole fan lies inside it.
  const PixelPoint centre{300, 250};
  for (int degree = 0; degree < 360; ++degree) {
    const double angle = degree * 3.141592653589793 / 180;
    // Ends are rounded to the nearest pixel before timing starts: 0 degrees gives (500, 250), 45
    // degrees gives (441, 391).
    ends.push_back({centre.X + static_cast<std::int32_t>(std::lround(200 * std::cos(angle))),
                    centre.Y + static_cast<std::int32_t>(std::lround(200 * std::sin(angle)))});
  }
  for (auto _ : state) {
    for (const PixelPoint& end : ends) DrawPixelLine(canvas, centre, end, 255, 0, 0);
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = static_cast<double>(ends.size());
}

}  // namespace

void RegisterRunBenchmarks() {
  benchmark::RegisterBenchmark("run/default", Run, DefaultPanelTexts())
      ->Unit(benchmark::kMicrosecond);
  // These sizes lie within the limits of MakeSumExpression, so none is clamped. The three variants
  // give x, y and z different texts, and each registration keeps its own copy of them after the
  // loop's variable is gone.
  for (int items : {10, 50, 250}) {
    PanelTexts texts = DefaultPanelTexts();
    texts.x = MakeSumExpression(items, 0);
    texts.y = MakeSumExpression(items, 1);
    texts.z = MakeSumExpression(items, 2);
    benchmark::RegisterBenchmark(("run/sum" + std::to_string(items)).c_str(), Run, texts)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("fill_canvas", Fill)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("lines/all_default_curves", LinesAllCurves)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("lines/one_default_curve", LinesOneCurve)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("lines/pixel_fan_360", PixelLineFan)->Unit(benchmark::kMicrosecond);
}

}  // namespace parsurf::bench

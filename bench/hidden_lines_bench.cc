// Hidden lines on the default surface: filling the depth buffer, and drawing
// every curve with hidden lines against drawing them plain; the fill on
// finer grids of the same torus shows its cost per cell.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "numeric/extended.h"
#include "plot/panel_texts.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/projection.h"

namespace parsurf::bench {
namespace {

constexpr std::int32_t kWidth = 600;
constexpr std::int32_t kHeight = 500;

// The default view and window, and the default torus on a grid of r x s
// values: with 40 steps each, the run's own values (41 x 40 with the
// default bounds).
struct DefaultTorus {
  ViewState view{};
  std::vector<Point3D> points;
  std::size_t rows = 0;
  std::size_t columns = 0;
  bool ok = false;

  PointGrid Grid() const { return PointGrid{rows, columns, points, {}}; }
  std::span<const Point3D> Row(std::size_t i) const {
    return std::span(points).subspan(i * columns, columns);
  }
};

std::vector<double> Values(double lower, double upper, int steps) {
  const double step = static_cast<double>((static_cast<Extended>(upper) - lower) * (1.0L / steps));
  std::vector<double> values;
  for (double v = lower; v <= upper; v = static_cast<double>(static_cast<Extended>(v) + step)) {
    values.push_back(v);
  }
  return values;
}

DefaultTorus MakeDefaultTorus(int steps) {
  DefaultTorus torus;
  ViewState& v = torus.view;
  Canvas canvas;
  SetupCanvas(canvas, kWidth, kHeight);
  if (ReadInputs(v, DefaultPanelTexts())) return torus;
  SetWindow(v.Mapping, canvas, v.X1, v.X2, v.Y1, v.Y2);
  const std::vector<double> rs = Values(v.R1, v.R2, steps);
  const std::vector<double> ss = Values(v.S1, v.S2, steps);
  for (const double r : rs) {
    for (const double s : ss) {
      torus.points.push_back(Point3D{std::sin(r) * (4 + 2 * std::cos(s)),
                                     std::cos(r) * (4 + 2 * std::cos(s)), 2 * std::sin(s)});
    }
  }
  torus.rows = rs.size();
  torus.columns = ss.size();
  torus.ok = true;
  return torus;
}

// The curves of constant s, gathered once.
std::vector<std::vector<Point3D>> Columns(const DefaultTorus& torus) {
  std::vector<std::vector<Point3D>> columns(torus.columns);
  for (std::size_t i = 0; i < torus.rows; ++i) {
    for (std::size_t j = 0; j < torus.columns; ++j) {
      columns[j].push_back(torus.points[i * torus.columns + j]);
    }
  }
  return columns;
}

void FillDepth(benchmark::State& state) {
  const DefaultTorus torus = MakeDefaultTorus(static_cast<int>(state.range(0)));
  if (!torus.ok) {
    state.SkipWithError("the default fields did not convert");
    return;
  }
  const PointGrid grid = torus.Grid();
  DepthBuffer buffer;
  const std::atomic<bool> stop{false};  // looked at before each cell, as in a run
  for (auto _ : state) {
    buffer.Fill(torus.view.Axes, torus.view.Mapping, kWidth, kHeight, std::span(&grid, 1), &stop);
    benchmark::ClobberMemory();
  }
  const double cells = static_cast<double>((torus.rows - 1) * (torus.columns - 1));
  state.counters["cells"] = cells;
  state.counters["ns_per_cell"] = benchmark::Counter(
      cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The curves of the default run mapped to pixels, as the run maps them once
// before they are drawn.
std::vector<std::vector<PixelPoint>> MappedCurves(const DefaultTorus& torus,
                                                  const std::vector<std::vector<Point3D>>& curves) {
  std::vector<std::vector<PixelPoint>> mapped;
  for (const auto& curve : curves) {
    std::vector<PixelPoint> pixels(curve.size());
    std::size_t count = 0;
    MapPolyline(torus.view.Axes, torus.view.Mapping, curve, pixels, count);
    pixels.resize(count);
    mapped.push_back(std::move(pixels));
  }
  return mapped;
}

// Every curve of the default run: its rows, then its columns.
std::vector<std::vector<Point3D>> Curves(const DefaultTorus& torus) {
  std::vector<std::vector<Point3D>> curves;
  for (std::size_t i = 0; i < torus.rows; ++i) {
    const auto row = torus.Row(i);
    curves.emplace_back(row.begin(), row.end());
  }
  for (auto& column : Columns(torus)) curves.push_back(std::move(column));
  return curves;
}

// Every curve of the default run drawn from its mapped pixels, as the run
// draws them: with hidden lines (the buffer filled and the depths taken
// once, outside the loop) or plain.
void DrawCurves(benchmark::State& state, bool hidden) {
  const DefaultTorus torus = MakeDefaultTorus(40);
  if (!torus.ok) {
    state.SkipWithError("the default fields did not convert");
    return;
  }
  const std::vector<std::vector<Point3D>> curves = Curves(torus);
  const std::vector<std::vector<PixelPoint>> mapped = MappedCurves(torus, curves);
  const PointGrid grid = torus.Grid();
  const HiddenLineDrawer drawer(torus.view.Axes, torus.view.Mapping, kWidth, kHeight,
                                std::span(&grid, 1));
  std::vector<std::vector<double>> depths;
  for (const auto& curve : curves) depths.push_back(drawer.Depths(curve));
  Canvas canvas;
  SetupCanvas(canvas, kWidth, kHeight);
  FillCanvas(canvas, 255, 255, 255);
  for (auto _ : state) {
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      if (hidden) {
        drawer.DrawMapped(canvas, mapped[i], depths[i], 255, 0, 0);
      } else {
        DrawPixelPolyline(canvas, mapped[i], 255, 0, 0);
      }
    }
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
  int red = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) red += canvas.Row(y)[3 * x] == 0 ? 1 : 0;
  }
  state.counters["pixels"] = red;
}

// What hidden lines add to a run once its curves are mapped: the buffer
// filled from the grid, the depths of every curve's points, and every curve
// drawn.
void WholeHidden(benchmark::State& state) {
  const DefaultTorus torus = MakeDefaultTorus(40);
  if (!torus.ok) {
    state.SkipWithError("the default fields did not convert");
    return;
  }
  const std::vector<std::vector<Point3D>> curves = Curves(torus);
  const std::vector<std::vector<PixelPoint>> mapped = MappedCurves(torus, curves);
  Canvas canvas;
  SetupCanvas(canvas, kWidth, kHeight);
  FillCanvas(canvas, 255, 255, 255);
  const PointGrid grid = torus.Grid();
  for (auto _ : state) {
    const HiddenLineDrawer drawer(torus.view.Axes, torus.view.Mapping, kWidth, kHeight,
                                  std::span(&grid, 1));
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      drawer.DrawMapped(canvas, mapped[i], drawer.Depths(curves[i]), 255, 0, 0);
    }
    benchmark::DoNotOptimize(canvas.Bytes());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(FillDepth)
    ->Name("hidden/fill_depth")
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Arg(320)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawCurves, hidden, true)
    ->Name("hidden/draw_default_curves_hidden")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawCurves, plain, false)
    ->Name("hidden/draw_default_curves_plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeHidden)->Name("hidden/fill_and_draw_default")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace parsurf::bench

// The cost of filling shaded cells as the grid grows (it should grow with
// the cells, not faster): the steps a shaded run takes, a depth buffer
// keeping a GridShader's shades, filled from the grid, then the canvas
// coloured from it. The same for one to four half tori side by side, each
// in its own colours, seen through one buffer (four should cost about four
// times one). The shaded runs stand beside the plain run in
// run_options_bench.cc.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plot/picture_size.h"
#include "render/canvas.h"
#include "render/depth_buffer.h"
#include "render/shaded_fill.h"

namespace parsurf::bench {
namespace {

// The default half torus at n steps of each parameter, moved by dx along x.
std::vector<Point3D> HalfTorus(std::size_t n, double dx = 0.0) {
  std::vector<Point3D> points;
  for (std::size_t i = 0; i <= n; ++i) {
    const double r = 6.28 * static_cast<double>(i) / static_cast<double>(n);
    for (std::size_t j = 0; j <= n; ++j) {
      const double s = 3.14 + 3.14 * static_cast<double>(j) / static_cast<double>(n);
      points.push_back({dx + std::sin(r) * (4 + 2 * std::cos(s)),
                        std::cos(r) * (4 + 2 * std::cos(s)), 2 * std::sin(s)});
    }
  }
  return points;
}

// The default half torus at n steps of each parameter, seen as the default
// view sees it, filled on the 600 x 500 picture.
void FillCells(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<Point3D> points = HalfTorus(n);
  ShadeScene scene;
  scene.axes = AxisImages{-0.6, -0.6, 1.0, 0.0, 0.0, 1.0};
  SetWindow(scene.mapping, kPictureWidth, kPictureHeight, -8.0, 8.0, -5.0, 5.0);
  const PointGrid grid{n + 1, n + 1, points, {}};
  scene.style = ShadeStyle::kHeight;
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  for (auto _ : state) {
    const GridShader shader(scene, grid);
    DepthBuffer buffer;
    buffer.RecordShades(&shader);
    if (!buffer.Fill(scene.axes, scene.mapping, canvas.Width(), canvas.Height(),
                     std::span<const PointGrid>(&grid, 1))) {
      state.SkipWithError("the depth buffer was not filled");
      return;
    }
    FillShadedSurface(canvas, scene.style, buffer);
    benchmark::DoNotOptimize(canvas.Bytes());
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n * n));
}

// range(0) half tori of 40 steps, 3 apart along x, each in its own
// colours, shaded by side through one buffer on the 600 x 500 picture.
void FillSurfaces(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  constexpr std::size_t kSteps = 40;
  std::vector<PointGrid> grids;
  std::vector<GridSides> sides;
  std::vector<SurfaceColors> colors;
  for (std::size_t k = 0; k < count; ++k) {
    const double dx = 3.0 * (static_cast<double>(k) - 0.5 * static_cast<double>(count - 1));
    grids.push_back(PointGrid{kSteps + 1, kSteps + 1, HalfTorus(kSteps, dx), {}});
    const auto shift = static_cast<std::uint8_t>(40 * k);
    colors.push_back(SurfaceColors{{static_cast<std::uint8_t>(236 - shift), 178, 72},
                                   {78, 138, static_cast<std::uint8_t>(206 - shift)}});
    sides.push_back(GridSides{colors.back(), false});
  }
  ShadeScene scene;
  scene.axes = AxisImages{-0.6, -0.6, 1.0, 0.0, 0.0, 1.0};
  SetWindow(scene.mapping, kPictureWidth, kPictureHeight, -12.0, 12.0, -7.5, 7.5);
  scene.style = ShadeStyle::kSides;
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  for (auto _ : state) {
    const GridShader shader(scene, grids, sides);
    DepthBuffer buffer;
    buffer.RecordShades(&shader);
    if (!buffer.Fill(scene.axes, scene.mapping, canvas.Width(), canvas.Height(), grids)) {
      state.SkipWithError("the depth buffer was not filled");
      return;
    }
    FillShadedSurface(canvas, scene.style, buffer, colors);
    benchmark::DoNotOptimize(canvas.Bytes());
  }
}

}  // namespace

BENCHMARK(FillSurfaces)->Name("shade/surfaces")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK(FillCells)
    ->Name("shade/fill")
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Arg(320)
    ->Arg(800)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace parsurf::bench

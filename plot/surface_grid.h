// The whole grid of a surface's points, evaluated as a run's first family
// evaluates them, and the fit of the 2D window to it.
//
// EvaluateSurfaceGrid reads the texts, sets the mapping for a picture of the
// given size, compiles the three expressions and evaluates every point with
// the same walks and in the same order as the curves of constant r of a run,
// mapping each curve as the run does. It ends with the same message or fault
// that a run with the same texts and options would meet first; nothing is
// shown, drawn or thrown (a fault, even one of the fields, is kFault with its
// text; only std::bad_alloc propagates).
//
// FitPanelTexts gives the texts with the four window fields replaced by the
// window that frames the grid's projected points (FitView): the same scale
// across and up, the mesh centred, a margin of 5 % on its tighter side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "expr/stop_request.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/point3d.h"

namespace parsurf {

// rows x columns points, row after row: row i holds the points of the i-th
// value of r (the i-th curve of constant r), column j those of the j-th value
// of s. Point (i, j) is points[i * columns + j].
struct SurfaceGrid {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::vector<Point3D> points;
  // With RunOptions::leaveGaps, one entry per point, 1 where the point was
  // left out (it then holds zeros); empty otherwise.
  std::vector<std::uint8_t> gaps;

  bool IsGap(std::size_t index) const { return index < gaps.size() && gaps[index] != 0; }
};

// Evaluates the grid for a picture of width x height pixels (the mapping's
// faults depend on it). Returns kComplete with the whole grid; otherwise
// kBadField, kMessage, kFault or kStopped as the run would end, the grid
// then holding the rows completed before the end.
RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options,
                              std::int32_t width, std::int32_t height, SurfaceGrid& grid,
                              const StopRequest* stop = nullptr);

// The same for the 600 x 500 picture.
RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options, SurfaceGrid& grid,
                              const StopRequest* stop = nullptr);

// The texts with the window fitted to the grid for a picture of width x
// height pixels, `outcome` kComplete. When the run would end with a message
// or a fault: nullopt, `outcome` holding that end for the caller to show as
// Start would. When the run completes but no window can be fitted (a point
// that cannot be projected, a window the fields cannot hold): nullopt with
// `outcome` kComplete, and nothing to show. The texts are never changed.
// A set `stop` ends the grid's evaluation early, as EvaluateSurfaceGrid says.
std::optional<PanelTexts> FitPanelTexts(const PanelTexts& texts, std::int32_t width,
                                        std::int32_t height, const RunOptions& options,
                                        RunResult& outcome, const StopRequest* stop = nullptr);

}  // namespace parsurf

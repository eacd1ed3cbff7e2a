// The whole grid of a surface's points, evaluated as a run's first family
// evaluates them, and the fit of the 2D window to it.
//
// EvaluateSurfaceGrid reads the texts, compiles the three expressions and
// evaluates every point with the same walks and in the same order as the
// curves of constant r of a run. It maps nothing: the grid depends neither
// on the window nor on the picture's size. It ends with the message or fault
// of the fields, the compiler or the evaluation that a run with the same
// texts and options would meet first; nothing is shown, drawn or thrown (a
// fault, even one of the fields, is kFault with its text; only
// std::bad_alloc propagates).
//
// FitPanelTexts gives the texts with the four window fields replaced by the
// window that frames the grid's projected points (FitView): the same scale
// across and up, the mesh centred, a margin of 5 % on its tighter side. It
// works in plane coordinates, so it finds a window for every grid whose
// projection is finite and whose window the fields can hold, whatever the
// window was before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "expr/stop_request.h"
#include "plot/fit_room.h"
#include "plot/panel_texts.h"
#include "plot/run_options.h"
#include "plot/surface_plot_run.h"
#include "render/point_grid.h"

namespace parsurf {

// Evaluates the grid: one row per value of r, one column per value of s
// (render/point_grid.h). Returns kComplete with the whole grid; otherwise
// kBadField, kMessage, kFault or kStopped as the run would end, the grid
// then holding the rows completed before the end.
RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options, PointGrid& grid,
                              const StopRequest* stop = nullptr);

// The texts with the window fitted to the grid for a picture of width x
// height pixels, `outcome` kComplete. When the grid's evaluation ends with a
// message or a fault: nullopt, `outcome` holding that end for the caller to
// show as Start would. When the grid is complete but no window can be
// fitted (a point whose projection overflows, a window the fields cannot
// hold): nullopt with `outcome` kComplete, and nothing to show. The texts
// are never changed. A set `stop` ends the grid's evaluation early, as
// EvaluateSurfaceGrid says.
// With `room`, the fit leaves that room (plot/fit_room.h).
std::optional<PanelTexts> FitPanelTexts(const PanelTexts& texts, std::int32_t width,
                                        std::int32_t height, const RunOptions& options,
                                        RunResult& outcome, const StopRequest* stop = nullptr,
                                        const FitRoom* room = nullptr);

// One surface of a scene to frame: its seventeen texts, its options (its
// steps) and its index in the scene.
struct SurfaceToFit {
  PanelTexts texts;
  RunOptions options;
  int surface = 0;
};

// FitPanelTexts over several surfaces: `texts` with the window that frames
// every surface's points, the surfaces evaluated in order (the first that
// ends with a message or a fault ends the fit, `outcome` naming it in
// RunResult::surface). The view is read from `texts`. No surface: nullopt,
// nothing to show.
std::optional<PanelTexts> FitSurfaces(const PanelTexts& texts,
                                      std::span<const SurfaceToFit> surfaces, std::int32_t width,
                                      std::int32_t height, RunResult& outcome,
                                      const StopRequest* stop = nullptr,
                                      const FitRoom* room = nullptr);

}  // namespace parsurf

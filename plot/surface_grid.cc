/*
 * Evaluates the point grids of one or more surfaces and fits a 2D window around their projected
 * points. The single-surface fit wraps its input as a scene of one, and the scene fit evaluates
 * each surface on a fresh state, gathering one plane box and one 3D box over them all. The axes
 * and the old window come from the view's texts, not from the surfaces' own. An empty result with
 * a complete outcome means that no window was found, not that an evaluation failed.
 */
#include "plot/surface_grid.h"

#include <memory>
#include <string>

#include "expr/messages.h"
#include "numeric/fp_faults.h"
#include "plot/view_operations.h"
#include "plot/view_state.h"
#include "render/axes_layout.h"
#include "render/projection.h"

namespace parsurf {
namespace {

// FitView leaving the room for axes, with the box's corners when asked.
std::optional<PanelTexts> FitViewWithRoom(const PanelTexts& texts, CanvasSize canvas, PlaneBox box,
                                          const Box3D& bounds, const FitRoom& room) {
  const std::optional<AxisImages> axes = ReadAxes(texts);
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!axes || !window) return std::nullopt;
  // No point left frames nothing.
  if (bounds.Empty()) return std::nullopt;
  // The box is a by-value copy, so the corners widen only this fit. A corner need not be a point
  // of the surface: points (1,0,0) and (0,1,0) give the corner (1,1,0), whose projection can lie
  // outside theirs, or overflow where theirs did not.
  if (room.frameBox) {
    try {
      for (const Point3D& corner : BoxCorners(bounds)) box.Add(ProjectParallel(*axes, corner));
    } catch (const EMathError&) {
      return std::nullopt;
    }
  }
  const PixelRoom pixels = room.room ? room.room(bounds) : PixelRoom{};
  const std::optional<PlaneWindow> fitted = FitWindowWithRoom(box, canvas, *window, pixels);
  if (!fitted) return std::nullopt;
  return WithWindow(texts, *fitted);
}

}  // namespace

RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options, PointGrid& grid,
                              const StopRequest* stop) {
  grid = PointGrid{};
  const auto state = std::make_unique<ViewState>();
  try {
    if (const std::optional<NumericField> bad = ReadInputs(*state, texts)) {
      return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
    }
    // Must follow ReadInputs, since the steps come from the stored bounds: r from 0 to 2 in 40
    // steps gives 0.05. It also sets R to its first bound, where the walk starts.
    SetUpSteps(*state, options);
    SurfacePrograms programs;
    int failed = -1;
    // All three expressions are compiled even after one fails, so the message and index kept are
    // those of the last failure.
    const std::string lastFailure = CompileSurface(texts, programs, &failed);
    if (!lastFailure.empty()) return CompileFailure(texts, lastFailure, failed);
    // The null pixel list keeps the evaluation from mapping anything, so no window has to be set
    // up first.
    return EvaluateGridOnState(*state, programs, grid, nullptr, stop, options);
  } catch (const EMathError& fault) {
    // A field too large to store.
    return RunResult{RunOutcome::kFault, fault.what(), std::nullopt, std::current_exception()};
  }
}

std::optional<PanelTexts> FitPanelTexts(const PanelTexts& texts, std::int32_t width,
                                        std::int32_t height, const RunOptions& options,
                                        RunResult& outcome, const StopRequest* stop,
                                        const FitRoom* room) {
  const SurfaceToFit surface{texts, options, 0};
  return FitSurfaces(texts, std::span(&surface, 1), width, height, outcome, stop, room);
}

std::optional<PanelTexts> FitSurfaces(const PanelTexts& texts,
                                      std::span<const SurfaceToFit> surfaces, std::int32_t width,
                                      std::int32_t height, RunResult& outcome,
                                      const StopRequest* stop, const FitRoom* room) {
  outcome = RunResult{};
  const std::optional<AxisImages> axes = ReadAxes(texts);
  PlaneBox box;
  // The points left out hold zeros: the box, as the run draws it, is of the
  // others.
  Box3D bounds;
  for (const SurfaceToFit& surface : surfaces) {
    PointGrid grid;
    outcome = EvaluateSurfaceGrid(surface.texts, surface.options, grid, stop);
    if (outcome.outcome != RunOutcome::kComplete) {
      outcome.surface = surface.surface;
      return std::nullopt;
    }
    // Without axes the loop still evaluates the remaining surfaces, so that a message or fault of
    // theirs reaches the caller first.
    if (!axes) continue;
    try {
      for (std::size_t i = 0; i < grid.Points.size(); ++i) {
        if (grid.IsGap(i)) continue;
        box.Add(ProjectParallel(*axes, grid.Points[i]));
        bounds.Add(grid.Points[i]);
      }
    } catch (const EMathError&) {
      // The projection of a point overflows: no window the fields can hold
      // frames it.
      return std::nullopt;
    }
  }
  if (!axes || surfaces.empty()) return std::nullopt;
  if (room == nullptr) return FitView(texts, CanvasSize{width, height}, box);
  return FitViewWithRoom(texts, CanvasSize{width, height}, box, bounds, *room);
}

}  // namespace parsurf

#include "plot/surface_grid.h"

#include "numeric/fp_faults.h"
#include "plot/view_operations.h"
#include "render/axes_layout.h"
#include "render/projection.h"

namespace parsurf {
namespace {

// FitView leaving the room for axes, with the box's corners when asked.
std::optional<PanelTexts> FitViewWithRoom(const PanelTexts& texts, CanvasSize canvas, PlaneBox box,
                                          const SurfaceGrid& grid, const FitRoom& room) {
  const std::optional<AxisImages> axes = ReadAxes(texts);
  const std::optional<PlaneWindow> window = ReadWindow(texts);
  if (!axes || !window) return std::nullopt;
  Box3D bounds;
  for (const Point3D& point : grid.points) bounds.Add(point);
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

std::optional<PanelTexts> FitPanelTexts(const PanelTexts& texts, std::int32_t width,
                                        std::int32_t height, const RunOptions& options,
                                        RunResult& outcome, const StopRequest* stop,
                                        const FitRoom* room) {
  SurfaceGrid grid;
  outcome = EvaluateSurfaceGrid(texts, options, width, height, grid, stop);
  if (outcome.outcome != RunOutcome::kComplete) return std::nullopt;
  const std::optional<AxisImages> axes = ReadAxes(texts);
  if (!axes) return std::nullopt;
  PlaneBox box;
  try {
    for (const Point3D& point : grid.points) box.Add(ProjectParallel(*axes, point));
  } catch (const EMathError&) {
    // Only a grid of one point is never mapped by the run, so only its
    // projection can overflow here: there is nothing to fit.
    return std::nullopt;
  }
  if (room == nullptr) return FitView(texts, CanvasSize{width, height}, box);
  return FitViewWithRoom(texts, CanvasSize{width, height}, box, grid, *room);
}

}  // namespace parsurf

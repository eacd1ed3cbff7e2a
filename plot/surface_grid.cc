#include "plot/surface_grid.h"

#include "numeric/fp_faults.h"
#include "plot/view_operations.h"
#include "render/projection.h"

namespace parsurf {

std::optional<PanelTexts> FitPanelTexts(const PanelTexts& texts, std::int32_t width,
                                        std::int32_t height, const RunOptions& options,
                                        RunResult& outcome, const StopRequest* stop) {
  SurfaceGrid grid;
  outcome = EvaluateSurfaceGrid(texts, options, width, height, grid, stop);
  if (outcome.outcome != RunOutcome::kComplete) return std::nullopt;
  const std::optional<AxisImages> axes = ReadAxes(texts);
  if (!axes) return std::nullopt;
  PlaneBox box;
  try {
    for (std::size_t i = 0; i < grid.points.size(); ++i) {
      if (!grid.IsGap(i)) box.Add(ProjectParallel(*axes, grid.points[i]));
    }
  } catch (const EMathError&) {
    // Only a grid of one point is never mapped by the run, so only its
    // projection can overflow here: there is nothing to fit.
    return std::nullopt;
  }
  return FitView(texts, CanvasSize{width, height}, box);
}

}  // namespace parsurf

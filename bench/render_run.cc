#include "bench/render_run.h"

#include <optional>

#include "plot/quiet_host.h"

namespace parsurf::bench {
namespace {

// Draws each curve as it is handed over and passes it on, as the picture
// writer's sink does for a raster picture.
class DrawingSink final : public CurveSink {
 public:
  DrawingSink(Canvas& canvas, CurveObserver* observer) : canvas_(canvas), observer_(observer) {}

  void TakeCurve(MappedCurve curve) override {
    DrawMappedCurve(canvas_, curve);
    if (observer_ == nullptr) return;
    observer_->CurveMapped(curve);
    if (!curve.faulted) observer_->CurveDrawn(curve.family, curve.points);
  }

 private:
  Canvas& canvas_;
  CurveObserver* observer_;
};

}  // namespace

RunResult RenderRun(ViewState& view, Canvas& canvas, const PanelTexts& texts,
                    const RunOptions& options, CurveObserver* observer) {
  QuietPlotHost host;
  SurfacePrograms programs;
  if (std::optional<RunResult> ended = PrepareRun(view, canvas, texts, host, programs, options)) {
    return *ended;
  }
  DrawingSink sink(canvas, observer);
  return ComputeCurves(view, programs, sink, nullptr, options);
}

}  // namespace parsurf::bench

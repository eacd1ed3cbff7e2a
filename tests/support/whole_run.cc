#include "tests/support/whole_run.h"

#include <exception>
#include <optional>

namespace parsurf {
namespace {

// Draws each curve at once, as the run on one thread does.
class DrawingSink final : public CurveSink {
 public:
  DrawingSink(Canvas& canvas, CurveObserver* observer) : canvas_(canvas), observer_(observer) {}

  void TakeCurve(MappedCurve curve) override {
    DrawMappedCurve(canvas_, curve);
    if (observer_ != nullptr) observer_->CurveMapped(curve);
    // A fault ends the run before anything else happens.
    if (curve.faulted) return;
    if (observer_ != nullptr) observer_->CurveDrawn(curve.family, curve.points);
  }

 private:
  Canvas& canvas_;
  CurveObserver* observer_;
};

}  // namespace

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, ViewHost& host,
                         CurveObserver* observer, const RunOptions& options) {
  SurfacePrograms programs;
  if (std::optional<RunResult> ended = PrepareRun(state, canvas, texts, host, programs, options)) {
    return *ended;
  }
  DrawingSink sink(canvas, observer);
  RunResult result = ComputeCurves(state, programs, sink, nullptr, options);
  if (result.outcome == RunOutcome::kFault) std::rethrow_exception(result.fault);
  if (result.outcome == RunOutcome::kMessage) host.ShowError(result.message);
  return result;
}

}  // namespace parsurf

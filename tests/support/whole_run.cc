/*
 * Runs a plot to its end before returning, and turns a fault held in the result back into an
 * exception.
 */
#include "tests/support/whole_run.h"

#include <exception>

namespace parsurf {

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, ViewHost& host,
                         CurveObserver* observer, const RunOptions& options) {
  DrawingSink sink(canvas, observer);
  RunResult result = RunOnThisThread(state, canvas, texts, host, sink, nullptr, options);
  // Rethrowing needs a non-null fault, hence the check on the outcome.
  if (result.outcome == RunOutcome::kFault) std::rethrow_exception(result.fault);
  return result;
}

}  // namespace parsurf

/*
 * Makes a plot run on the calling thread. The quiet host and sink last for one call, while the
 * view and canvas belong to the caller and can be reused between runs.
 */
#include "bench/render_run.h"

#include "plot/quiet_host.h"

namespace parsurf::bench {

RunResult RenderRun(ViewState& view, Canvas& canvas, const PanelTexts& texts,
                    const RunOptions& options, CurveObserver* observer) {
  QuietPlotHost host;
  DrawingSink sink(canvas, observer);
  return RunOnThisThread(view, canvas, texts, host, sink, nullptr, options);
}

RunResult RenderSceneRun(ViewState& view, Canvas& canvas, std::span<const SurfaceInput> inputs) {
  QuietPlotHost host;
  DrawingSink sink(canvas);
  return RunSceneOnThisThread(view, canvas, inputs, host, sink, nullptr);
}

}  // namespace parsurf::bench

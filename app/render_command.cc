// The render command: Start without windows, the picture or the mesh written
// to a file (io/picture_writer.h, which the view window's Save picture uses
// too).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "app/render_progress.h"
#include "app/shown_messages.h"
#include "io/picture_writer.h"
#include "plot/surface_plot_run.h"

namespace parsurf {
namespace {

// Prints each curve as it is drawn.
class CurvePrinter : public CurveObserver {
 public:
  explicit CurvePrinter(LineOutput& printer) : printer_(printer) {}
  void CurveDrawn(char family, int points) override {
    printer_.Line(std::string(1, family) + ' ' + std::to_string(points));
  }

 private:
  LineOutput& printer_;
};

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

PictureJob JobOf(const RenderRequest& request, const Scene& scene) {
  PictureJob job;
  job.scene = scene;
  job.format = request.format;
  job.path = request.outputPath;
  return job;
}

// The line that counts the points a run with gaps left out; in a scene
// whose messages name its surfaces, one line for each surface that left
// points out ("parsurf: torus: 861 points left out, ...").
void PrintGaps(const RunResult& result, const Scene& scene) {
  if (NamesSurfaces(scene) && !result.gapsBySurface.empty()) {
    for (const RunResult::SurfaceGaps& gaps : result.gapsBySurface) {
      if (gaps.count == 0) continue;
      PrintError("parsurf: " + SurfaceLabel(scene, static_cast<std::size_t>(gaps.surface)) + ": " +
                 GapSummary(gaps.count, ShownMessage(gaps.firstMessage)));
    }
    return;
  }
  if (result.gapCount == 0) return;
  PrintError("parsurf: " + GapSummary(result.gapCount, ShownMessage(result.firstGapMessage)));
}

}  // namespace

int RenderCommand(const RenderRequest& request) {
  const Result<Scene> scene = PrepareView(request.view);
  if (!scene) {
    PrintError(ShownFailure(scene.failure()));
    return kExitFailure;
  }
  LineOutput out(stdout);
  CurvePrinter printer(out);
  const bool mesh = request.format == OutputFormat::kObj;
  const bool printing = request.printCurves && !mesh;
  // The curves' lines on the same terminal would break the progress line.
  const bool showsProgress = !request.quiet && !(printing && ::isatty(STDOUT_FILENO) == 1);
  RenderProgress progress(showsProgress, mesh ? 0 : CurvesToDraw(*scene),
                          printing ? &printer : nullptr);
  const PictureResult written =
      WritePictureFile(JobOf(request, *scene), &progress, nullptr, &progress);
  progress.Finish();
  const RunResult& result = written.run;
  // A fault ends the run before its gaps are counted; a mesh that is not
  // whole counts none either.
  if (result.outcome != RunOutcome::kFault && (!mesh || written.drawn)) PrintGaps(result, *scene);
  const Status output = mesh ? Ok() : out.Finish();

  int exitCode = kExitOk;
  if (result.outcome != RunOutcome::kComplete) {
    PrintError(ShownFailure(RunFailure(result, request.view, *scene)));
    exitCode = kExitFailure;
  }
  if (written.drawn && !written.write) {
    PrintError("parsurf: cannot write " + FailureText(written.write.failure()));
    exitCode = kExitFailure;
  }
  if (!output) {
    PrintError("parsurf: cannot write " + FailureText(output.failure()));
    exitCode = kExitFailure;
  }
  return exitCode;
}

}  // namespace parsurf

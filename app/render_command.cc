// The render command: Start without windows, the picture written to a file.
#include <cstdio>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/render_options.h"
#include "numeric/fp_faults.h"
#include "plot/picture_size.h"
#include "plot/quiet_host.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// The shared quiet host, which also remembers whether the run got as far as
// showing the view window: from then on the picture is the run's. The run
// returns its message, which is printed once the run is over.
class StartRecordingHost : public QuietPlotHost {
 public:
  void ShowViewWindow() override { started_ = true; }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

class CurvePrinter : public CurveObserver {
 public:
  explicit CurvePrinter(LineOutput& out) : out_(out) {}
  void CurveDrawn(char family, int points) override {
    out_.Line(std::string(1, family) + ' ' + std::to_string(points));
  }

 private:
  LineOutput& out_;
};

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

int RenderCommand(const RenderRequest& request) {
  Canvas canvas;
  SetupCanvas(canvas, kPictureWidth, kPictureHeight);
  FillCanvas(canvas, 255, 255, 255);
  const auto state = std::make_unique<ViewState>();
  StartRecordingHost host;
  LineOutput out(stdout);
  CurvePrinter printer(out);

  std::string failure;
  try {
    const RunResult result = RunSurfacePlot(*state, canvas, request.texts, host,
                                            request.printCurves ? &printer : nullptr);
    failure = result.message;
    if (result.outcome == RunOutcome::kBadField && result.badField) {
      failure += ": " + OptionNameOf(*result.badField) + " (" +
                 std::string(NumericFieldEditName(*result.badField)) + ")";
    }
  } catch (const EMathError& fault) {
    failure = fault.what();
  }
  const std::string outputFailure = out.Finish();

  int exitCode = kExitOk;
  if (!failure.empty()) {
    PrintError(failure);
    exitCode = kExitFailure;
  }
  if (host.Started()) {
    const std::string reason = WriteImageFile(canvas, request.outputPath, request.format);
    if (!reason.empty()) {
      PrintError("parsurf: cannot write " + request.outputPath + ": " + reason);
      exitCode = kExitFailure;
    }
  }
  if (!outputFailure.empty()) {
    PrintError("parsurf: cannot write standard output: " + outputFailure);
    exitCode = kExitFailure;
  }
  return exitCode;
}

}  // namespace parsurf

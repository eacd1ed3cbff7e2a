// The render command: Start without windows, the picture written to a file.
#include <cstdio>
#include <memory>
#include <string>

#include "app/commands.h"
#include "numeric/fp_faults.h"
#include "plot/surface_plot_run.h"
#include "render/canvas.h"

namespace parsurf {
namespace {

// Nothing to show and nothing to wait for. The run also returns its message,
// which is printed once the picture is written.
class QuietHost : public PlotHost {
 public:
  void ShowViewWindow() override {}
  void RepaintPicture() override {}
  void ProcessPendingEvents() override {}
  void ShowError(std::string_view) override {}
  bool StopRequested() override { return false; }
};

class CurvePrinter : public CurveObserver {
 public:
  void CurveDrawn(char family, int points) override { std::printf("%c %d\n", family, points); }
};

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

std::string_view NumericFieldOptionName(NumericField field) {
  // Indexed by NumericField, in the order of the enum.
  static constexpr std::string_view kNames[kNumericFieldCount] = {
      "--i U",    "--i V",         "--j U",          "--j V",           "--k U",
      "--k V",    "--window LEFT", "--window RIGHT", "--window BOTTOM", "--window TOP",
      "--r FROM", "--r TO",        "--s FROM",       "--s TO"};
  const auto index = static_cast<std::size_t>(field);
  return index < kNumericFieldCount ? kNames[index] : std::string_view();
}

int RenderCommand(const RenderRequest& request) {
  Canvas canvas;
  SetupCanvas(canvas, 600, 500);
  FillCanvas(canvas, 255, 255, 255);
  const auto state = std::make_unique<ViewState>();
  QuietHost host;
  CurvePrinter printer;

  std::string failure;
  try {
    const RunResult result = RunSurfacePlot(*state, canvas, request.texts, host,
                                            request.printCurves ? &printer : nullptr);
    if (result.outcome == RunOutcome::kBadField && result.badField) {
      failure = result.message + ": " + std::string(NumericFieldOptionName(*result.badField)) +
                " (" + std::string(NumericFieldEditName(*result.badField)) + ")";
    } else {
      failure = result.message;
    }
  } catch (const EMathError& fault) {
    failure = fault.what();
  }
  std::fflush(stdout);

  int exitCode = kExitOk;
  if (!failure.empty()) {
    PrintError(failure);
    exitCode = kExitFailure;
  }
  if (!WriteImageFile(canvas, request.outputPath, request.format)) {
    PrintError("parsurf: cannot write " + request.outputPath);
    exitCode = kExitFailure;
  }
  return exitCode;
}

}  // namespace parsurf

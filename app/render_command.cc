// The render command: Start without windows, the picture or the mesh written
// to a file.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "app/shown_messages.h"
#include "io/axes_painter.h"
#include "io/image_file.h"
#include "io/mesh_file.h"
#include "io/vector_file.h"
#include "numeric/fp_faults.h"
#include "plot/quiet_host.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/surface_plot_run.h"
#include "render/axes_layout.h"
#include "render/box3d.h"
#include "render/canvas.h"
#include "render/color_map.h"
#include "render/lighting.h"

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

// Prints each curve when asked, and keeps each curve's drawn pieces for a
// vector file when asked.
class CurveCollector : public CurveObserver {
 public:
  CurveCollector(LineOutput* printer, VectorPicture* picture)
      : printer_(printer), picture_(picture) {}
  // The bounding box of every point evaluated, for axes.
  const Box3D& Bounds() const { return bounds_; }
  void CurveDrawn(char family, int points) override {
    if (printer_ != nullptr) printer_->Line(std::string(1, family) + ' ' + std::to_string(points));
  }
  void CurveMapped(const MappedCurve& curve) override {
    bounds_.Add(curve.bounds);
    if (picture_ == nullptr) return;
    if (curve.fill) fill_ = curve.fill;
    if (curve.triangles) {
      for (const ShadedTriangle& t : *curve.triangles) {
        VectorTriangle& fill = picture_->fills.emplace_back();
        for (std::size_t k = 0; k < 3; ++k) fill.corners[k] = {t.corners[k].X, t.corners[k].Y};
        fill.color = t.color;
      }
    }
    std::vector<std::vector<VectorPoint>>& pieces = picture_->curves.emplace_back();
    for (const std::vector<UnroundedPixel>& piece : curve.pieces) {
      std::vector<VectorPoint>& points = pieces.emplace_back();
      points.reserve(piece.size());
      for (const UnroundedPixel& pixel : piece) points.push_back({pixel.X, pixel.Y});
    }
  }
  // The shaded cells a run handed over, or null.
  const Canvas* Fill() const { return fill_.get(); }

 private:
  LineOutput* printer_;
  VectorPicture* picture_;
  std::shared_ptr<const Canvas> fill_;
  Box3D bounds_;
};

// The raster picture with smooth lines: the shaded cells (or the
// background) under the curves drawn as a vector file draws them.
Canvas SmoothPicture(const RenderRequest& request, const CurveCollector& collector,
                     const VectorPicture& picture) {
  Canvas canvas;
  SetupCanvas(canvas, request.view.size.width, request.view.size.height);
  FillCanvas(canvas, request.background.red, request.background.green, request.background.blue);
  if (collector.Fill() != nullptr) CopyCanvas(canvas, *collector.Fill());
  DrawSmoothCurves(canvas, picture);
  return canvas;
}

void PrintError(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

RunOptions OptionsOf(const RenderRequest& request) {
  RunOptions options;
  options.steps = request.view.steps;
  options.pen = request.pen;
  options.background = request.background;
  options.hideHiddenLines = request.hidden;
  options.leaveGaps = request.view.gaps;
  options.shading = request.shading;
  options.mesh = request.mesh;
  const bool vector = request.format == OutputFormat::kSvg || request.format == OutputFormat::kPdf;
  options.collectPieces = vector || request.antialias;
  options.fillTriangles = vector;
  return options;
}

// The one line that counts the points a run with gaps left out.
void PrintGaps(const RunResult& result) {
  if (result.gapCount == 0) return;
  PrintError("parsurf: " + GapSummary(result.gapCount, ShownMessage(result.firstGapMessage)));
}

// The mesh: the whole grid or nothing, whatever the window and the size
// (with gaps, the grid without the points left out).
int RenderMesh(const RenderRequest& request, const PanelTexts& texts) {
  PointGrid grid;
  const RunResult result = EvaluateSurfaceGrid(texts, OptionsOf(request), grid);
  if (result.outcome != RunOutcome::kComplete) {
    PrintError(FailureText(result, request.view, texts));
    return kExitFailure;
  }
  PrintGaps(result);
  const std::string reason = WriteObjFile(grid, request.outputPath);
  if (!reason.empty()) {
    PrintError("parsurf: cannot write " + request.outputPath + ": " + reason);
    return kExitFailure;
  }
  return kExitOk;
}

std::string WritePicture(const RenderRequest& request, const Canvas& canvas,
                         const VectorPicture& picture) {
  switch (request.format) {
    case OutputFormat::kPng:
      return WriteImageFile(canvas, request.outputPath, ImageFormat::kPng);
    case OutputFormat::kPpm:
      return WriteImageFile(canvas, request.outputPath, ImageFormat::kPpm);
    case OutputFormat::kSvg:
      return WriteVectorFile(picture, request.outputPath, VectorFormat::kSvg);
    case OutputFormat::kPdf:
      return WriteVectorFile(picture, request.outputPath, VectorFormat::kPdf);
    case OutputFormat::kObj:
      break;
  }
  return "not a picture format";
}

// Lays out the axes and title the request asks for and adds them to the
// picture being written: painted on the canvas, or kept for the vector file.
void AddAxes(const RenderRequest& request, const ViewState& state, const Box3D& bounds,
             Canvas& canvas, VectorPicture& picture) {
  AxesRequest axes = AxesRequestOf(request.view);
  // The bar shows the heights the shading coloured: the box's z range (none
  // for an empty box, whose range is not finite).
  axes.barLow = bounds.min.Z;
  axes.barHigh = bounds.max.Z;
  const BarColors colors = axes.colorBar ? &ViridisColor : nullptr;
  if (!DrawsAnything(axes) || !EnsureTextSupport()) return;
  if (request.format == OutputFormat::kSvg || request.format == OutputFormat::kPdf) {
    const AxesFrame frame{state.Axes, state.Mapping, canvas.Width(), canvas.Height()};
    picture.axes = LayoutAxes(axes, bounds, frame, AxesMeasure());
    picture.barColors = colors;
  } else {
    AddAxesToCanvas(canvas, request.background, axes, bounds, state.Axes, state.Mapping, colors);
  }
}

}  // namespace

int RenderCommand(const RenderRequest& request) {
  std::string failure;
  const std::optional<PanelTexts> texts = PrepareView(request.view, failure);
  if (!texts) {
    PrintError(failure);
    return kExitFailure;
  }
  if (request.format == OutputFormat::kObj) return RenderMesh(request, *texts);

  Canvas canvas;
  SetupCanvas(canvas, request.view.size.width, request.view.size.height);
  FillCanvas(canvas, request.background.red, request.background.green, request.background.blue);
  const auto state = std::make_unique<ViewState>();
  StartRecordingHost host;
  LineOutput out(stdout);
  VectorPicture picture;
  picture.width = request.view.size.width;
  picture.height = request.view.size.height;
  picture.pen = request.shading == Shading::kNone ? request.pen : MeshShade(request.pen);
  picture.background = request.background;
  picture.lineWidth = request.lineWidth;
  const RunOptions options = OptionsOf(request);
  CurveCollector collector(request.printCurves ? &out : nullptr,
                           options.collectPieces ? &picture : nullptr);

  bool complete = false;
  try {
    const RunResult result = RunSurfacePlot(*state, canvas, *texts, host, &collector, options);
    failure = FailureText(result, request.view, *texts);
    PrintGaps(result);
    complete = result.outcome == RunOutcome::kComplete;
  } catch (const EMathError& fault) {
    failure = ShownMessage(fault.what());
  }
  const bool smooth = request.antialias && (request.format == OutputFormat::kPng ||
                                            request.format == OutputFormat::kPpm);
  if (host.Started()) {
    // The smooth picture replaces the canvas before the axes go on it.
    if (smooth) canvas = SmoothPicture(request, collector, picture);
    // A run that did not complete has no box to frame: only the title.
    AddAxes(request, *state, complete ? collector.Bounds() : Box3D{}, canvas, picture);
  }
  const std::string outputFailure = out.Finish();

  int exitCode = kExitOk;
  if (!failure.empty()) {
    PrintError(failure);
    exitCode = kExitFailure;
  }
  if (host.Started()) {
    const std::string reason = WritePicture(request, canvas, picture);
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

#include "io/picture_writer.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "io/axes_painter.h"
#include "io/image_file.h"
#include "io/mesh_file.h"
#include "io/vector_file.h"
#include "numeric/fp_faults.h"
#include "plot/derived_settings.h"
#include "plot/quiet_host.h"
#include "plot/scene_run.h"
#include "plot/surface_grid.h"
#include "render/box3d.h"
#include "render/canvas.h"
#include "render/color_map.h"
#include "render/lighting.h"
#include "render/parallel_rows.h"

namespace parsurf {
namespace {

bool IsVector(OutputFormat format) {
  return format == OutputFormat::kSvg || format == OutputFormat::kPdf;
}

// The quiet host, which also remembers whether the run got as far as showing
// the view window: from then on the picture is the run's.
class StartRecordingHost : public QuietPlotHost {
 public:
  void ShowViewWindow() override { started_ = true; }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

// Draws each curve as the run on one thread does, passes it on to the
// observer, and keeps its bounds, and its drawn pieces (and the shaded
// cells) for a vector file or smooth lines when asked.
class CollectingSink final : public DrawingSink {
 public:
  // `several`: the picture's curves say their surfaces.
  CollectingSink(Canvas& canvas, CurveObserver* observer, VectorPicture* picture, bool several)
      : DrawingSink(canvas, observer), picture_(picture), several_(several) {}
  // A vector picture's: nothing is drawn, the picture keeps the pieces.
  CollectingSink(CurveObserver* observer, VectorPicture* picture, bool several)
      : DrawingSink(observer), picture_(picture), several_(several) {}

  // The bounding box of every point evaluated, for axes.
  const Box3D& Bounds() const { return bounds_; }
  // The shaded cells a run handed over, or null.
  const ShadedCells* Fill() const { return fill_.get(); }

 private:
  void Kept(const SceneShading& shading) override {
    if (picture_ == nullptr) return;
    if (shading.cells) fill_ = shading.cells;
    // Which surface each fill is of, for a picture that groups them
    // (VectorPicture::surfaceNames).
    const bool grouped = !picture_->surfaceNames.empty();
    if (shading.triangles) {
      // Reserved at once: growing would hold two copies of a large list.
      picture_->fills.reserve(picture_->fills.size() + shading.triangles->size());
      if (grouped) picture_->fillSurfaces.reserve(picture_->fills.capacity());
      for (const ShadedTriangle& t : *shading.triangles) {
        VectorTriangle& fill = picture_->fills.emplace_back();
        for (std::size_t k = 0; k < 3; ++k) fill.corners[k] = {t.corners[k].X, t.corners[k].Y};
        fill.color = t.color;
        if (grouped) picture_->fillSurfaces.push_back(t.surface);
      }
    }
  }
  void Kept(const MappedCurve& curve) override {
    bounds_.Add(curve.bounds);
    if (picture_ == nullptr) return;
    if (several_) picture_->curveSurfaces.push_back(static_cast<std::size_t>(curve.surface));
    std::vector<std::vector<VectorPoint>>& pieces = picture_->curves.emplace_back();
    for (const std::vector<UnroundedPixel>& piece : curve.pieces) {
      std::vector<VectorPoint>& points = pieces.emplace_back();
      points.reserve(piece.size());
      for (const UnroundedPixel& pixel : piece) points.push_back({pixel.X, pixel.Y});
    }
  }

  VectorPicture* picture_;
  bool several_;
  std::shared_ptr<const ShadedCells> fill_;
  Box3D bounds_;
};

// The names of a picture's groups: each surface's label in a scene of
// several surfaces (or of one with a name); none for one without a name.
std::vector<std::string> GroupNames(const Scene& scene) {
  if (scene.surfaces.size() == 1 && scene.surfaces[0].name.empty()) return {};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) names.push_back(SurfaceLabel(scene, i));
  return names;
}

// The run's options for the job: the settings' own, and what the format
// needs collected (the pieces of a vector file or of smooth lines, the
// shaded cells as triangles for a vector file).
RunOptions OptionsFor(const PictureJob& job) {
  RunOptions options = RunOptionsFor(job.scene.settings);
  const bool vector = IsVector(job.format);
  options.collectPieces = vector || job.scene.settings.antialias;
  options.fillTriangles = vector;
  return options;
}

RunResult FaultResult(const EMathError& fault) {
  return RunResult{RunOutcome::kFault, fault.what(), std::nullopt, std::current_exception()};
}

void Report(PictureStages* stages, PictureStage stage) {
  if (stages != nullptr) stages->StageReached(stage);
}

PictureResult Stopped() {
  PictureResult stopped;
  stopped.run = RunResult{RunOutcome::kStopped, {}, std::nullopt, nullptr};
  return stopped;
}

// The mesh: the whole grid or nothing, whatever the window and the size
// (with gaps, the grid without the points left out). A scene of several
// surfaces (or of one with a name, or hidden) gives one object per shown
// surface, each grid evaluated with its own steps; a message in one ends it
// with no file, naming that surface.
PictureResult WriteMesh(const PictureJob& job, const StopRequest* stop, PictureStages* stages) {
  PictureResult written;
  Report(stages, PictureStage::kComputing);
  const Scene& scene = job.scene;
  const bool one =
      scene.surfaces.size() == 1 && scene.surfaces[0].name.empty() && scene.surfaces[0].shown;
  const std::vector<std::size_t> shown = ShownSurfaces(scene);
  std::vector<PointGrid> grids(shown.size());
  std::vector<MeshObject> objects;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const std::size_t index = shown[k];
    RunResult run = EvaluateSurfaceGrid(TextsOf(scene, index),
                                        RunOptionsFor(SettingsOf(scene, index)), grids[k], stop);
    written.run.gapsBySurface.push_back(
        {static_cast<int>(index), run.gapCount, run.firstGapMessage});
    if (written.run.gapCount == 0) written.run.firstGapMessage = run.firstGapMessage;
    written.run.gapCount += run.gapCount;
    if (run.outcome != RunOutcome::kComplete) {
      run.surface = static_cast<int>(index);
      run.gapCount = written.run.gapCount;
      run.firstGapMessage = written.run.firstGapMessage;
      run.gapsBySurface = std::move(written.run.gapsBySurface);
      written.run = std::move(run);
      return written;
    }
    objects.push_back({SurfaceLabel(scene, index), &grids[k]});
  }
  written.drawn = true;
  if (grids.empty()) {
    written.write = FileFailure(job.path, "no surface of the scene is shown");
    return written;
  }
  for (const PointGrid& grid : grids) {
    written.write = CheckMesh(grid, job.path);
    if (!written.write) return written;
  }
  Report(stages, PictureStage::kEncoding);
  const std::string text = one ? EncodeObj(grids[0], stop) : EncodeObjObjects(objects, stop);
  if (IsStopRequested(stop)) return Stopped();
  Report(stages, PictureStage::kWriting);
  written.write = WriteWholeFile(job.path, text, job.special, stop);
  if (!written.write && IsStopped(written.write.failure())) return Stopped();
  return written;
}

// The raster picture with smooth lines: the shaded cells (or the
// background) under the curves drawn as a vector file draws them.
Canvas SmoothPicture(const PictureJob& job, const CollectingSink& sink,
                     const VectorPicture& picture, const StopRequest* stop) {
  Canvas canvas;
  SetupCanvas(canvas, job.scene.settings.size.width, job.scene.settings.size.height);
  const Color background = job.scene.settings.background;
  FillCanvas(canvas, background.red, background.green, background.blue);
  if (sink.Fill() != nullptr) sink.Fill()->PaintOn(canvas);
  DrawSmoothCurves(canvas, picture, stop);
  return canvas;
}

// Lays out the axes and title the job asks for and adds them to the picture
// being written: painted on the canvas, or kept for the vector file.
void AddAxes(const PictureJob& job, const ViewState& state, const Box3D& bounds, Canvas& canvas,
             VectorPicture& picture) {
  AxesRequest axes = AxesRequestFor(job.scene.settings);
  axes.legend = LegendEntries(job.scene);
  // The bar shows the heights the shading coloured: the box's z range (none
  // for an empty box, whose range is not finite).
  axes.barLow = bounds.min.Z;
  axes.barHigh = bounds.max.Z;
  const BarColors colors = axes.colorBar ? &ViridisColor : nullptr;
  if (!DrawsAnything(axes) || !EnsureTextSupport()) return;
  if (IsVector(job.format)) {
    const AxesFrame frame{state.Axes, state.Mapping, picture.width, picture.height};
    picture.axes = LayoutAxes(axes, bounds, frame, AxesMeasure());
    picture.barColors = colors;
  } else {
    AddAxesToCanvas(canvas, job.scene.settings.background, axes, bounds, state.Axes, state.Mapping,
                    colors);
  }
}

// The SVG file written as it is painted, part by part: the temporary file
// grows while the picture is encoded and replaces the target at the end.
Status StreamSvg(const PictureJob& job, const VectorPicture& picture, const StopRequest* stop,
                 PictureStages* stages) {
  WholeFileWriter file;
  if (Status opened = file.Open(job.path, job.special, stop); !opened) return opened;
  Status written = Ok();
  const auto write = [&file, &written](std::string_view piece) {
    written = file.Write(piece);
    return static_cast<bool>(written);
  };
  const auto completing = [stages] { Report(stages, PictureStage::kCompleting); };
  const bool encoded = WriteSvgPieces(picture, write, stop, completing);
  if (IsStopRequested(stop)) return StoppedWriting(job.path);
  if (!written) return written;
  if (!encoded) return FileFailure(job.path, "the picture cannot be encoded");
  Report(stages, PictureStage::kWriting);
  return file.Commit();
}

// Encodes and writes the picture: an empty string on success, else the
// reason (kWriteStopped when stopped).
Status WriteDrawnPicture(const PictureJob& job, const Canvas& canvas, const VectorPicture& picture,
                         const StopRequest* stop, PictureStages* stages) {
  Report(stages, PictureStage::kEncoding);
  const auto completing = [stages] { Report(stages, PictureStage::kCompleting); };
  QByteArray bytes;
  switch (job.format) {
    case OutputFormat::kPng:
      return WriteImageFile(canvas, job.path, ImageFormat::kPng, job.special, stop);
    case OutputFormat::kPpm:
      return WriteImageFile(canvas, job.path, ImageFormat::kPpm, job.special, stop);
    case OutputFormat::kSvg:
      return StreamSvg(job, picture, stop, stages);
    case OutputFormat::kPdf:
      bytes = EncodeVector(picture, VectorFormat::kPdf, stop, completing);
      break;
    case OutputFormat::kObj:
      return FileFailure(job.path, "not a picture format");
  }
  if (IsStopRequested(stop)) return StoppedWriting(job.path);
  if (bytes.isEmpty()) return FileFailure(job.path, "the picture cannot be encoded");
  Report(stages, PictureStage::kWriting);
  return WriteWholeFile(job.path,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        job.special, stop);
}

}  // namespace

PictureJob JobOfFigure(const PanelTexts& texts, const FigureSettings& settings) {
  PictureJob job;
  job.scene = SceneOf(texts, settings);
  return job;
}

PictureResult WritePictureFile(const PictureJob& job, CurveObserver* observer,
                               const StopRequest* stop, PictureStages* stages) {
  if (job.format == OutputFormat::kObj) return WriteMesh(job, stop, stages);
  Report(stages, PictureStage::kComputing);

  PictureResult written;
  const FigureSettings& settings = job.scene.settings;
  const RunOptions options = OptionsFor(job);
  const std::vector<SurfaceInput> inputs = SceneInputs(job.scene, options);
  // PrepareScene paints the canvas with the background once the run has
  // started, before anything can be drawn or written. A vector picture
  // needs none: its pieces are kept as the curves come.
  const bool vector = IsVector(job.format);
  Canvas canvas;
  if (!vector) SetupCanvas(canvas, settings.size.width, settings.size.height);
  const Color background = options.background;
  const auto state = std::make_unique<ViewState>();
  StartRecordingHost host;
  VectorPicture picture;
  picture.width = settings.size.width;
  picture.height = settings.size.height;
  const auto drawnPen = [&options](Color pen) {
    return options.shading == Shading::kNone ? pen : MeshShade(pen);
  };
  picture.pen = drawnPen(inputs.empty() ? options.pen : inputs.front().options.pen);
  const bool several = job.scene.surfaces.size() > 1;
  if (several) {
    for (const SceneSurface& surface : job.scene.surfaces) {
      picture.surfacePens.push_back(drawnPen(surface.look.pen));
    }
  }
  picture.background = background;
  picture.lineWidth = settings.lineWidth;
  picture.surfaceNames = GroupNames(job.scene);
  VectorPicture* const kept = options.collectPieces ? &picture : nullptr;
  std::optional<CollectingSink> sinks;
  if (vector) {
    sinks.emplace(observer, kept, several);
  } else {
    sinks.emplace(canvas, observer, kept, several);
  }
  CollectingSink& sink = *sinks;

  try {
    written.run = RunSceneOnThisThread(*state, settings.size.width, settings.size.height,
                                       vector ? nullptr : &canvas, inputs, host, sink, stop);
  } catch (const EMathError& fault) {
    written.run = FaultResult(fault);
  }
  if (written.run.outcome == RunOutcome::kStopped || !host.Started()) return written;
  written.drawn = true;
  Report(stages, PictureStage::kDrawing);
  // The smooth picture replaces the canvas before the axes go on it.
  const bool raster = job.format == OutputFormat::kPng || job.format == OutputFormat::kPpm;
  if (settings.antialias && raster) canvas = SmoothPicture(job, sink, picture, stop);
  // A run that did not complete has no box to frame: only the title. The
  // axes are a few hundred lines and texts: the stop is looked at around
  // them.
  const bool complete = written.run.outcome == RunOutcome::kComplete;
  if (IsStopRequested(stop)) return Stopped();
  AddAxes(job, *state, complete ? sink.Bounds() : Box3D{}, canvas, picture);
  if (IsStopRequested(stop)) return Stopped();
  // The encoding takes as many threads as the run.
  WithThreads(options.threads,
              [&] { written.write = WriteDrawnPicture(job, canvas, picture, stop, stages); });
  if (!written.write && IsStopped(written.write.failure())) return Stopped();
  return written;
}

}  // namespace parsurf

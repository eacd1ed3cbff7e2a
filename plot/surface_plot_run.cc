#include "plot/surface_plot_run.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "expr/compile_expression.h"
#include "expr/evaluate_postfix.h"
#include "expr/messages.h"
#include "expr/postfix.h"
#include "numeric/extended.h"
#include "numeric/field_conversion.h"
#include "numeric/fp_faults.h"
#include "plot/grid_walk.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/lighting.h"
#include "render/projection.h"

namespace parsurf {
namespace {

// A text whose value faults (too large) is still a number; storing it raises
// the fault.
bool IsNumber(std::string_view text) {
  try {
    return ConvertNumericField(text).has_value();
  } catch (const EMathError&) {
    return true;
  }
}

// One parameter of the surface: its current value, bounds and step.
struct Parameter {
  double Variables::*value;
  double ViewState::*lower;
  double ViewState::*upper;
  double ViewState::*step;
};

constexpr Parameter kParameterR{&Variables::R, &ViewState::R1, &ViewState::R2, &ViewState::DR};
constexpr Parameter kParameterS{&Variables::S, &ViewState::S1, &ViewState::S2, &ViewState::DS};

// (upper - lower) * 0.025 for forty steps, (upper - lower) / steps for any
// other count; both operations in extended precision, rounded once.
double StepOf(const ViewState& state, const Parameter& p, int steps) {
  const Extended span = static_cast<Extended>(state.*p.upper) - state.*p.lower;
  if (steps == kDefaultSteps) return static_cast<double>(span * 0.025L);
  return static_cast<double>(span / static_cast<Extended>(steps));
}

GridWalk WalkOf(const ViewState& state, const Parameter& p) {
  return GridWalk(state.*p.lower, state.*p.upper, state.*p.step);
}

// Evaluates x, y and z at the current r and s into Points[n], each value
// stored before the message is looked at. False at the first message.
bool EvaluatePoint(ViewState& state, const SurfacePrograms& programs, std::size_t n,
                   std::string& errorText, const StopRequest* stop) {
  Point3D& point = state.Points[n];
  point.X = EvaluatePostfix(state.Vars, programs.x, errorText, stop);
  if (!errorText.empty()) return false;
  point.Y = EvaluatePostfix(state.Vars, programs.y, errorText, stop);
  if (!errorText.empty()) return false;
  point.Z = EvaluatePostfix(state.Vars, programs.z, errorText, stop);
  return errorText.empty();
}

RunResult Ended(RunOutcome outcome, std::string message = {}) {
  return RunResult{outcome, std::move(message), std::nullopt, nullptr};
}

// Called from a handler of the fault: keeps the exception itself.
RunResult Faulted(const EMathError& fault) {
  return RunResult{RunOutcome::kFault, fault.what(), std::nullopt, std::current_exception()};
}

// How one pass over a family gets its points and what its curves carry.
struct FamilyPass {
  const RunOptions& options;
  // Points are taken from here instead of being evaluated; so are the pixels
  // of a curve of two points or more, when `sourcePixels` holds one per
  // point, instead of being mapped again.
  const PointGrid* source = nullptr;
  const std::vector<PixelPoint>* sourcePixels = nullptr;
  // Each curve's points are appended here as a row, after it is mapped (a
  // pass with no sink and no `collectPixels` maps nothing); its pixels go to
  // `collectPixels` when it has two points or more.
  PointGrid* collect = nullptr;
  std::vector<PixelPoint>* collectPixels = nullptr;
  std::shared_ptr<const HiddenLineDrawer> drawer;
  // Curves are handed over without pixels or pieces.
  bool noLines = false;
  // Handed over with the first curve, then cleared.
  std::shared_ptr<const Canvas> fill;
  std::shared_ptr<const std::vector<ShadedTriangle>> triangles;
};

// The maximal runs of consecutive segments whose two ends lie inside the
// picture, the segments that DrawPixelPolyline draws, at the unrounded
// pixels of the points.
std::vector<std::vector<UnroundedPixel>> PlainPieces(const ViewState& state,
                                                     std::span<const PixelPoint> pixels) {
  std::vector<std::vector<UnroundedPixel>> pieces;
  auto inside = [&state](PixelPoint p) {
    return p.X >= 0 && p.X < state.PictureWidth && p.Y >= 0 && p.Y < state.PictureHeight;
  };
  auto unrounded = [&state](std::size_t i) {
    return ToUnroundedPixel(state.Mapping, ProjectParallel(state.Axes, state.Points[i]));
  };
  bool open = false;
  for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
    if (!inside(pixels[i]) || !inside(pixels[i + 1])) {
      open = false;
      continue;
    }
    if (!open) pieces.push_back({unrounded(i)});
    pieces.back().push_back(unrounded(i + 1));
    open = true;
  }
  return pieces;
}

// The pixels of curve `index` of the family from the pass's mapped grid, the
// pixels MapPolyline gives its points; false when the pass has none for it.
bool TakePixels(const FamilyPass& pass, char family, std::size_t index, std::size_t n,
                std::vector<PixelPoint>& pixels) {
  const PointGrid* grid = pass.source;
  if (grid == nullptr || pass.sourcePixels == nullptr || n < 2 ||
      pass.sourcePixels->size() != grid->Points.size() || !grid->Complete()) {
    return false;
  }
  const bool row = family == 'r';
  if (n != (row ? grid->Columns : grid->Rows) || index >= (row ? grid->Rows : grid->Columns)) {
    return false;
  }
  pixels.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    pixels[k] = (*pass.sourcePixels)[row ? index * grid->Columns + k : k * grid->Columns + index];
  }
  return true;
}

// Maps the first n points of the buffer into curve `index` of the family to
// hand over; on a fault, the curve keeps the pixels before it and `fault` is
// set.
MappedCurve MapCurve(const ViewState& state, char family, std::size_t index, std::size_t n,
                     RunResult& fault, FamilyPass& pass) {
  MappedCurve curve;
  curve.family = family;
  curve.points = static_cast<int>(n);
  curve.red = state.PenRed;
  curve.green = state.PenGreen;
  curve.blue = state.PenBlue;
  for (std::size_t i = 0; i < n; ++i) curve.bounds.Add(state.Points[i]);
  if (!TakePixels(pass, family, index, n, curve.pixels)) {
    curve.pixels.resize(n);
    std::size_t mapped = 0;
    try {
      MapPolyline(state.Axes, state.Mapping, std::span(state.Points.data(), n), curve.pixels,
                  mapped);
    } catch (const EMathError& error) {
      curve.faulted = true;
      fault = Faulted(error);
    }
    curve.pixels.resize(mapped);
  }
  curve.fill = std::move(pass.fill);
  curve.triangles = std::move(pass.triangles);
  pass.fill = nullptr;
  pass.triangles = nullptr;
  if (pass.noLines) {
    curve.pixels.clear();
    return curve;
  }
  if (pass.drawer && !curve.faulted) {
    curve.drawer = pass.drawer;
    curve.depths = curve.drawer->Depths(std::span(state.Points.data(), n));
  }
  if (pass.options.collectPieces) {
    curve.pieces = curve.drawer ? curve.drawer->VisiblePieces(std::span(state.Points.data(), n))
                                : PlainPieces(state, curve.pixels);
  }
  return curve;
}

// Puts point n of the current curve into Points[n]: from the pass's grid
// when it has one (the curve's row for a curve of constant r, its column
// for one of constant s), else evaluated. False at the first message.
bool TakePoint(ViewState& state, const SurfacePrograms& programs, const FamilyPass& pass,
               char family, std::size_t curve, std::size_t n, std::string& errorText,
               const StopRequest* stop) {
  if (const PointGrid* grid = pass.source) {
    const std::size_t row = family == 'r' ? curve : n;
    const std::size_t column = family == 'r' ? n : curve;
    if (row < grid->Rows && column < grid->Columns) {
      state.Points[n] = grid->At(row, column);
      return true;
    }
  }
  return EvaluatePoint(state, programs, n, errorText, stop);
}

// One family of curves: for each value of `outer` (its current value on
// entry first), the curve over `inner` from its lower bound. After each
// curve: step the outer parameter, hand the curve over, stop if asked, and
// go on while the outer walk takes another value.
// A pass with no sink only evaluates and maps.
RunResult ComputeFamily(ViewState& state, const SurfacePrograms& programs, CurveSink* sink,
                        const StopRequest* stop, char family, const Parameter& outer,
                        const Parameter& inner, FamilyPass& pass) {
  std::string errorText;
  GridWalk outerWalk = WalkOf(state, outer);
  bool more = true;
  std::size_t index = 0;
  do {
    state.Vars.*inner.value = state.*inner.lower;
    GridWalk innerWalk = WalkOf(state, inner);
    std::size_t n = 0;
    do {
      if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
      if (!TakePoint(state, programs, pass, family, index, n, errorText, stop)) {
        return Ended(RunOutcome::kMessage, errorText);
      }
      ++n;
    } while (innerWalk.Next(state.Vars.*inner.value));

    MappedCurve curve;
    if (sink != nullptr || pass.collectPixels != nullptr) {
      RunResult fault;
      curve = MapCurve(state, family, index, n, fault, pass);
      if (curve.faulted) {
        if (sink != nullptr) sink->TakeCurve(std::move(curve));
        return fault;
      }
    }
    if (PointGrid* grid = pass.collect) {
      grid->Points.insert(grid->Points.end(), state.Points.begin(), state.Points.begin() + n);
      grid->Columns = n;
      ++grid->Rows;
      if (pass.collectPixels != nullptr && n >= 2) {
        pass.collectPixels->insert(pass.collectPixels->end(), curve.pixels.begin(),
                                   curve.pixels.end());
      }
    }
    more = outerWalk.Next(state.Vars.*outer.value);
    if (sink != nullptr) sink->TakeCurve(std::move(curve));
    if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
    ++index;
  } while (more);
  return Ended(RunOutcome::kComplete);
}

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

// The shaded cells of the grid for the pass to hand over: as triangles for
// a vector picture, else filled on a canvas of the background colour.
void ShadeGrid(const ViewState& state, const PointGrid& grid, const RunOptions& options,
               FamilyPass& pass) {
  ShadeScene scene;
  scene.axes = state.Axes;
  scene.mapping = state.Mapping;
  scene.style = options.shading == Shading::kHeight ? ShadeStyle::kHeight : ShadeStyle::kSides;
  scene.reversed = (state.DR < 0) != (state.DS < 0);
  pass.noLines = !options.mesh;
  if (options.fillTriangles) {
    pass.triangles = std::make_shared<const std::vector<ShadedTriangle>>(
        ShadedTriangles(scene, grid, state.PictureWidth, state.PictureHeight));
    return;
  }
  auto fill = std::make_shared<Canvas>();
  SetupCanvas(*fill, state.PictureWidth, state.PictureHeight);
  FillCanvas(*fill, options.background.red, options.background.green, options.background.blue);
  FillShadedSurface(*fill, scene, grid);
  pass.fill = std::move(fill);
}

// Sets up everything a run reads besides the texts' values, for a picture of
// width x height: the mapping, the pen, the steps and the first r. Faults
// of the mapping propagate.
void SetUpRun(ViewState& state, std::int32_t width, std::int32_t height,
              const RunOptions& options) {
  SetWindow(state.Mapping, width, height, state.X1, state.X2, state.Y1, state.Y2);
  state.PictureWidth = width;
  state.PictureHeight = height;
  const Color pen = options.shading == Shading::kNone ? options.pen : MeshShade(options.pen);
  state.PenRed = pen.red;
  state.PenGreen = pen.green;
  state.PenBlue = pen.blue;
  SetUpSteps(state, options);
}

}  // namespace

void SetUpSteps(ViewState& state, const RunOptions& options) {
  const int steps = ClampSteps(options.steps);
  state.DR = StepOf(state, kParameterR, steps);
  state.DS = StepOf(state, kParameterS, steps);
  state.Vars.R = state.R1;
}

std::string CompileSurface(const PanelTexts& texts, SurfacePrograms& programs) {
  std::string errorText;
  std::string lastFailure;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  PostfixProgram* const targets[3] = {&programs.x, &programs.y, &programs.z};
  for (std::size_t i = 0; i < 3; ++i) {
    CompileExpression(*sources[i], errorText, *targets[i]);
    if (!errorText.empty()) lastFailure = errorText;
  }
  return lastFailure;
}

RunResult EvaluateGridOnState(ViewState& state, const SurfacePrograms& programs, PointGrid& grid,
                              std::vector<PixelPoint>* pixels, const StopRequest* stop) {
  grid = PointGrid{};
  if (pixels != nullptr) pixels->clear();
  const RunOptions options;
  FamilyPass pass{options, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr};
  pass.collect = &grid;
  pass.collectPixels = pixels;
  try {
    RunResult result =
        ComputeFamily(state, programs, nullptr, stop, 'r', kParameterR, kParameterS, pass);
    // Where the curves of constant r are single points (the bounds of s are
    // equal) they map nothing, and the run's first mapping is of the one
    // curve of constant s: that column is mapped here, so that its fault
    // comes here too.
    if (result.outcome != RunOutcome::kComplete || pixels == nullptr || grid.Columns != 1 ||
        grid.Rows < 2) {
      return result;
    }
    pixels->resize(grid.Points.size());
    std::size_t mapped = 0;
    MapPolyline(state.Axes, state.Mapping, grid.Points, *pixels, mapped);
    return result;
  } catch (const EMathError& fault) {
    return Faulted(fault);
  } catch (const EvaluationStopped&) {
    return Ended(RunOutcome::kStopped);
  }
}

std::optional<NumericField> ReadInputs(ViewState& state, const PanelTexts& texts) {
  // Every text is checked before any is stored, so a text that is not a
  // number leaves the whole state as it was.
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    if (!IsNumber(texts.numeric[i])) return static_cast<NumericField>(i);
  }
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const std::optional<double> value = ConvertNumericField(texts.numeric[i]);
    if (!value) return static_cast<NumericField>(i);  // not reached: checked above
    kPanelFields[i].slot(state) = *value;
  }
  return std::nullopt;
}

std::optional<RunResult> PrepareRun(ViewState& state, Canvas& canvas, const PanelTexts& texts,
                                    ViewHost& host, SurfacePrograms& programs,
                                    const RunOptions& options) {
  if (const std::optional<NumericField> bad = ReadInputs(state, texts)) {
    host.ShowError(messages::kBadNumber);
    return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
  }
  host.ShowViewWindow();
  FillCanvas(canvas, options.background.red, options.background.green, options.background.blue);
  SetUpRun(state, canvas.Width(), canvas.Height(), options);

  const std::string lastFailure = CompileSurface(texts, programs);
  if (!lastFailure.empty()) {
    host.ShowError(lastFailure);
    return Ended(RunOutcome::kMessage, lastFailure);
  }
  return std::nullopt;
}

RunResult CheckRunStart(const PanelTexts& texts, std::int32_t width, std::int32_t height,
                        const RunOptions& options) {
  const auto state = std::make_unique<ViewState>();
  try {
    if (const std::optional<NumericField> bad = ReadInputs(*state, texts)) {
      return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
    }
    SetUpRun(*state, width, height, options);
    SurfacePrograms programs;
    const std::string lastFailure = CompileSurface(texts, programs);
    if (!lastFailure.empty()) return Ended(RunOutcome::kMessage, lastFailure);
    return RunResult{};
  } catch (const EMathError& fault) {
    return Faulted(fault);
  }
}

RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, const RunOptions& options) {
  try {
    FamilyPass pass{options, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr};
    PointGrid grid;
    std::vector<PixelPoint> pixels;
    if (options.hideHiddenLines || options.shading != Shading::kNone) {
      // The whole grid first, each row mapped as its curve is: its messages
      // and faults end the run before anything is handed over. The curves
      // then take their points and pixels from it.
      RunResult result = EvaluateGridOnState(state, programs, grid, &pixels, stop);
      if (result.outcome != RunOutcome::kComplete) return result;
      state.Vars.R = state.R1;
      pass.source = &grid;
      pass.sourcePixels = &pixels;
      if (options.shading != Shading::kNone) ShadeGrid(state, grid, options, pass);
      if (!ViewDirectionOf(state.Axes).IsZero() && !pass.noLines) {
        auto drawer = std::make_shared<const HiddenLineDrawer>(
            state.Axes, state.Mapping, state.PictureWidth, state.PictureHeight, std::span(&grid, 1),
            stop);
        if (!drawer->Complete()) return Ended(RunOutcome::kStopped);
        pass.drawer = std::move(drawer);
      }
    }
    RunResult result =
        ComputeFamily(state, programs, &sink, stop, 'r', kParameterR, kParameterS, pass);
    if (result.outcome != RunOutcome::kComplete) return result;
    state.Vars.S = state.S1;
    return ComputeFamily(state, programs, &sink, stop, 's', kParameterS, kParameterR, pass);
  } catch (const EMathError& fault) {
    return Faulted(fault);
  } catch (const EvaluationStopped&) {
    return Ended(RunOutcome::kStopped);
  }
}

void DrawMappedCurve(Canvas& canvas, const MappedCurve& curve) {
  if (curve.fill) CopyCanvas(canvas, *curve.fill);
  if (curve.drawer) {
    curve.drawer->DrawMapped(canvas, curve.pixels, curve.depths, curve.red, curve.green,
                             curve.blue);
    return;
  }
  DrawPixelPolyline(canvas, curve.pixels, curve.red, curve.green, curve.blue);
}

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

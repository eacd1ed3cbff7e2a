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
#include "plot/surface_grid.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
#include "render/lighting.h"
#include "render/projection.h"

namespace parsurf {
namespace {

// Where each numeric field is stored, indexed by NumericField.
double& FieldSlot(ViewState& state, NumericField field) {
  switch (field) {
    case NumericField::I1:
      return state.Axes.I1;
    case NumericField::I2:
      return state.Axes.I2;
    case NumericField::J1:
      return state.Axes.J1;
    case NumericField::J2:
      return state.Axes.J2;
    case NumericField::K1:
      return state.Axes.K1;
    case NumericField::K2:
      return state.Axes.K2;
    case NumericField::X1:
      return state.X1;
    case NumericField::X2:
      return state.X2;
    case NumericField::Y1:
      return state.Y1;
    case NumericField::Y2:
      return state.Y2;
    case NumericField::R1:
      return state.R1;
    case NumericField::R2:
      return state.R2;
    case NumericField::S1:
      return state.S1;
    case NumericField::S2:
      return state.S2;
  }
  return state.S2;  // not reached: every field is listed
}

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
  // Points are taken from here instead of being evaluated.
  const SurfaceGrid* source = nullptr;
  // Each curve's points are appended here as a row.
  SurfaceGrid* collect = nullptr;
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

// Maps the first n points of the buffer into a curve to hand over; on a
// fault, the curve keeps the pixels before it and `fault` is set.
MappedCurve MapCurve(const ViewState& state, char family, std::size_t n, RunResult& fault,
                     FamilyPass& pass) {
  MappedCurve curve;
  curve.family = family;
  curve.points = static_cast<int>(n);
  curve.red = state.PenRed;
  curve.green = state.PenGreen;
  curve.blue = state.PenBlue;
  curve.pixels.resize(n);
  std::size_t mapped = 0;
  try {
    MapPolyline(state.Axes, state.Mapping, std::span(state.Points.data(), n), curve.pixels, mapped);
  } catch (const EMathError& error) {
    curve.faulted = true;
    fault = Faulted(error);
  }
  curve.pixels.resize(mapped);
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
  if (const SurfaceGrid* grid = pass.source) {
    const std::size_t row = family == 'r' ? curve : n;
    const std::size_t column = family == 'r' ? n : curve;
    if (row < grid->rows && column < grid->columns) {
      state.Points[n] = grid->points[row * grid->columns + column];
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

    RunResult fault;
    MappedCurve curve = MapCurve(state, family, n, fault, pass);
    if (curve.faulted) {
      if (sink != nullptr) sink->TakeCurve(std::move(curve));
      return fault;
    }
    if (SurfaceGrid* grid = pass.collect) {
      grid->points.insert(grid->points.end(), state.Points.begin(), state.Points.begin() + n);
      grid->columns = n;
      ++grid->rows;
    }
    more = outerWalk.Next(state.Vars.*outer.value);
    if (sink != nullptr) sink->TakeCurve(std::move(curve));
    if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
    ++index;
  } while (more);
  return Ended(RunOutcome::kComplete);
}

// Draws each curve at once, then repaints and processes events through the
// host, as the synchronous run does after every curve.
class DrawingSink final : public CurveSink {
 public:
  DrawingSink(Canvas& canvas, PlotHost& host, CurveObserver* observer, StopRequest& stop)
      : canvas_(canvas), host_(host), observer_(observer), stop_(stop) {}

  void TakeCurve(MappedCurve curve) override {
    DrawMappedCurve(canvas_, curve);
    if (observer_ != nullptr) observer_->CurveMapped(curve);
    // A fault ends the run before anything else happens.
    if (curve.faulted) return;
    if (observer_ != nullptr) observer_->CurveDrawn(curve.family, curve.points);
    host_.RepaintPicture();
    host_.ProcessPendingEvents();
    if (host_.StopRequested()) stop_.store(true, std::memory_order_relaxed);
  }

 private:
  Canvas& canvas_;
  PlotHost& host_;
  CurveObserver* observer_;
  StopRequest& stop_;
};

// The whole grid, evaluated and mapped as the curves of constant r are, on a
// prepared state. Where those curves have single points (the bounds of s are
// equal) they map nothing, and the run's first mapping is of the one curve
// of constant s: that column is mapped too, so that its fault comes here.
RunResult EvaluateGridOnState(ViewState& state, const SurfacePrograms& programs, SurfaceGrid& grid,
                              const StopRequest* stop, const RunOptions& options) {
  grid = SurfaceGrid{};
  FamilyPass pass{options, nullptr, nullptr, nullptr, false, nullptr, nullptr};
  pass.collect = &grid;
  RunResult result =
      ComputeFamily(state, programs, nullptr, stop, 'r', kParameterR, kParameterS, pass);
  if (result.outcome != RunOutcome::kComplete || grid.columns != 1) return result;
  std::vector<PixelPoint> pixels(grid.points.size());
  std::size_t mapped = 0;
  MapPolyline(state.Axes, state.Mapping, grid.points, pixels, mapped);
  return result;
}

// The shaded cells of the grid for the pass to hand over: as triangles for
// a vector picture, else filled on a canvas of the background colour.
void ShadeGrid(const ViewState& state, const SurfaceGrid& grid, const RunOptions& options,
               FamilyPass& pass) {
  ShadeScene scene;
  scene.axes = state.Axes;
  scene.mapping = state.Mapping;
  scene.grid = PointGrid{grid.points, grid.rows, grid.columns};
  scene.style = options.shading == Shading::kHeight ? ShadeStyle::kHeight : ShadeStyle::kSides;
  scene.reversed = (state.DR < 0) != (state.DS < 0);
  pass.noLines = !options.mesh;
  if (options.fillTriangles) {
    pass.triangles = std::make_shared<const std::vector<ShadedTriangle>>(
        ShadedTriangles(scene, state.PictureWidth, state.PictureHeight));
    return;
  }
  auto fill = std::make_shared<Canvas>();
  SetupCanvas(*fill, state.PictureWidth, state.PictureHeight);
  FillCanvas(*fill, options.background.red, options.background.green, options.background.blue);
  FillShadedSurface(*fill, scene);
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
  const int steps = ClampSteps(options.steps);
  state.DR = StepOf(state, kParameterR, steps);
  state.DS = StepOf(state, kParameterS, steps);
  state.Vars.R = state.R1;
}

// Compiles all three; the last one that fails decides the message, returned
// (empty when all compile).
std::string CompilePrograms(const PanelTexts& texts, SurfacePrograms& programs) {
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

}  // namespace

std::optional<NumericField> ReadInputs(ViewState& state, const PanelTexts& texts) {
  // Every text is checked before any is stored, so a text that is not a
  // number leaves the whole state as it was.
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    if (!IsNumber(texts.numeric[i])) return static_cast<NumericField>(i);
  }
  for (std::size_t i = 0; i < kNumericFieldCount; ++i) {
    const std::optional<double> value = ConvertNumericField(texts.numeric[i]);
    if (!value) return static_cast<NumericField>(i);  // not reached: checked above
    FieldSlot(state, static_cast<NumericField>(i)) = *value;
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

  const std::string lastFailure = CompilePrograms(texts, programs);
  if (!lastFailure.empty()) {
    host.ShowError(lastFailure);
    return Ended(RunOutcome::kMessage, lastFailure);
  }
  return std::nullopt;
}

RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, const RunOptions& options) {
  try {
    FamilyPass pass{options, nullptr, nullptr, nullptr, false, nullptr, nullptr};
    SurfaceGrid grid;
    if (options.hideHiddenLines || options.shading != Shading::kNone) {
      // The whole grid first: its messages and faults end the run before
      // anything is handed over. The curves are then taken from it.
      RunResult result = EvaluateGridOnState(state, programs, grid, stop, options);
      if (result.outcome != RunOutcome::kComplete) return result;
      state.Vars.R = state.R1;
      pass.source = &grid;
      if (options.shading != Shading::kNone) ShadeGrid(state, grid, options, pass);
      if (!ViewDirectionOf(state.Axes).IsZero() && !pass.noLines) {
        pass.drawer = std::make_shared<const HiddenLineDrawer>(
            state.Axes, state.Mapping, state.PictureWidth, state.PictureHeight,
            PointGrid{grid.points, grid.rows, grid.columns});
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

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, PlotHost& host,
                         CurveObserver* observer, const RunOptions& options) {
  SurfacePrograms programs;
  if (std::optional<RunResult> ended = PrepareRun(state, canvas, texts, host, programs, options)) {
    return *ended;
  }
  StopRequest stop{false};
  DrawingSink sink(canvas, host, observer, stop);
  RunResult result = ComputeCurves(state, programs, sink, &stop, options);
  if (result.outcome == RunOutcome::kFault) std::rethrow_exception(result.fault);
  if (result.outcome == RunOutcome::kMessage) host.ShowError(result.message);
  return result;
}

}  // namespace parsurf

namespace parsurf {

RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options,
                              std::int32_t width, std::int32_t height, SurfaceGrid& grid,
                              const StopRequest* stop) {
  grid = SurfaceGrid{};
  const auto state = std::make_unique<ViewState>();
  try {
    if (const std::optional<NumericField> bad = ReadInputs(*state, texts)) {
      return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
    }
    SetUpRun(*state, width, height, options);
    SurfacePrograms programs;
    const std::string lastFailure = CompilePrograms(texts, programs);
    if (!lastFailure.empty()) return Ended(RunOutcome::kMessage, lastFailure);
    return EvaluateGridOnState(*state, programs, grid, stop, options);
  } catch (const EMathError& fault) {
    return Faulted(fault);
  } catch (const EvaluationStopped&) {
    return Ended(RunOutcome::kStopped);
  }
}

RunResult EvaluateSurfaceGrid(const PanelTexts& texts, const RunOptions& options, SurfaceGrid& grid,
                              const StopRequest* stop) {
  return EvaluateSurfaceGrid(texts, options, kPictureWidth, kPictureHeight, grid, stop);
}

}  // namespace parsurf

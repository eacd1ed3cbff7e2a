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
#include "plot/defined_cells.h"
#include "plot/grid_walk.h"
#include "plot/surface_grid.h"
#include "render/depth_buffer.h"
#include "render/hidden_lines.h"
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
// stored before the message is looked at. False at the first message, with
// `failed` the expression that gave it (0 x, 1 y, 2 z).
bool EvaluatePoint(ViewState& state, const SurfacePrograms& programs, std::size_t n,
                   std::string& errorText, const StopRequest* stop, int& failed) {
  Point3D& point = state.Points[n];
  failed = 0;
  point.X = EvaluatePostfix(state.Vars, programs.x, errorText, stop);
  if (!errorText.empty()) return false;
  failed = 1;
  point.Y = EvaluatePostfix(state.Vars, programs.y, errorText, stop);
  if (!errorText.empty()) return false;
  failed = 2;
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

// The points a run with gaps has left out so far.
struct GapTally {
  std::size_t count = 0;
  std::string firstMessage;
};

// How one pass over a family gets its points and what its curves carry.
struct FamilyPass {
  const RunOptions& options;
  // Points are taken from here instead of being evaluated.
  const SurfaceGrid* source = nullptr;
  // Each curve's points are appended here as a row.
  SurfaceGrid* collect = nullptr;
  std::shared_ptr<const HiddenLineDrawer> drawer;
  // Counts the points left out; set only for the pass that meets every grid
  // point first, so that each is counted once.
  GapTally* tally = nullptr;
};

// The maximal runs of consecutive segments whose two ends lie inside the
// picture, the segments that DrawPixelPolyline draws, at the unrounded
// pixels of the points.
std::vector<std::vector<UnroundedPixel>> PlainPieces(const ViewState& state,
                                                     std::span<const Point3D> points,
                                                     std::span<const PixelPoint> pixels) {
  std::vector<std::vector<UnroundedPixel>> pieces;
  auto inside = [&state](PixelPoint p) {
    return p.X >= 0 && p.X < state.PictureWidth && p.Y >= 0 && p.Y < state.PictureHeight;
  };
  auto unrounded = [&state, points](std::size_t i) {
    return ToUnroundedPixel(state.Mapping, ProjectParallel(state.Axes, points[i]));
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

// Maps the n points of the buffer from `first` on into a curve to hand over;
// on a fault, the curve keeps the pixels before it and `fault` is set.
MappedCurve MapCurve(const ViewState& state, char family, std::size_t first, std::size_t n,
                     RunResult& fault, const FamilyPass& pass) {
  const std::span<const Point3D> points(state.Points.data() + first, n);
  MappedCurve curve;
  curve.family = family;
  curve.points = static_cast<int>(n);
  curve.red = state.PenRed;
  curve.green = state.PenGreen;
  curve.blue = state.PenBlue;
  curve.pixels.resize(n);
  std::size_t mapped = 0;
  try {
    MapPolyline(state.Axes, state.Mapping, points, curve.pixels, mapped);
  } catch (const EMathError& error) {
    curve.faulted = true;
    fault = Faulted(error);
  }
  curve.pixels.resize(mapped);
  if (pass.drawer && !curve.faulted) {
    curve.drawer = pass.drawer;
    curve.depths = curve.drawer->Depths(points);
  }
  if (pass.options.collectPieces) {
    curve.pieces = curve.drawer ? curve.drawer->VisiblePieces(points)
                                : PlainPieces(state, points, curve.pixels);
  }
  return curve;
}

enum class PointTaken {
  kDefined,  // Points[n] holds the point
  kGap,      // left out (RunOptions::leaveGaps); Points[n] is zero
  kMessage,  // the run ends with the message in errorText
};

// Evaluates point n; with gaps, a message or a fault leaves it out and is
// noted in the pass's tally.
PointTaken EvaluateOrLeaveOut(ViewState& state, const SurfacePrograms& programs,
                              const FamilyPass& pass, std::size_t n, std::string& errorText,
                              const StopRequest* stop, int& failed) {
  if (!pass.options.leaveGaps) {
    return EvaluatePoint(state, programs, n, errorText, stop, failed) ? PointTaken::kDefined
                                                                      : PointTaken::kMessage;
  }
  try {
    if (EvaluatePoint(state, programs, n, errorText, stop, failed)) return PointTaken::kDefined;
  } catch (const EMathError& fault) {
    errorText = fault.what();
  }
  if (GapTally* tally = pass.tally) {
    if (tally->count++ == 0) tally->firstMessage = errorText;
  }
  errorText.clear();
  state.Points[n] = Point3D{};
  return PointTaken::kGap;
}

// Puts point n of the current curve into Points[n]: from the pass's grid
// when it has one (the curve's row for a curve of constant r, its column
// for one of constant s), else evaluated.
PointTaken TakePoint(ViewState& state, const SurfacePrograms& programs, const FamilyPass& pass,
                     char family, std::size_t curve, std::size_t n, std::string& errorText,
                     const StopRequest* stop, int& failed) {
  if (const SurfaceGrid* grid = pass.source) {
    const std::size_t row = family == 'r' ? curve : n;
    const std::size_t column = family == 'r' ? n : curve;
    if (row < grid->rows && column < grid->columns) {
      const std::size_t index = row * grid->columns + column;
      state.Points[n] = grid->points[index];
      return grid->IsGap(index) ? PointTaken::kGap : PointTaken::kDefined;
    }
  }
  return EvaluateOrLeaveOut(state, programs, pass, n, errorText, stop, failed);
}

// The stretches of consecutive points that were not left out, as [first,
// end) pairs in order; the whole curve when none was.
std::vector<std::pair<std::size_t, std::size_t>> DefinedStretches(
    std::span<const std::uint8_t> gaps) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    if (i < gaps.size() && gaps[i] == 0) continue;
    if (i > first) stretches.emplace_back(first, i);
    first = i + 1;
  }
  return stretches;
}

// Maps the curve's stretches (the whole curve without gaps), each a curve of
// its own; a fault ends the list with the faulted curve and sets `fault`.
std::vector<MappedCurve> MapStretches(const ViewState& state, char family,
                                      std::span<const std::uint8_t> gaps, RunResult& fault,
                                      const FamilyPass& pass) {
  std::vector<MappedCurve> curves;
  for (const auto& [first, end] : DefinedStretches(gaps)) {
    curves.push_back(MapCurve(state, family, first, end - first, fault, pass));
    if (curves.back().faulted) break;
  }
  return curves;
}

// One family of curves: for each value of `outer` (its current value on
// entry first), the curve over `inner` from its lower bound. After each
// curve: step the outer parameter, hand the curve over, stop if asked, and
// go on while the outer walk takes another value.
// A pass with no sink only evaluates and maps.
RunResult ComputeFamily(ViewState& state, const SurfacePrograms& programs, CurveSink* sink,
                        const StopRequest* stop, char family, const Parameter& outer,
                        const Parameter& inner, const FamilyPass& pass) {
  std::string errorText;
  GridWalk outerWalk = WalkOf(state, outer);
  bool more = true;
  std::size_t index = 0;
  // With gaps: which points of the current curve were left out.
  std::vector<std::uint8_t> gaps;
  do {
    state.Vars.*inner.value = state.*inner.lower;
    GridWalk innerWalk = WalkOf(state, inner);
    std::size_t n = 0;
    bool curveHasGap = false;
    gaps.clear();
    do {
      if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
      int failed = -1;
      const PointTaken taken =
          TakePoint(state, programs, pass, family, index, n, errorText, stop, failed);
      if (taken == PointTaken::kMessage) {
        RunResult ended = Ended(RunOutcome::kMessage, errorText);
        ended.expression = failed;
        return ended;
      }
      gaps.push_back(taken == PointTaken::kGap ? 1 : 0);
      curveHasGap = curveHasGap || taken == PointTaken::kGap;
      ++n;
    } while (innerWalk.Next(state.Vars.*inner.value));

    RunResult fault;
    std::vector<MappedCurve> curves;
    if (curveHasGap) {
      curves = MapStretches(state, family, gaps, fault, pass);
    } else {
      curves.push_back(MapCurve(state, family, 0, n, fault, pass));
    }
    if (!curves.empty() && curves.back().faulted) {
      if (sink != nullptr) {
        for (MappedCurve& curve : curves) sink->TakeCurve(std::move(curve));
      }
      return fault;
    }
    if (SurfaceGrid* grid = pass.collect) {
      grid->points.insert(grid->points.end(), state.Points.begin(), state.Points.begin() + n);
      if (pass.options.leaveGaps) grid->gaps.insert(grid->gaps.end(), gaps.begin(), gaps.end());
      grid->columns = n;
      ++grid->rows;
    }
    more = outerWalk.Next(state.Vars.*outer.value);
    if (sink != nullptr) {
      for (MappedCurve& curve : curves) sink->TakeCurve(std::move(curve));
    }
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
                              const StopRequest* stop, const RunOptions& options, GapTally& tally) {
  grid = SurfaceGrid{};
  FamilyPass pass{options, nullptr, nullptr, nullptr, &tally};
  pass.collect = &grid;
  RunResult result =
      ComputeFamily(state, programs, nullptr, stop, 'r', kParameterR, kParameterS, pass);
  if (result.outcome != RunOutcome::kComplete || grid.columns != 1) return result;
  std::vector<Point3D> defined;
  for (std::size_t i = 0; i < grid.points.size(); ++i) {
    if (!grid.IsGap(i)) defined.push_back(grid.points[i]);
  }
  std::vector<PixelPoint> pixels(defined.size());
  std::size_t mapped = 0;
  MapPolyline(state.Axes, state.Mapping, defined, pixels, mapped);
  return result;
}

// The result with the tally's count and first message.
RunResult WithGaps(RunResult result, const GapTally& tally) {
  result.gapCount = tally.count;
  result.firstGapMessage = tally.firstMessage;
  return result;
}

// The drawer that hides behind the grid's cells; with gaps, behind those
// whose four corners were all evaluated.
std::shared_ptr<const HiddenLineDrawer> HiddenLineDrawerOf(const ViewState& state,
                                                           const SurfaceGrid& grid) {
  if (grid.gaps.empty()) {
    return std::make_shared<const HiddenLineDrawer>(
        state.Axes, state.Mapping, state.PictureWidth, state.PictureHeight,
        PointGrid{grid.points, grid.rows, grid.columns});
  }
  const DefinedCells cells = DefinedCellsOf(grid);
  return std::make_shared<const HiddenLineDrawer>(state.Axes, state.Mapping, state.PictureWidth,
                                                  state.PictureHeight, cells.Grids());
}

// Sets up everything a run reads besides the texts' values, for a picture of
// width x height: the mapping, the pen, the steps and the first r. Faults
// of the mapping propagate.
void SetUpRun(ViewState& state, std::int32_t width, std::int32_t height,
              const RunOptions& options) {
  SetWindow(state.Mapping, width, height, state.X1, state.X2, state.Y1, state.Y2);
  state.PictureWidth = width;
  state.PictureHeight = height;
  state.PenRed = options.pen.red;
  state.PenGreen = options.pen.green;
  state.PenBlue = options.pen.blue;
  const int steps = ClampSteps(options.steps);
  state.DR = StepOf(state, kParameterR, steps);
  state.DS = StepOf(state, kParameterS, steps);
  state.Vars.R = state.R1;
}

// Compiles all three; the last one that fails decides the message, returned
// (empty when all compile), and `failed` names it (0 x, 1 y, 2 z).
std::string CompilePrograms(const PanelTexts& texts, SurfacePrograms& programs, int& failed) {
  std::string errorText;
  std::string lastFailure;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  PostfixProgram* const targets[3] = {&programs.x, &programs.y, &programs.z};
  for (std::size_t i = 0; i < 3; ++i) {
    CompileExpression(*sources[i], errorText, *targets[i]);
    if (!errorText.empty()) {
      lastFailure = errorText;
      failed = static_cast<int>(i);
    }
  }
  return lastFailure;
}

// The message of a failed compile, with where reading stopped.
RunResult CompileFailure(const PanelTexts& texts, std::string message, int failed) {
  RunResult result = Ended(RunOutcome::kMessage, std::move(message));
  result.expression = failed;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  if (failed >= 0 && failed < 3) result.readingStop = ReadingStop(*sources[failed]);
  return result;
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

  int failed = -1;
  const std::string lastFailure = CompilePrograms(texts, programs, failed);
  if (!lastFailure.empty()) {
    host.ShowError(lastFailure);
    return CompileFailure(texts, lastFailure, failed);
  }
  return std::nullopt;
}

RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, const RunOptions& options) {
  GapTally tally;
  try {
    FamilyPass pass{options, nullptr, nullptr, nullptr, &tally};
    SurfaceGrid grid;
    if (options.hideHiddenLines) {
      // The whole grid first: its messages and faults end the run before
      // anything is handed over. The curves are then taken from it.
      RunResult result = EvaluateGridOnState(state, programs, grid, stop, options, tally);
      if (result.outcome != RunOutcome::kComplete) return WithGaps(std::move(result), tally);
      state.Vars.R = state.R1;
      pass.source = &grid;
      pass.tally = nullptr;
      if (!ViewDirectionOf(state.Axes).IsZero()) {
        pass.drawer = HiddenLineDrawerOf(state, grid);
      }
    }
    RunResult result =
        ComputeFamily(state, programs, &sink, stop, 'r', kParameterR, kParameterS, pass);
    if (result.outcome != RunOutcome::kComplete) return WithGaps(std::move(result), tally);
    // The first family met every point of the grid.
    pass.tally = nullptr;
    state.Vars.S = state.S1;
    return WithGaps(
        ComputeFamily(state, programs, &sink, stop, 's', kParameterS, kParameterR, pass), tally);
  } catch (const EMathError& fault) {
    return WithGaps(Faulted(fault), tally);
  } catch (const EvaluationStopped&) {
    return WithGaps(Ended(RunOutcome::kStopped), tally);
  }
}

void DrawMappedCurve(Canvas& canvas, const MappedCurve& curve) {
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
    int failed = -1;
    const std::string lastFailure = CompilePrograms(texts, programs, failed);
    if (!lastFailure.empty()) return CompileFailure(texts, lastFailure, failed);
    GapTally tally;
    return WithGaps(EvaluateGridOnState(*state, programs, grid, stop, options, tally), tally);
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

std::string GapSummary(std::size_t count, std::string_view firstMessage) {
  if (count == 0) return {};
  return std::to_string(count) + (count == 1 ? " point" : " points") +
         " left out, the first with: " + std::string(firstMessage);
}

}  // namespace parsurf

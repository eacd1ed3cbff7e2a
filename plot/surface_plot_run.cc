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

// (upper - lower) * 0.025, both operations in extended precision, rounded once.
double StepOf(const ViewState& state, const Parameter& p) {
  return static_cast<double>((static_cast<Extended>(state.*p.upper) - state.*p.lower) * 0.025L);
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

// Maps the first n points of the buffer into a curve to hand over; on a
// fault, the curve keeps the pixels before it and `fault` is set.
MappedCurve MapCurve(const ViewState& state, char family, std::size_t n, RunResult& fault) {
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
  return curve;
}

// One family of curves: for each value of `outer` (its current value on
// entry first), the curve over `inner` from its lower bound. After each
// curve: step the outer parameter, hand the curve over, stop if asked, and
// go on while the outer walk takes another value.
RunResult ComputeFamily(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop, char family, const Parameter& outer,
                        const Parameter& inner) {
  std::string errorText;
  GridWalk outerWalk = WalkOf(state, outer);
  bool more = true;
  do {
    state.Vars.*inner.value = state.*inner.lower;
    GridWalk innerWalk = WalkOf(state, inner);
    std::size_t n = 0;
    do {
      if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
      if (!EvaluatePoint(state, programs, n, errorText, stop)) {
        return Ended(RunOutcome::kMessage, errorText);
      }
      ++n;
    } while (innerWalk.Next(state.Vars.*inner.value));

    RunResult fault;
    MappedCurve curve = MapCurve(state, family, n, fault);
    if (curve.faulted) {
      sink.TakeCurve(std::move(curve));
      return fault;
    }
    more = outerWalk.Next(state.Vars.*outer.value);
    sink.TakeCurve(std::move(curve));
    if (IsStopRequested(stop)) return Ended(RunOutcome::kStopped);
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
                                    ViewHost& host, SurfacePrograms& programs) {
  if (const std::optional<NumericField> bad = ReadInputs(state, texts)) {
    host.ShowError(messages::kBadNumber);
    return RunResult{RunOutcome::kBadField, std::string(messages::kBadNumber), bad, nullptr};
  }
  host.ShowViewWindow();
  FillCanvas(canvas, 255, 255, 255);
  SetWindow(state.Mapping, canvas, state.X1, state.X2, state.Y1, state.Y2);
  state.PenRed = 255;
  state.PenGreen = 0;
  state.PenBlue = 0;
  state.DR = StepOf(state, kParameterR);
  state.DS = StepOf(state, kParameterS);
  state.Vars.R = state.R1;

  // All three are compiled; the last one that fails decides the message.
  std::string errorText;
  std::string lastFailure;
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  PostfixProgram* const targets[3] = {&programs.x, &programs.y, &programs.z};
  for (std::size_t i = 0; i < 3; ++i) {
    CompileExpression(*sources[i], errorText, *targets[i]);
    if (!errorText.empty()) lastFailure = errorText;
  }
  if (!lastFailure.empty()) {
    host.ShowError(lastFailure);
    return Ended(RunOutcome::kMessage, lastFailure);
  }
  return std::nullopt;
}

RunResult ComputeCurves(ViewState& state, const SurfacePrograms& programs, CurveSink& sink,
                        const StopRequest* stop) {
  try {
    RunResult result = ComputeFamily(state, programs, sink, stop, 'r', kParameterR, kParameterS);
    if (result.outcome != RunOutcome::kComplete) return result;
    state.Vars.S = state.S1;
    return ComputeFamily(state, programs, sink, stop, 's', kParameterS, kParameterR);
  } catch (const EMathError& fault) {
    return Faulted(fault);
  } catch (const EvaluationStopped&) {
    return Ended(RunOutcome::kStopped);
  }
}

void DrawMappedCurve(Canvas& canvas, const MappedCurve& curve) {
  DrawPixelPolyline(canvas, curve.pixels, curve.red, curve.green, curve.blue);
}

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, PlotHost& host,
                         CurveObserver* observer) {
  SurfacePrograms programs;
  if (std::optional<RunResult> ended = PrepareRun(state, canvas, texts, host, programs)) {
    return *ended;
  }
  StopRequest stop{false};
  DrawingSink sink(canvas, host, observer, stop);
  RunResult result = ComputeCurves(state, programs, sink, &stop);
  if (result.outcome == RunOutcome::kFault) std::rethrow_exception(result.fault);
  if (result.outcome == RunOutcome::kMessage) host.ShowError(result.message);
  return result;
}

}  // namespace parsurf

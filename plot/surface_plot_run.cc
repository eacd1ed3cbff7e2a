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

struct Programs {
  PostfixProgram x;
  PostfixProgram y;
  PostfixProgram z;
};

// Evaluates x, y and z at the current r and s into Points[n], each value
// stored before the message is looked at. False at the first message.
bool EvaluatePoint(ViewState& state, const Programs& programs, std::size_t n,
                   std::string& errorText) {
  Point3D& point = state.Points[n];
  point.X = EvaluatePostfix(state.Vars, programs.x, errorText);
  if (!errorText.empty()) return false;
  point.Y = EvaluatePostfix(state.Vars, programs.y, errorText);
  if (!errorText.empty()) return false;
  point.Z = EvaluatePostfix(state.Vars, programs.z, errorText);
  return errorText.empty();
}

RunResult EndWithMessage(PlotHost& host, RunOutcome outcome, std::string message,
                         std::optional<NumericField> badField = std::nullopt) {
  host.ShowError(message);
  return RunResult{outcome, std::move(message), badField};
}

// Draws one family of curves: for each value of `outer` (its current value
// on entry first), the curve over `inner` from its lower bound. After each
// curve: draw, step the outer parameter, repaint, process events, then stop
// if asked, then test the outer parameter.
RunResult DrawFamily(ViewState& state, Canvas& canvas, const Programs& programs, PlotHost& host,
                     CurveObserver* observer, char family, const Parameter& outer,
                     const Parameter& inner) {
  std::string errorText;
  GridWalk outerWalk = WalkOf(state, outer);
  bool more = true;
  do {
    state.Vars.*inner.value = state.*inner.lower;
    GridWalk innerWalk = WalkOf(state, inner);
    std::size_t n = 0;
    do {
      if (!EvaluatePoint(state, programs, n, errorText)) {
        return EndWithMessage(host, RunOutcome::kMessage, errorText);
      }
      ++n;
    } while (innerWalk.Next(state.Vars.*inner.value));

    DrawPolyline3D(state.Axes, state.Mapping, canvas, std::span(state.Points.data(), n),
                   state.PenRed, state.PenGreen, state.PenBlue);
    if (observer != nullptr) observer->CurveDrawn(family, static_cast<int>(n));
    more = outerWalk.Next(state.Vars.*outer.value);
    host.RepaintPicture();
    host.ProcessPendingEvents();
    if (host.StopRequested()) return RunResult{RunOutcome::kStopped, {}, std::nullopt};
  } while (more);
  return RunResult{};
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

RunResult RunSurfacePlot(ViewState& state, Canvas& canvas, const PanelTexts& texts, PlotHost& host,
                         CurveObserver* observer) {
  if (const std::optional<NumericField> bad = ReadInputs(state, texts)) {
    return EndWithMessage(host, RunOutcome::kBadField, std::string(messages::kBadNumber), bad);
  }
  // The run keeps its own texts: handlers that run inside it may change the panel's.
  const std::array<std::string, 3> expressions = {texts.x, texts.y, texts.z};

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
  Programs programs;
  std::string errorText;
  std::string lastFailure;
  PostfixProgram* const targets[3] = {&programs.x, &programs.y, &programs.z};
  for (std::size_t i = 0; i < 3; ++i) {
    CompileExpression(expressions[i], errorText, *targets[i]);
    if (!errorText.empty()) lastFailure = errorText;
  }
  if (!lastFailure.empty()) return EndWithMessage(host, RunOutcome::kMessage, lastFailure);

  RunResult result =
      DrawFamily(state, canvas, programs, host, observer, 'r', kParameterR, kParameterS);
  if (result.outcome != RunOutcome::kComplete) return result;
  state.Vars.S = state.S1;
  return DrawFamily(state, canvas, programs, host, observer, 's', kParameterS, kParameterR);
}

}  // namespace parsurf

// The view command, and the turn and fit that render shares with it.
#include <array>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "app/render_options.h"
#include "app/shown_messages.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/view_operations.h"

namespace parsurf {
namespace {

constexpr std::array<NumericField, 4> kWindowFields = {NumericField::X1, NumericField::X2,
                                                       NumericField::Y1, NumericField::Y2};

constexpr std::array<NumericField, 10> kViewFields = {
    NumericField::I1, NumericField::I2, NumericField::J1, NumericField::J2, NumericField::K1,
    NumericField::K2, NumericField::X1, NumericField::X2, NumericField::Y1, NumericField::Y2};

}  // namespace

std::string FailureText(const RunResult& result) {
  if (result.outcome == RunOutcome::kComplete) return {};
  std::string text = ShownMessage(result.message);
  if (result.outcome == RunOutcome::kBadField && result.badField) {
    text += ": " + OptionNameOf(*result.badField) + " (" +
            std::string(NumericFieldEditName(*result.badField)) + ")";
  }
  return text;
}

std::string FailureText(const RunResult& result, const PanelTexts& texts) {
  std::string text = FailureText(result);
  if (result.outcome != RunOutcome::kMessage || result.expression < 0 || result.expression > 2) {
    return text;
  }
  constexpr std::string_view kFields[3] = {"x(r,s) (--x, file key x)", "y(r,s) (--y, file key y)",
                                           "z(r,s) (--z, file key z)"};
  const std::string* const sources[3] = {&texts.x, &texts.y, &texts.z};
  const auto i = static_cast<std::size_t>(result.expression);
  return text + "\nparsurf: in " + std::string(kFields[i]) +
         ReadingPlace(result.message, *sources[i], result.readingStop);
}

std::optional<PanelTexts> PrepareView(const ViewRequest& request, std::string& failure) {
  PanelTexts texts = request.texts;
  if (request.turn && ReadAxes(texts)) {
    const std::optional<PanelTexts> turned =
        TurnView(texts, request.turn->degreesZ, request.turn->degreesTilt);
    if (!turned) {
      failure = "parsurf: --turn: the turned view cannot be written as field texts";
      return std::nullopt;
    }
    texts = *turned;
  }
  if (request.fit) {
    const PanelTexts defaults = DefaultPanelTexts();
    for (NumericField field : kWindowFields) texts[field] = defaults[field];
    RunOptions options;
    options.steps = request.steps;
    options.leaveGaps = request.gaps;
    RunResult outcome;
    const std::optional<PanelTexts> fitted =
        FitPanelTexts(texts, request.size.width, request.size.height, options, outcome);
    if (!fitted) {
      failure = outcome.outcome == RunOutcome::kComplete
                    ? "parsurf: --fit: no window frames this surface"
                    : FailureText(outcome, texts);
      return std::nullopt;
    }
    texts = *fitted;
  }
  return texts;
}

int ViewCommand(const ViewRequest& request) {
  std::string failure;
  const std::optional<PanelTexts> texts = PrepareView(request, failure);
  if (!texts) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return kExitFailure;
  }
  LineOutput out(stdout);
  for (NumericField field : kViewFields) {
    // "EditI1" without its "Edit": the surface file's key in capitals.
    out.Line(std::string(NumericFieldEditName(field).substr(4)) + ' ' + (*texts)[field]);
  }
  const std::string outputFailure = out.Finish();
  if (outputFailure.empty()) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n", outputFailure.c_str());
  return kExitFailure;
}

}  // namespace parsurf

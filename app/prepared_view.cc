#include "app/prepared_view.h"

#include <array>
#include <string>

#include "app/render_options.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/view_operations.h"

namespace parsurf {
namespace {

constexpr std::array<NumericField, 4> kWindowFields = {NumericField::X1, NumericField::X2,
                                                       NumericField::Y1, NumericField::Y2};

}  // namespace

std::string FailureText(const RunResult& result) {
  if (result.outcome == RunOutcome::kComplete) return {};
  std::string text = result.message;
  if (result.outcome == RunOutcome::kBadField && result.badField) {
    text += ": " + OptionNameOf(*result.badField) + " (" +
            std::string(NumericFieldEditName(*result.badField)) + ")";
  }
  return text;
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
    RunResult outcome;
    const std::optional<PanelTexts> fitted =
        FitPanelTexts(texts, request.size.width, request.size.height, options, outcome);
    if (!fitted) {
      failure = outcome.outcome == RunOutcome::kComplete
                    ? "parsurf: --fit: no window frames this surface"
                    : FailureText(outcome);
      return std::nullopt;
    }
    texts = *fitted;
  }
  return texts;
}

}  // namespace parsurf

// The view command, and the turn and fit that render shares with it.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "plot/run_options.h"
#include "plot/surface_grid.h"
#include "plot/view_operations.h"

namespace parsurf {
namespace {

// The name `parsurf view` prints for a field: its surface file key in
// capitals ("I1").
std::string PrintedName(NumericField field) {
  std::string name(RowOf(field).fileKey);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::string FailureText(const RunResult& result, const ViewRequest& request) {
  if (result.outcome == RunOutcome::kComplete) return {};
  std::string text = result.message;
  if (result.outcome == RunOutcome::kBadField && result.badField) {
    const PanelFieldRow& row = RowOf(*result.badField);
    if (request.setByOption[IndexOf(row.field)] || request.textsOrigin.empty()) {
      text += ": " + std::string(row.option) + ' ' + std::string(row.valueName);
    } else {
      text += ": " + request.textsOrigin + ": \"" + std::string(row.fileKey) + '"';
    }
    text += " (" + std::string(row.editName) + ")";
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
                    : FailureText(outcome, request);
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
  // The texts a run would refuse are refused here too. A numeric text that
  // passes holds no line break, so each field is one line.
  RunOptions options;
  options.steps = request.steps;
  const RunResult check = CheckRunStart(*texts, request.size.width, request.size.height, options);
  if (check.outcome != RunOutcome::kComplete) {
    std::fprintf(stderr, "%s\n", FailureText(check, request).c_str());
    return kExitFailure;
  }
  LineOutput out(stdout);
  for (NumericField field : kViewFields) out.Line(PrintedName(field) + ' ' + (*texts)[field]);
  const std::string outputFailure = out.Finish();
  if (outputFailure.empty()) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n", outputFailure.c_str());
  return kExitFailure;
}

}  // namespace parsurf

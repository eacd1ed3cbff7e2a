// The view command: the ten view fields after the turn and the fit.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "app/shown_messages.h"
#include "expr/compile_expression.h"
#include "plot/derived_settings.h"
#include "plot/surface_grid.h"
#include "plot/surface_plot_run.h"

namespace parsurf {
namespace {

// The name `parsurf view` prints for a field: its surface file key in
// capitals ("I1").
std::string PrintedName(NumericField field) {
  std::string name(RowOf(field).fileKey);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Whether one of the three expressions compiles but gives no value at any
// point: an empty one, or one whose operands and operators do not alternate
// (its program ends with the malformed mark). Called once they compile.
bool GivesNoValueAnywhere(const PanelTexts& texts) {
  for (const std::string* text : {&texts.x, &texts.y, &texts.z}) {
    PostfixProgram program;
    std::string errorText;
    CompilePostfix(*text, errorText, program);
    std::size_t end = 0;
    while (end < program.size() && program[end].Kind != code::kEnd) ++end;
    if (end == 0 || program[end - 1].Kind == code::kMalformed) return true;
  }
  return false;
}

// The checks of a run before it draws, for each shown surface in turn: the
// first that fails, with the surface's index.
RunResult CheckShownSurfaces(const Scene& scene) {
  const FigureSettings& settings = scene.settings;
  for (std::size_t index : ShownSurfaces(scene)) {
    const PanelTexts texts = TextsOf(scene, index);
    const RunOptions options = RunOptionsFor(SettingsOf(scene, index));
    RunResult check = CheckRunStart(texts, settings.size.width, settings.size.height, options);
    // Such an expression ends a run without gaps at its first point, with
    // the message met there (it may come from another expression): that
    // point is evaluated as the run evaluates it. With gaps the run leaves
    // every point out and goes on. A fit has evaluated the grid already.
    if (check.outcome == RunOutcome::kComplete && !settings.gaps && !settings.fit &&
        GivesNoValueAnywhere(texts)) {
      PointGrid grid;
      check = EvaluateSurfaceGrid(texts, options, grid);
    }
    if (check.outcome != RunOutcome::kComplete) {
      check.surface = static_cast<int>(index);
      return check;
    }
  }
  return RunResult{};
}

}  // namespace

int ViewCommand(const ViewRequest& request) {
  const Result<Scene> scene = PrepareView(request);
  if (!scene) {
    std::fprintf(stderr, "%s\n", ShownFailure(scene.failure()).c_str());
    return kExitFailure;
  }
  // The texts a run would refuse are refused here too. A numeric text that
  // passes holds no line break, so each field is one line.
  const RunResult check = CheckShownSurfaces(*scene);
  if (check.outcome != RunOutcome::kComplete) {
    std::fprintf(stderr, "%s\n", ShownFailure(RunFailure(check, request, *scene)).c_str());
    return kExitFailure;
  }
  LineOutput out(stdout);
  const PanelTexts texts = TextsOf(*scene, 0);
  for (NumericField field : kViewFields) out.Line(PrintedName(field) + ' ' + texts[field]);
  return ExitAfterOutput(out.Finish());
}

}  // namespace parsurf

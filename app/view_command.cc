// The view command: the ten view fields after the turn and the fit.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"
#include "plot/run_options.h"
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

}  // namespace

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

// The view command: the ten view fields after the turn and the fit.
#include <array>
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/line_output.h"
#include "app/prepared_view.h"

namespace parsurf {
namespace {

constexpr std::array<NumericField, 10> kViewFields = {
    NumericField::I1, NumericField::I2, NumericField::J1, NumericField::J2, NumericField::K1,
    NumericField::K2, NumericField::X1, NumericField::X2, NumericField::Y1, NumericField::Y2};

}  // namespace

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

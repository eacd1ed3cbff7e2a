#include "plot/panel_texts.h"

namespace parsurf {

PanelTexts DefaultPanelTexts() {
  PanelTexts texts;
  texts.numeric = {"-0.6", "-0.6", "1", "0", "0",    "1",    "-8",
                   "8",    "-5",   "5", "0", "6.28", "3.14", "6.28"};
  texts.x = "sin(r)*(4+2*cos(s))";
  texts.y = "cos(r)*(4+2*cos(s))";
  texts.z = "2*sin(s)";
  return texts;
}

std::string_view NumericFieldEditName(NumericField field) {
  // Indexed by NumericField, in the order of the enum.
  static constexpr std::string_view kNames[kNumericFieldCount] = {
      "EditI1", "EditI2", "EditJ1", "EditJ2", "EditK1", "EditK2", "EditX1",
      "EditX2", "EditY1", "EditY2", "EditR1", "EditR2", "EditS1", "EditS2"};
  const auto index = static_cast<std::size_t>(field);
  return index < kNumericFieldCount ? kNames[index] : std::string_view();
}

}  // namespace parsurf

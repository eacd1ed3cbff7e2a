/*
 * Ties the options that set panel texts to the members of PanelTexts through one constant table.
 * An entry either points to an expression text or lists up to four numeric fields, and a non-null
 * expression pointer tells the two kinds apart. PanelTextOf goes from an entry and a value index
 * to the text, while OptionNameOf goes back from a numeric field to the option and value that set
 * it.
 */
#include "app/render_options.h"

namespace parsurf {
namespace {

using F = NumericField;

// clang-format off
constexpr PanelTextOption kPanelTextOptions[] = {
    {"--x", "x(r,s)", 1, {"EXPR"}, {}, &PanelTexts::x},
    {"--y", "y(r,s)", 1, {"EXPR"}, {}, &PanelTexts::y},
    {"--z", "z(r,s)", 1, {"EXPR"}, {}, &PanelTexts::z},
    {"--r", "Bounds of r", 2, {"FROM", "TO"}, {F::R1, F::R2}, nullptr},
    {"--s", "Bounds of s", 2, {"FROM", "TO"}, {F::S1, F::S2}, nullptr},
    {"--i", "Image i' of the x axis", 2, {"U", "V"}, {F::I1, F::I2}, nullptr},
    {"--j", "Image j' of the y axis", 2, {"U", "V"}, {F::J1, F::J2}, nullptr},
    {"--k", "Image k' of the z axis", 2, {"U", "V"}, {F::K1, F::K2}, nullptr},
    {"--window", "The 2D window shown", 4, {"LEFT", "RIGHT", "BOTTOM", "TOP"},
     {F::X1, F::X2, F::Y1, F::Y2}, nullptr},
};
// clang-format on

// Every numeric field is set by exactly one value of one option.
constexpr bool EachFieldOnce() {
  std::array<int, kNumericFieldCount> uses{};
  for (const PanelTextOption& option : kPanelTextOptions) {
    if (option.expression != nullptr) continue;
    // Only the first `count` entries are real; the rest are zero and would be counted as uses of
    // the field whose value is 0.
    for (std::size_t i = 0; i < option.count; ++i)
      ++uses[static_cast<std::size_t>(option.fields[i])];
  }
  for (int use : uses) {
    if (use != 1) return false;
  }
  return true;
}
// A field missing from the table or listed twice stops the build, so OptionNameOf has exactly one
// answer for each numeric field.
static_assert(EachFieldOnce());

}  // namespace

std::span<const PanelTextOption> PanelTextOptions() {
  return kPanelTextOptions;
}

std::string& PanelTextOf(PanelTexts& texts, const PanelTextOption& option, std::size_t index) {
  // An expression option has a single text, so the index is not used.
  if (option.expression != nullptr) return texts.*option.expression;
  return texts[option.fields[index]];
}

const std::string& PanelTextOf(const PanelTexts& texts, const PanelTextOption& option,
                               std::size_t index) {
  if (option.expression != nullptr) return texts.*option.expression;
  return texts[option.fields[index]];
}

std::string ValueNamesOf(const PanelTextOption& option) {
  std::string names;
  for (std::size_t i = 0; i < option.count; ++i) {
    if (i > 0) names += ' ';
    names += option.valueNames[i];
  }
  return names;
}

std::string OptionNameOf(NumericField field) {
  for (const PanelTextOption& option : kPanelTextOptions) {
    if (option.expression != nullptr) continue;
    for (std::size_t i = 0; i < option.count; ++i) {
      if (option.fields[i] == field) {
        return std::string(option.name) + ' ' + std::string(option.valueNames[i]);
      }
    }
  }
  return {};
}

}  // namespace parsurf

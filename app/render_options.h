// The options of `parsurf render` that give the control panel's texts: one
// table, used to read the arguments, to write the help and to name a field
// in a message.
//
// Each option takes a fixed number of texts, each kept exactly as typed and
// stored into one text of PanelTexts: --x, --y and --z one expression each;
// --i, --j and --k two numeric fields each; --r and --s two bounds; --window
// four. Nothing here converts or checks a text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "plot/panel_texts.h"

namespace parsurf {

struct PanelTextOption {
  std::string_view name;  // "--r"
  std::string_view help;  // what the texts are, without their defaults
  std::size_t count;      // how many texts follow the option
  // The name of each text in the help and in messages ("FROM", "TO").
  std::array<std::string_view, 4> valueNames;
  // A numeric option sets these fields, the first `count`, in order.
  std::array<NumericField, 4> fields;
  // An expression option sets this text instead (nullptr for a numeric one).
  std::string PanelTexts::*expression;
};

std::span<const PanelTextOption> PanelTextOptions();

// The text that value `index` (below option.count) of the option sets.
std::string& PanelTextOf(PanelTexts& texts, const PanelTextOption& option, std::size_t index);
const std::string& PanelTextOf(const PanelTexts& texts, const PanelTextOption& option,
                               std::size_t index);

// "FROM TO": the names of the option's values, in order.
std::string ValueNamesOf(const PanelTextOption& option);

// The option and value that set a numeric field, such as "--r TO"; empty for
// a value outside the enum.
std::string OptionNameOf(NumericField field);

}  // namespace parsurf

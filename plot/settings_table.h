// The table of the figure's settings: one row per member of FigureSettings
// (plot/figure_settings.h), holding everything said about that setting
// anywhere: its command-line option and value syntax, the check of a value
// and the text that refuses one, its key in a surface file and in the
// windows' kept settings, its label and control in the windows, the commands
// that take it and its help line. The command line's parser and help are
// made from it (app/option_table.h); so are the other places that name a
// setting. A new setting is one member there and one row here.
//
// A value travels as texts, as the command line gives it: "600x500", "40",
// "ff0000", "sides", "30" "20". A flag's value is "true" or "false"; its
// option, given, sets the row's `givenText`. Reading never throws and leaves
// the settings as they were when it refuses a value. Nothing here uses Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/failure.h"
#include "plot/figure_settings.h"

namespace parsurf {

// Whether a setting is one for the whole picture or one that each surface
// of a scene has for its own.
enum class SettingScope { kScene, kSurface };

// The control that shows the setting in the windows.
enum class SettingControl {
  kCheck,        // on or off
  kChoice,       // one of the row's value names
  kWholeNumber,  // a spin box within the row's range
  kNumber,       // a decimal number
  kColor,        // a colour picker
  kText,         // a line of text
  kSize,         // width and height
  kAngles,       // two angles in degrees
};

// How the windows keep a row's value under its kept key.
enum class KeptForm {
  kAsControl,     // a check as true or false, a whole number as a number, else its texts
  kEnglishCheck,  // the language as the item "Messages in English", on or off
  kSurfaceStyle,  // hidden lines and shading as one style: wire, hidden, sides, height
};

// The commands that take a setting, as bits.
enum SettingCommands : unsigned {
  kRenderTakes = 1u << 0,
  kViewTakes = 1u << 1,
  kEveryOtherTakes = 1u << 2,  // eval, compile, examples and the program's own options
};

struct SettingRow {
  std::string_view key;  // in a surface file: "steps"
  SettingScope scope;
  // The command line: the option, how many texts follow it (0 for a flag),
  // their names for the help, and what a flag given sets.
  std::string_view option;
  std::size_t valueCount;
  std::string_view valueNames;
  std::string_view givenText;
  // What a value must be, as the refusal says it: "a whole number from 1 to 800".
  std::string_view needs;
  std::string_view keptKey;  // in the windows' kept settings; empty for none yet
  std::string_view label;    // in the windows
  SettingControl control;
  unsigned takes;  // SettingCommands
  std::string_view help;
  // The value: read from its texts into the settings (false, and the
  // settings unchanged, for texts it refuses), and written back as texts
  // (none for a setting that is not set, as a turn not given).
  bool (*read)(std::span<const std::string> texts, FigureSettings& settings);
  std::vector<std::string> (*write)(const FigureSettings& settings);
  // A whole number's range, for the windows' spin box (kWholeNumber).
  int least = 0;
  int most = 0;
  // A choice's items as the windows name them, separated by "|": the
  // default's first when the default is not among valueNames ("none"), then
  // each of valueNames; empty to show valueNames as they are.
  std::string_view choiceLabels = {};
  KeptForm keptForm = KeptForm::kAsControl;
  // What the windows' control shows, when it is not what `write` gives: the
  // steps of r alone, not set, show the steps r has. Null: `write`.
  std::vector<std::string> (*shown)(const FigureSettings& settings) = nullptr;
  // On the command line, one text in place of the row's valueCount when the
  // first starts with a letter: a name ("--view top").
  bool nameAlone = false;
};

// The texts the row's control in the windows shows for the settings.
std::vector<std::string> ShownTexts(const SettingRow& row, const FigureSettings& settings);

std::span<const SettingRow> SettingRows();

// The row of an option ("--steps"), or nullptr.
const SettingRow* SettingOfOption(std::string_view option);

// The row's texts in a default FigureSettings.
std::vector<std::string> DefaultTexts(const SettingRow& row);

// "--steps needs a whole number from 1 to 800, not '0'": the usage error of
// texts the row refuses, each text quoted.
std::string RefusalText(const SettingRow& row, std::span<const std::string> texts);

// Reads the texts into the settings; a refusal is a failure of the row's
// option whose reason is RefusalText (plot/failure.h).
Status ReadSetting(const SettingRow& row, std::span<const std::string> texts,
                   FigureSettings& settings);

}  // namespace parsurf

/*
 * Builds the option list of a command from three sources: the panel's field rows, the settings
 * table and the rows kept here. OptionsOf joins them in help order, with the unnamed row of
 * kOptionRows marking where the settings go, and filters by command bits. FieldOptions folds
 * several field rows into one option. The tables hold views of constant texts, while the returned
 * options own copies.
 */
#include "app/option_table.h"

#include "plot/panel_texts.h"
#include "plot/settings_table.h"

namespace parsurf {
namespace {

// clang-format off
constexpr CommandRow kCommandRows[] = {
    {kNoCommand, "", "", "",
     "parsurf draws a parametric surface as a wire mesh. Without a command, or with Qt's own "
     "options such as -platform or -style, it opens its windows."},
    {kEval, "eval", "EXPR", "The expression, as typed (it may start with -)",
     "Evaluate one expression at r and s"},
    {kCompile, "compile", "EXPR", "The expression, as typed (it may start with -)",
     "List the compiled program of one expression, one item a line"},
    {kRender, "render", "", "",
     "Run Start without windows and write the picture to a file: PNG or PPM, SVG or PDF "
     "(vector), or OBJ (the evaluated grid as a mesh). Every value is a text as typed into the "
     "control panel; omitted ones keep its defaults."},
    {kSave, "save", "", "",
     "Write the figure's surface file from the options of render, without drawing: the texts "
     "after the turn and the fit, and the settings that differ from their defaults"},
    {kView, "view", "", "",
     "Print the ten view fields after the options, the turn and the fit, one NAME TEXT a line"},
    {kExamples, "examples", "", "", "List the built-in example surfaces, one a line"},
};

// Every option but the field options, in the order of the help: the
// command line's own rows, and the figure's settings (plot/settings_table.h)
// where the row with no name stands. A row with a `beforeSetting` stands
// just before that setting's option. A new option is one row here or there;
// its command reads it by name (ParsedArguments::Values).
constexpr OptionRow kOptionRows[] = {
    {"--r", 1, "VALUE", "Value of r, a plain decimal number (default 0)", kEval},
    {"--s", 1, "VALUE", "Value of s, a plain decimal number (default 0)", kEval},
    {"--load", 1, "FILE", "Start from the texts and settings of a surface file; options override them", kRender | kSave | kView},
    {"--example", 1, "NAME", "Start from a built-in example (see parsurf examples); field options override it", kRender | kSave | kView},
    {"--surface", 1, "NAME", "Start another surface of the scene, named NAME (a surface of the file or example of that name is edited): the options of a surface after it (--x --y --z --r --s, its steps and colours) are its own", kRender | kSave | kView, false, {}, true},
    {"", 0, "", "", 0},
    {"--curves", 0, "", "Print one line per curve drawn: its family (r or s) and its number of points", kRender, false, "--gaps"},
    {"--quiet", 0, "", "Print no progress line: without it, a render that works for more than a second shows one on standard error when that is a terminal", kRender, false, "--gaps"},
    {"--output", 1, "FILE", "The file: *.png, *.ppm, *.svg, *.pdf or *.obj", kRender, true},
    {"--output", 1, "FILE", "The surface file: *.json", kSave, true},
    {"--version", 0, "", "Print the program's name and version", kNoCommand},
};
// clang-format on

// The options that set the control panel's texts, each with its defaults:
// "--r FROM TO  Bounds of r (default 0 6.28)".
std::vector<Option> FieldOptions() {
  // Each field row is one value, and a row at optionPosition 0 opens a new option that the rows
  // after it extend. For --r the FROM row gives count 1 and "(default 0"; the TO row makes that
  // count 2, names "FROM TO" and "(default 0 6.28".
  std::vector<Option> options;
  for (PanelField field : kFieldsInGroupOrder) {
    const PanelFieldRow& row = RowOf(field);
    if (row.optionPosition == 0) {
      const bool ofSurface = row.group == FieldGroup::kSurface || row.group == FieldGroup::kBounds;
      options.push_back({std::string(row.option), 0, "", std::string(row.optionHelp) + " (default",
                         false, ofSurface});
    }
    // The first row in group order must have position 0, since back() needs an option in the list.
    Option& option = options.back();
    if (option.count++ > 0) option.valueNames += ' ';
    option.valueNames += row.valueName;
    option.help += ' ' + std::string(row.defaultText);
  }
  for (Option& option : options) option.help += ')';
  return options;
}

}  // namespace

std::span<const CommandRow> CommandRows() {
  return kCommandRows;
}

std::optional<CommandRow> CommandNamed(std::string_view name) {
  for (const CommandRow& row : kCommandRows) {
    // The program's own row has an empty name, so without the first test an empty name would find
    // it as a command.
    if (row.command != kNoCommand && row.name == name) return row;
  }
  return std::nullopt;
}

const CommandRow& ProgramRow() {
  // Found by its place, so the kNoCommand row must stay first in the table.
  return kCommandRows[0];
}

unsigned SettingTakesOf(Command command) {
  // save shares the bit of render, so the two take the same settings.
  if (command == kRender || command == kSave) return kRenderTakes;
  if (command == kView) return kViewTakes;
  return kEveryOtherTakes;
}

std::vector<Option> OptionsOf(Command command) {
  std::vector<Option> options;
  if (command == kRender || command == kSave || command == kView) options = FieldOptions();
  const auto add = [&options, command](const OptionRow& row) {
    // The two --output rows differ in their bits: render gets the picture file, save the surface
    // file, and no command gets both.
    if ((row.commands & command) == 0) return;
    options.push_back({std::string(row.name), row.count, std::string(row.valueNames),
                       std::string(row.help), row.required, false, row.startsSurface});
  };
  for (const OptionRow& row : kOptionRows) {
    if (!row.name.empty()) {
      // A row tied to a setting is left to the loop below; adding it here too would list it twice.
      if (row.beforeSetting.empty()) add(row);
      continue;
    }
    for (const SettingRow& setting : SettingRows()) {
      // Rows tied to this setting go in first, in table order: --curves, then --quiet, before
      // --gaps. This comes before the setting's own command test, so their own bits alone decide.
      // A beforeSetting that equals no setting's option would leave its row out of the list.
      for (const OptionRow& before : kOptionRows) {
        if (!before.name.empty() && before.beforeSetting == setting.option) add(before);
      }
      if ((setting.takes & SettingTakesOf(command)) == 0) continue;
      options.push_back({std::string(setting.option), setting.valueCount,
                         std::string(setting.valueNames), std::string(setting.help), false,
                         setting.scope == SettingScope::kSurface, false, setting.nameAlone});
    }
  }
  return options;
}

}  // namespace parsurf

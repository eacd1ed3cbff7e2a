// The commands of the command line and the options each takes: one table,
// read by the parser (app/argument_parser.h) and by the help it writes.
//
// The options of render and view that give the control panel's texts come
// from the table of those texts: one option per group of texts it sets
// (--r FROM TO), with the panel's defaults in its help; those of the
// figure's settings (--size, --steps, --shade...) from the table of
// settings (plot/settings_table.h). Every other option is one row of the
// table in option_table.cc. `--surface NAME` starts a surface of the scene:
// the options of a surface given after it are that surface's (see
// app/argument_parser.h). Nothing here reads a value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parsurf {

// A set of commands, as bits; kNoCommand is the program's own options
// (`parsurf --help`).
enum Command : unsigned {
  kNoCommand = 1u << 0,
  kEval = 1u << 1,
  kCompile = 1u << 2,
  kRender = 1u << 3,
  kView = 1u << 4,
  kExamples = 1u << 5,
  kSave = 1u << 6,
};

struct CommandRow {
  Command command;
  std::string_view name;  // "render"; empty for kNoCommand
  // The one positional argument ("EXPR") and its help; empty for none.
  std::string_view positional;
  std::string_view positionalHelp;
  std::string_view description;
};

// One option: its name, how many values follow it (0 for a flag), their
// names for the help and the messages, its help, the commands that take it,
// whether it must be given, the setting's option it stands before in the
// help (empty: where it is in the table) and whether it starts a surface of
// the scene (--surface).
struct OptionRow {
  std::string_view name;
  std::size_t count;
  std::string_view valueNames;
  std::string_view help;
  unsigned commands;
  bool required = false;
  std::string_view beforeSetting = {};
  bool startsSurface = false;
};

// The same with owned texts, as the parser and the help read it.
// `ofSurface`: an option of one surface of the scene (the field options of
// its texts, --x --y --z --r --s, and the settings of SettingScope::kSurface),
// which after a --surface belongs to that surface.
struct Option {
  std::string name;
  std::size_t count = 0;
  std::string valueNames;
  std::string help;
  bool required = false;
  bool ofSurface = false;
  bool startsSurface = false;
  bool nameAlone = false;  // one value when the first starts with a letter
};

std::span<const CommandRow> CommandRows();

// The command named `name`, or nullopt.
std::optional<CommandRow> CommandNamed(std::string_view name);
const CommandRow& ProgramRow();  // kNoCommand

// The options of one command in the order of its help: the field options
// first for render and view, then the rows of the tables that name it.
std::vector<Option> OptionsOf(Command command);

// The bit of SettingRow::takes (plot/settings_table.h) that names the
// command.
unsigned SettingTakesOf(Command command);

}  // namespace parsurf

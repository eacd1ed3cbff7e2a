#include "app/option_table.h"

#include "plot/panel_texts.h"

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
    {kView, "view", "", "",
     "Print the ten view fields after the options, the turn and the fit, one NAME TEXT a line"},
    {kExamples, "examples", "", "", "List the built-in example surfaces, one a line"},
};

// Every option but the field options, in the order of the help. A new
// option is one row here; its command reads it by name
// (ParsedArguments::Values).
constexpr OptionRow kOptionRows[] = {
    {"--r", 1, "VALUE", "Value of r, a plain decimal number (default 0)", kEval},
    {"--s", 1, "VALUE", "Value of s, a plain decimal number (default 0)", kEval},
    {"--load", 1, "FILE", "Start from the texts of a surface file; field options override them", kRender | kView},
    {"--example", 1, "NAME", "Start from a built-in example (see parsurf examples); field options override it", kRender | kView},
    {"--size", 1, "WIDTHxHEIGHT", "The picture's size in pixels, each side 2 to 8192 (default 600x500)", kRender | kView},
    {"--steps", 1, "N", "Steps of each parameter, 1 to 800 (default 40)", kRender | kView},
    {"--turn", 2, "DEG_Z DEG_TILT", "Turn the view as a drag does: about the z axis, then tilt (degrees)", kRender | kView},
    {"--color", 1, "RRGGBB", "The colour of the lines (default ff0000)", kRender},
    {"--background", 1, "RRGGBB", "The colour of the background (default ffffff)", kRender},
    {"--line-width", 1, "W", "The width of the lines of an SVG or PDF file (and, with --antialias, of a PNG or PPM), in pixels (default 1)", kRender},
    {"--axes", 1, "box|triad|none", "Axes with numbers: box (the bounding box, ticked) or triad (three arrows); default none", kRender | kView},
    {"--title", 1, "TEXT", "A title at the top of the picture", kRender | kView},
    {"--fit", 0, "", "Fit the window to the surface (the window fields are then ignored): the same scale across and up, a margin of 5 %", kRender | kView},
    {"--hidden", 0, "", "Hide the lines that the surface itself covers", kRender},
    {"--exact-hidden", 0, "", "With --hidden or --shade, decide the line pixels next to an outline, a fold or a crossing exactly against the surface: no stub of a hidden line shows there and no seen line breaks (slower)", kRender},
    {"--shade", 1, "sides|height", "Fill the surface, lit, under its mesh: coloured by the side shown, or by height", kRender},
    {"--no-mesh", 0, "", "With --shade, leave out the mesh lines over the shaded surface", kRender},
    {"--antialias", 0, "", "Draw smooth lines into a PNG or PPM file, --line-width pixels wide, at the positions an SVG file uses", kRender},
    {"--curves", 0, "", "Print one line per curve drawn: its family (r or s) and its number of points", kRender},
    {"--gaps", 0, "", "Leave out the points whose evaluation ends with a message or a fault, break their curves there and go on; one line on standard error then counts them", kRender | kView},
    {"--lang", 1, "cs|en", "The language of the messages: cs (Czech, the default) or en (English)", kNoCommand | kEval | kCompile | kRender | kView | kExamples},
    {"--output", 1, "FILE", "The file: *.png, *.ppm, *.svg, *.pdf or *.obj", kRender, true},
    {"--version", 0, "", "Print the program's name and version", kNoCommand},
};
// clang-format on

// The options that set the control panel's texts, each with its defaults:
// "--r FROM TO  Bounds of r (default 0 6.28)".
std::vector<Option> FieldOptions() {
  std::vector<Option> options;
  for (PanelField field : kFieldsInGroupOrder) {
    const PanelFieldRow& row = RowOf(field);
    if (row.optionPosition == 0) {
      options.push_back(
          {std::string(row.option), 0, "", std::string(row.optionHelp) + " (default"});
    }
    Option& option = options.back();
    option.valueNames += (option.count++ == 0 ? "" : " ") + std::string(row.valueName);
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
    if (row.command != kNoCommand && row.name == name) return row;
  }
  return std::nullopt;
}

const CommandRow& ProgramRow() {
  return kCommandRows[0];
}

std::vector<Option> OptionsOf(Command command) {
  std::vector<Option> options;
  if (command == kRender || command == kView) options = FieldOptions();
  for (const OptionRow& row : kOptionRows) {
    if ((row.commands & command) == 0) continue;
    options.push_back({std::string(row.name), row.count, std::string(row.valueNames),
                       std::string(row.help), row.required});
  }
  return options;
}

}  // namespace parsurf

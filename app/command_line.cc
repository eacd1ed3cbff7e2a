#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "app/draw_options.h"
#include "app/plain_number.h"
#include "app/render_options.h"
#include "app/value_options.h"
#include "io/examples.h"
#include "io/output_format.h"
#include "io/surface_file.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"

namespace parsurf {
namespace {

// The options of QGuiApplication and QApplication, and those of the X11
// platform; each is written with a single "-".
// clang-format off
constexpr std::string_view kQtOptions[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qmljsdebugger",
    "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-reverse", "-session",
    "-style", "-stylesheet", "-widgetcount",
    "-display", "-geometry", "-fn", "-font", "-bg", "-background", "-fg", "-foreground",
    "-btn", "-button", "-name", "-title", "-visual", "-ncols", "-cmap", "-im", "-inputstyle",
    "-nograb", "-dograb", "-sync"};
// clang-format on

constexpr std::string_view kCommands[] = {"eval", "compile", "render", "view", "examples"};

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s\nRun with --help for more information.\n", text.c_str());
  return kExitUsage;
}

// The expression of eval or compile: the one positional argument, or the one
// argument that CLI11 set aside because it starts with "-" like an option
// ("-R^2"). "--" is only a separator; an unknown "--name" is an error.
std::optional<std::string> TakeExpression(const CLI::App& command, const CLI::Option& positional,
                                          const std::string& value, std::string& error) {
  std::vector<std::string> found;
  if (positional.count() > 0) found.push_back(value);
  for (const std::string& extra : command.remaining()) {
    if (extra == "--") continue;
    if (extra.rfind("--", 0) == 0) {
      error = "The following argument was not expected: " + extra;
      return std::nullopt;
    }
    found.push_back(extra);
  }
  if (found.size() != 1) {
    error = found.empty() ? "EXPR is required" : "Give exactly one EXPR";
    return std::nullopt;
  }
  return found.front();
}

// Shows an option of several values by their names ("--r FROM TO") rather
// than CLI11's count ("--r TEXT x 2").
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_expected_min() > 1) return " " + option->get_type_name();
    return CLI::Formatter::make_option_opts(option);
  }
};

std::vector<ValueOption> EvalValueOptions() {
  return {{"--r", 1, "VALUE"}, {"--s", 1, "VALUE"}};
}

// The options of render and view beyond the field texts, with their help.
struct DrawOption {
  std::string_view name;
  std::size_t count;
  std::string_view valueNames;
  std::string_view help;
  bool render;  // render takes it
  bool view;    // view takes it
};

// clang-format off
constexpr DrawOption kDrawOptions[] = {
    {"--load", 1, "FILE", "Start from the texts of a surface file; field options override them", true, true},
    {"--example", 1, "NAME", "Start from a built-in example (see parsurf examples); field options override it", true, true},
    {"--size", 1, "WIDTHxHEIGHT", "The picture's size in pixels, each side 2 to 8192 (default 600x500)", true, true},
    {"--steps", 1, "N", "Steps of each parameter, 1 to 800 (default 40)", true, true},
    {"--turn", 2, "DEG_Z DEG_TILT", "Turn the view as a drag does: about the z axis, then tilt (degrees)", true, true},
    {"--color", 1, "RRGGBB", "The colour of the lines (default ff0000)", true, false},
    {"--background", 1, "RRGGBB", "The colour of the background (default ffffff)", true, false},
    {"--line-width", 1, "W", "The width of the lines of an SVG or PDF file (and, with --antialias, of a PNG or PPM), in pixels (default 1)", true, false},
    {"--shade", 1, "sides|height", "Fill the surface, lit, under its mesh: coloured by the side shown, or by height", true, false},
};
// clang-format on

std::vector<ValueOption> SurfaceValueOptions(bool forRender) {
  std::vector<ValueOption> options;
  for (const PanelTextOption& option : PanelTextOptions()) {
    options.push_back({option.name, option.count, ValueNamesOf(option)});
  }
  for (const DrawOption& option : kDrawOptions) {
    if (forRender ? option.render : option.view) {
      options.push_back({option.name, option.count, std::string(option.valueNames)});
    }
  }
  return options;
}

// "Bounds of r (default 0 6.28)", from the control panel's defaults.
std::string RenderOptionHelp(const PanelTextOption& option) {
  const PanelTexts defaults = DefaultPanelTexts();
  std::string help = std::string(option.help) + " (default";
  for (std::size_t i = 0; i < option.count; ++i) help += ' ' + PanelTextOf(defaults, option, i);
  return help + ")";
}

// The value of eval's --r or --s; 0 when it is not given.
std::optional<double> EvalVariable(const TakenOptions& taken, std::string_view name,
                                   std::string& error) {
  const auto found = taken.values.find(name);
  if (found == taken.values.end()) return 0.0;
  const std::string& text = found->second.front();
  const std::optional<double> value = ReadPlainNumber(text);
  if (!value) {
    error = std::string(name) +
            " needs a plain decimal number within the range of a double, not '" + text + "'";
  }
  return value;
}

// CLI11's view of the command line: the three commands, the options it
// reads itself, and those read by TakeValueOptions, which it knows only for
// the help (their variables stay unused).
struct Commands {
  CLI::App app{
      "parsurf draws a parametric surface as a wire mesh. Without a command, or with Qt's own "
      "options such as -platform or -style, it opens its windows.",
      "parsurf"};
  std::vector<ValueOption> evalValueOptions = EvalValueOptions();
  std::vector<ValueOption> renderValueOptions = SurfaceValueOptions(true);
  std::vector<ValueOption> viewValueOptions = SurfaceValueOptions(false);
  CLI::App* eval = nullptr;
  CLI::App* compile = nullptr;
  CLI::App* render = nullptr;
  CLI::App* view = nullptr;
  CLI::App* examples = nullptr;
  CLI::Option* evalPositional = nullptr;
  CLI::Option* compilePositional = nullptr;
  std::string evalText;
  std::string compileText;
  RenderRequest request;
  bool fit = false;
  bool noMesh = false;
  std::string unusedText;
  std::vector<std::string> unusedTexts;

  Commands();
};

Commands::Commands() {
  app.formatter(std::make_shared<HelpFormatter>());
  app.require_subcommand(1);

  eval = app.add_subcommand("eval", "Evaluate one expression at r and s");
  evalPositional =
      eval->add_option("EXPR", evalText, "The expression, as typed (it may start with -)");
  for (const ValueOption& option : evalValueOptions) {
    eval->add_option(std::string(option.name), unusedText,
                     "Value of " + std::string(option.name.substr(2)) +
                         ", a plain decimal number (default 0)")
        ->type_name(option.valueNames);
  }
  eval->allow_extras();

  compile =
      app.add_subcommand("compile", "List the compiled program of one expression, one item a line");
  compilePositional =
      compile->add_option("EXPR", compileText, "The expression, as typed (it may start with -)");
  compile->allow_extras();

  render = app.add_subcommand(
      "render",
      "Run Start without windows and write the picture to a file: PNG or PPM, SVG or PDF "
      "(vector), or OBJ (the evaluated grid as a mesh). Every value is a text as typed into the "
      "control panel; omitted ones keep its defaults.");
  view = app.add_subcommand("view",
                            "Print the ten view fields after the options, the turn and the fit, "
                            "one NAME TEXT a line");
  for (CLI::App* command : {render, view}) {
    for (const PanelTextOption& option : PanelTextOptions()) {
      command->add_option(std::string(option.name), unusedTexts, RenderOptionHelp(option))
          ->expected(static_cast<int>(option.count))
          ->type_name(ValueNamesOf(option));
    }
    for (const DrawOption& option : kDrawOptions) {
      if (!(command == render ? option.render : option.view)) continue;
      command->add_option(std::string(option.name), unusedTexts, std::string(option.help))
          ->expected(static_cast<int>(option.count))
          ->type_name(std::string(option.valueNames));
    }
    command->add_flag("--fit", fit,
                      "Fit the window to the surface (the window fields are then ignored): the "
                      "same scale across and up, a margin of 5 %");
  }
  render->add_flag("--hidden", request.hidden, "Hide the lines that the surface itself covers");
  render->add_flag("--no-mesh", noMesh,
                   "With --shade, leave out the mesh lines over the shaded surface");
  render->add_flag("--antialias", request.antialias,
                   "Draw smooth lines into a PNG or PPM file, --line-width pixels wide, at the "
                   "positions an SVG file uses");
  render->add_flag("--curves", request.printCurves,
                   "Print one line per curve drawn: its family (r or s) and its number of points");
  render
      ->add_option("--output", request.outputPath, "The file: *.png, *.ppm, *.svg, *.pdf or *.obj")
      ->required()
      ->type_name("FILE");

  examples = app.add_subcommand("examples", "List the built-in example surfaces, one a line");
}

// The help goes to std::cout; a help that did not get there is a failure.
int HelpWritten() {
  errno = 0;
  if (std::cout.flush()) return kExitOk;
  const int error = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n",
               std::generic_category().message(error).c_str());
  return kExitFailure;
}

int RunEval(Commands& commands, const TakenOptions& taken) {
  std::string error;
  const std::optional<double> r = EvalVariable(taken, "--r", error);
  if (!r) return UsageError(error);
  const std::optional<double> s = EvalVariable(taken, "--s", error);
  if (!s) return UsageError(error);
  const std::optional<std::string> text =
      TakeExpression(*commands.eval, *commands.evalPositional, commands.evalText, error);
  return text ? EvalCommand(*text, *r, *s) : UsageError(error);
}

int RunCompile(Commands& commands) {
  std::string error;
  const std::optional<std::string> text =
      TakeExpression(*commands.compile, *commands.compilePositional, commands.compileText, error);
  return text ? CompileCommand(*text) : UsageError(error);
}

// The value of a draw option, or nullptr when it is not given.
const std::vector<std::string>* ValuesOf(const TakenOptions& taken, std::string_view name) {
  const auto found = taken.values.find(name);
  return found == taken.values.end() ? nullptr : &found->second;
}

// Reads --load or --example, the field options, --size, --steps and --turn
// into the view request. Returns an exit code on failure: kExitUsage for a
// value that cannot be used, kExitFailure for a surface file that cannot be
// read.
std::optional<int> ReadViewRequest(const Commands& commands, const TakenOptions& taken,
                                   ViewRequest& view) {
  const auto* load = ValuesOf(taken, "--load");
  const auto* example = ValuesOf(taken, "--example");
  if (load != nullptr && example != nullptr) {
    return UsageError("--load and --example cannot be given together");
  }
  std::string error;
  if (load != nullptr) {
    std::optional<PanelTexts> texts = LoadSurfaceFile(load->front(), error);
    if (!texts) {
      std::fprintf(stderr, "parsurf: cannot read %s\n", error.c_str());
      return kExitFailure;
    }
    view.texts = std::move(*texts);
  }
  if (example != nullptr) {
    std::optional<PanelTexts> texts = LoadExample(example->front(), error);
    if (!texts) return UsageError("--example: " + error);
    view.texts = std::move(*texts);
  }
  for (const PanelTextOption& option : PanelTextOptions()) {
    const auto* values = ValuesOf(taken, option.name);
    if (values == nullptr) continue;
    for (std::size_t i = 0; i < option.count; ++i) {
      PanelTextOf(view.texts, option, i) = (*values)[i];
    }
  }
  if (const auto* values = ValuesOf(taken, "--size")) {
    const std::optional<PictureSize> size = ReadPictureSize(values->front());
    if (!size) {
      return UsageError("--size needs WIDTHxHEIGHT, each from 2 to 8192, not '" + values->front() +
                        "'");
    }
    view.size = *size;
  }
  if (const auto* values = ValuesOf(taken, "--steps")) {
    const std::optional<int> steps = ReadSteps(values->front());
    if (!steps) {
      return UsageError("--steps needs a whole number from 1 to 800, not '" + values->front() +
                        "'");
    }
    view.steps = *steps;
  }
  if (const auto* values = ValuesOf(taken, "--turn")) {
    const std::optional<double> z = ReadTurnDegrees((*values)[0]);
    const std::optional<double> tilt = ReadTurnDegrees((*values)[1]);
    if (!z || !tilt) {
      return UsageError("--turn needs two plain decimal numbers of degrees, at most 36000, not '" +
                        (*values)[0] + "' '" + (*values)[1] + "'");
    }
    view.turn = ViewTurn{*z, *tilt};
  }
  view.fit = commands.fit;
  return std::nullopt;
}

std::optional<int> ReadColorOption(const TakenOptions& taken, std::string_view name, Color& color) {
  const auto* values = ValuesOf(taken, name);
  if (values == nullptr) return std::nullopt;
  const std::optional<Color> read = ReadColor(values->front());
  if (!read) {
    return UsageError(std::string(name) + " needs six hexadecimal digits RRGGBB, not '" +
                      values->front() + "'");
  }
  color = *read;
  return std::nullopt;
}

int RunRender(Commands& commands, const TakenOptions& taken) {
  RenderRequest& request = commands.request;
  const std::optional<OutputFormat> format = OutputFormatFor(request.outputPath);
  if (!format) {
    return UsageError("--output: the file name must end in .png, .ppm, .svg, .pdf or .obj");
  }
  request.format = *format;
  if (const std::optional<int> code = ReadViewRequest(commands, taken, request.view)) return *code;
  if (const std::optional<int> code = ReadColorOption(taken, "--color", request.pen)) return *code;
  if (const std::optional<int> code = ReadColorOption(taken, "--background", request.background)) {
    return *code;
  }
  if (const auto* values = ValuesOf(taken, "--line-width")) {
    const std::optional<double> width = ReadLineWidth(values->front());
    if (!width) {
      return UsageError(
          "--line-width needs a plain decimal number above 0 and at most 1000, "
          "not '" +
          values->front() + "'");
    }
    request.lineWidth = *width;
  }
  if (const auto* values = ValuesOf(taken, "--shade")) {
    const std::string& style = values->front();
    if (style == "sides") {
      request.shading = Shading::kSides;
    } else if (style == "height") {
      request.shading = Shading::kHeight;
    } else {
      return UsageError("--shade needs sides or height, not '" + style + "'");
    }
  }
  request.mesh = !commands.noMesh;
  return RenderCommand(request);
}

int RunView(Commands& commands, const TakenOptions& taken) {
  ViewRequest view;
  if (const std::optional<int> code = ReadViewRequest(commands, taken, view)) return *code;
  return ViewCommand(view);
}

}  // namespace

bool IsQtOption(std::string_view arg) {
  const std::string_view name = arg.substr(0, arg.find('='));
  return std::find(std::begin(kQtOptions), std::end(kQtOptions), name) != std::end(kQtOptions);
}

bool OpensWindows(int argc, char** argv) {
  return argc <= 1 || IsQtOption(argv[1]);
}

int RunCommandLine(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + std::max(argc, 1));
  const std::string command = args.empty() ? std::string() : args.front();
  const bool isCommand =
      std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
  if (!isCommand && command != "-h" && command != "--help") {
    return UsageError(
        std::string(command.rfind('-', 0) == 0 ? "Unknown option '" : "Unknown command '") +
        command +
        "': the commands are eval, compile, render, view and examples; without one, or with one of "
        "Qt's "
        "options, parsurf opens its windows");
  }

  Commands commands;
  std::span<const ValueOption> valueOptions;
  if (command == "eval") valueOptions = commands.evalValueOptions;
  if (command == "render") valueOptions = commands.renderValueOptions;
  if (command == "view") valueOptions = commands.viewValueOptions;
  const TakenOptions taken =
      TakeValueOptions(std::span(args).subspan(isCommand ? 1 : 0), valueOptions);
  if (!taken.error.empty()) return UsageError(taken.error);

  // CLI11 takes the arguments last first.
  std::vector<std::string> rest;
  if (isCommand) rest.push_back(command);
  rest.insert(rest.end(), taken.rest.begin(), taken.rest.end());
  std::reverse(rest.begin(), rest.end());
  try {
    commands.app.parse(rest);
  } catch (const CLI::ParseError& e) {
    const int code = commands.app.exit(e);  // prints the help or the error
    return code == 0 ? HelpWritten() : kExitUsage;
  }
  if (commands.eval->parsed()) return RunEval(commands, taken);
  if (commands.compile->parsed()) return RunCompile(commands);
  if (commands.examples->parsed()) return ExamplesCommand();
  if (commands.view->parsed()) return RunView(commands, taken);
  return RunRender(commands, taken);
}

}  // namespace parsurf

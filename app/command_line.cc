/*
 * Runs parsurf without windows: it picks the command from the first argument, has the rest parsed,
 * turns the option texts into a typed request and hands that to the command's function, whose
 * result becomes the exit code. RunCommandLine is the way in; it settles help, usage errors and
 * the message language before it calls a Run function. Those functions read options through
 * ParsedArguments::Values, which throws for a name the command does not list, so a name read here
 * must also stand in that command's option table. The readers that return an optional exit code
 * use nullopt for "go on".
 */
#include "app/command_line.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/argument_parser.h"
#include "app/commands.h"
#include "app/draw_options.h"
#include "app/line_output.h"
#include "app/option_table.h"
#include "app/plain_number.h"
#include "app/shown_messages.h"
#include "app/version.h"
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

int UsageError(const std::string& text) {
  // Returning the exit code lets a caller print and leave in one statement. In a function that
  // returns an optional exit code, the same statement yields a filled optional, which its caller
  // takes as a stop.
  std::fprintf(stderr, "%s\nRun with --help for more information.\n", text.c_str());
  return kExitUsage;
}

// The help goes to standard output; a help that did not get there is a
// failure.
int PrintHelp(const CommandRow& command) {
  LineOutput out(stdout);
  std::string text = HelpText(command);
  text.pop_back();  // the last line end is the output's
  out.Line(text);
  // Finish gives the reason of a failed write, or an empty text. Without this check a help lost to
  // a full disk would still exit with 0.
  const std::string failure = out.Finish();
  if (failure.empty()) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n", failure.c_str());
  return kExitFailure;
}

// The value of eval's --r or --s; 0 when it is not given.
std::optional<double> EvalVariable(const ParsedArguments& args, std::string_view name,
                                   std::string& error) {
  const auto* values = args.Values(name);
  // A missing option yields a filled optional holding 0; nullopt is kept for a text that is not a
  // number. Callers must therefore test the optional, not the value in it.
  if (values == nullptr) return 0.0;
  const std::string& text = values->front();
  const std::optional<double> value = ReadPlainNumber(text);
  if (!value) {
    error = std::string(name) +
            " needs a plain decimal number within the range of a double, not '" + text + "'";
  }
  return value;
}

int RunEval(const ParsedArguments& args) {
  std::string error;
  const std::optional<double> r = EvalVariable(args, "--r", error);
  // --r is settled before --s is read, so with both wrong the message names --r.
  if (!r) return UsageError(error);
  const std::optional<double> s = EvalVariable(args, "--s", error);
  if (!s) return UsageError(error);
  return EvalCommand(args.positional, *r, *s);
}

// Reads --load or --example, the field options, --size, --steps, --turn and
// --fit into the view request. Returns an exit code on failure: kExitUsage
// for a value that cannot be used, kExitFailure for a surface file that
// cannot be read.
std::optional<int> ReadViewRequest(const ParsedArguments& args, ViewRequest& view) {
  // Order matters here: the file or example replaces the whole set of panel texts, then the field
  // options overwrite single fields. "--load f --r 0 5" thus keeps the file's other fields.
  // Reading the field options first would lose them.
  const auto* load = args.Values("--load");
  const auto* example = args.Values("--example");
  if (load != nullptr && example != nullptr) {
    return UsageError("--load and --example cannot be given together");
  }
  // An empty name would reach the file system as no file at all.
  if (load != nullptr && load->front().empty()) return UsageError("--load needs a file name");
  std::string error;
  if (load != nullptr) {
    std::optional<PanelTexts> texts = LoadSurfaceFile(load->front(), error);
    if (!texts) {
      // An unreadable file exits with kExitFailure, while an unknown example name below is a usage
      // error.
      std::fprintf(stderr, "parsurf: cannot read %s\n", error.c_str());
      return kExitFailure;
    }
    view.texts = std::move(*texts);
    view.textsOrigin = load->front();
  }
  if (example != nullptr) {
    std::optional<PanelTexts> texts = LoadExample(example->front(), error);
    if (!texts) return UsageError("--example: " + error);
    view.texts = std::move(*texts);
    view.textsOrigin = "--example " + example->front();
  }
  for (const PanelFieldRow& row : kPanelFields) {
    if (const auto* values = args.Values(row.option)) {
      // Several fields can share one option: with "--r 0 5", the row at position 0 takes "0" and
      // the row at position 1 takes "5". The parser has made sure that the option has its full
      // count of values.
      view.texts[row.field] = (*values)[row.optionPosition];
      // Lets a later message about this field name the option instead of textsOrigin.
      view.setByOption[IndexOf(row.field)] = true;
    }
  }
  if (const auto* values = args.Values("--size")) {
    const std::optional<PictureSize> size = ReadPictureSize(values->front());
    if (!size) {
      return UsageError("--size needs WIDTHxHEIGHT, each from 2 to 8192, not '" + values->front() +
                        "'");
    }
    view.size = *size;
  }
  if (const auto* values = args.Values("--steps")) {
    const std::optional<int> steps = ReadSteps(values->front());
    if (!steps) {
      return UsageError("--steps needs a whole number from 1 to 800, not '" + values->front() +
                        "'");
    }
    view.steps = *steps;
  }
  if (const auto* values = args.Values("--turn")) {
    // Both angles are read before either is judged, and view.turn is set only when both are good,
    // so a half-read turn cannot reach the command.
    const std::optional<double> z = ReadTurnDegrees((*values)[0]);
    const std::optional<double> tilt = ReadTurnDegrees((*values)[1]);
    if (!z || !tilt) {
      return UsageError("--turn needs two plain decimal numbers of degrees, at most 36000, not '" +
                        (*values)[0] + "' '" + (*values)[1] + "'");
    }
    view.turn = ViewTurn{*z, *tilt};
  }
  if (const auto* values = args.Values("--axes")) {
    const std::optional<AxesStyle> style = ReadAxesStyle(values->front());
    if (!style) return UsageError("--axes needs box, triad or none, not '" + values->front() + "'");
    view.axes = *style;
  }
  if (const auto* values = args.Values("--title")) view.title = values->front();
  // Only noted here; the command performs the fit itself, after the turn.
  view.fit = args.Has("--fit");
  view.gaps = args.Has("--gaps");
  return std::nullopt;
}

std::optional<int> ReadColorOption(const ParsedArguments& args, std::string_view name,
                                   Color& color) {
  const auto* values = args.Values(name);
  // Without the option the color keeps what the caller put there, which for render is the default
  // of RenderRequest: a red pen on a white background.
  if (values == nullptr) return std::nullopt;
  const std::optional<Color> read = ReadColor(values->front());
  if (!read) {
    return UsageError(std::string(name) + " needs six hexadecimal digits RRGGBB, not '" +
                      values->front() + "'");
  }
  color = *read;
  return std::nullopt;
}

int RunRender(const ParsedArguments& args) {
  RenderRequest request;
  // Values gives nullptr for an option left out, so this line relies on --output being marked as
  // required in the option table: the parser then reports its absence and RunRender is not
  // reached.
  request.outputPath = args.Values("--output")->front();
  // The file name is checked first, so a wrong ending is reported before a surface file is loaded.
  const std::optional<OutputFormat> format = OutputFormatFor(request.outputPath);
  if (!format) {
    return UsageError("--output: the file name must end in .png, .ppm, .svg, .pdf or .obj");
  }
  request.format = *format;
  // The condition asks whether the optional holds a code, not whether the code is nonzero. A
  // reader must return nullopt on success; kExitOk would end the command here without a picture.
  if (const std::optional<int> code = ReadViewRequest(args, request.view)) return *code;
  if (const std::optional<int> code = ReadColorOption(args, "--color", request.pen)) return *code;
  if (const std::optional<int> code = ReadColorOption(args, "--background", request.background)) {
    return *code;
  }
  if (const auto* values = args.Values("--line-width")) {
    const std::optional<double> width = ReadLineWidth(values->front());
    if (!width) {
      return UsageError(
          "--line-width needs a plain decimal number above 0 and at most 1000, not '" +
          values->front() + "'");
    }
    request.lineWidth = *width;
  }
  request.hidden = args.Has("--hidden");
  request.exactHidden = args.Has("--exact-hidden");
  request.printCurves = args.Has("--curves");
  if (const auto* values = args.Values("--shade")) {
    const std::string& style = values->front();
    if (style == "sides") {
      request.shading = Shading::kSides;
    } else if (style == "height") {
      request.shading = Shading::kHeight;
    } else {
      return UsageError("--shade needs sides or height, not '" + style + "'");
    }
  }
  // Needs both the shading and the axes, so it comes after they are read. "--shade height --axes
  // box" sets it; "--shade height" alone does not, since the axes default to none.
  request.view.colorBar =
      request.shading == Shading::kHeight && request.view.axes != AxesStyle::kNone;
  request.mesh = !args.Has("--no-mesh");
  request.antialias = args.Has("--antialias");
  return RenderCommand(request);
}

int RunView(const ParsedArguments& args) {
  ViewRequest view;
  if (const std::optional<int> code = ReadViewRequest(args, view)) return *code;
  return ViewCommand(view);
}

// "parsurf 1.0.0" on standard output; an output that failed is a failure.
int PrintVersion() {
  LineOutput out(stdout);
  out.Line("parsurf " + std::string(kVersion));
  const std::string failure = out.Finish();
  if (failure.empty()) return kExitOk;
  std::fprintf(stderr, "parsurf: cannot write standard output: %s\n", failure.c_str());
  return kExitFailure;
}

// The program's own options, given without a command ("parsurf --help"):
// the parser handles the help; an option of kNoCommand is read here.
int RunProgramOptions(const ParsedArguments& args) {
  // Help has been dealt with by RunCommandLine before this is called.
  if (args.Has("--version")) return PrintVersion();
  return PrintHelp(ProgramRow());
}

bool IsProgramOption(std::string_view arg) {
  if (arg == "-h" || arg == "--help") return true;
  // Cutting at "=" lets "--version=1" through to the parser, which can say what is wrong with it;
  // otherwise it would be called an unknown option.
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const Option& option : OptionsOf(kNoCommand)) {
    if (option.name == name) return true;
  }
  return false;
}

}  // namespace

bool IsQtOption(std::string_view arg) {
  // "-style=fusion" is looked up as "-style". Without "=" find gives npos and the whole argument
  // is compared.
  const std::string_view name = arg.substr(0, arg.find('='));
  return std::find(std::begin(kQtOptions), std::end(kQtOptions), name) != std::end(kQtOptions);
}

bool OpensWindows(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when there is an argument.
  return argc <= 1 || IsQtOption(argv[1]);
}

int RunCommandLine(int argc, char** argv) {
  // Set before anything is printed: by default, writing to a closed pipe would end the process
  // before Finish could report it.
  std::signal(SIGPIPE, SIG_IGN);
  // The max keeps the range empty, not reversed, if argc is 0.
  const std::vector<std::string> args(argv + 1, argv + std::max(argc, 1));
  const std::string first = args.empty() ? std::string() : args.front();
  std::optional<CommandRow> command = CommandNamed(first);
  // A command name wins over a program option; the latter is looked for only when no command
  // matched.
  const bool programOption = !command && IsProgramOption(first);
  if (!command && !programOption) {
    return UsageError(
        std::string(first.rfind('-', 0) == 0 ? "Unknown option '" : "Unknown command '") + first +
        "': the commands are eval, compile, render, view and examples; without one, or with one "
        "of Qt's options, parsurf opens its windows");
  }
  if (!command) command = ProgramRow();

  const ParseOutcome outcome =
      ParseArguments(std::span(args).subspan(programOption ? 0 : 1), *command);
  // Help comes before the error, so "eval --help --bogus" prints eval's help and exits with 0 if
  // the output was written.
  if (outcome.help) return PrintHelp(*command);
  if (!outcome.error.empty()) return UsageError(outcome.error);
  const ParsedArguments& parsed = outcome.parsed;
  // The program's own options are not asked for --lang. The commands proper must all list it, or
  // Values throws here.
  const auto* language = command->command == kNoCommand ? nullptr : parsed.Values("--lang");
  if (language != nullptr) {
    if (language->front() != "cs" && language->front() != "en") {
      return UsageError("--lang needs cs or en, not '" + language->front() + "'");
    }
    // Must come before the switch, so that the command's messages appear in the chosen language.
    ShowMessagesInEnglish(language->front() == "en");
  }
  switch (command->command) {
    case kNoCommand:
      return RunProgramOptions(parsed);
    case kEval:
      return RunEval(parsed);
    case kCompile:
      return CompileCommand(parsed.positional);
    case kRender:
      return RunRender(parsed);
    case kView:
      return RunView(parsed);
    case kExamples:
      return ExamplesCommand();
  }
  return kExitUsage;  // not reached: every command is listed
}

}  // namespace parsurf

#include "app/command_line.h"

#include <algorithm>
#include <cctype>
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
#include "app/line_output.h"
#include "app/option_table.h"
#include "app/prepared_view.h"
#include "app/scene_options.h"
#include "app/setting_options.h"
#include "app/shown_messages.h"
#include "app/version.h"
#include "io/output_format.h"
#include "io/surface_file.h"
#include "plot/line_width.h"
#include "plot/panel_texts.h"
#include "plot/picture_size.h"
#include "plot/plain_number.h"
#include "plot/settings_table.h"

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

// An argument that cannot be used: its failure's text and the hint.
int UsageError(const Failure& failure) {
  std::fprintf(stderr, "%s\nRun with --help for more information.\n", FailureText(failure).c_str());
  return kExitUsage;
}

// The help goes to standard output; a help that did not get there is a
// failure.
int PrintHelp(const CommandRow& command) {
  LineOutput out(stdout);
  std::string text = HelpText(command);
  text.pop_back();  // the last line end is the output's
  out.Line(text);
  return ExitAfterOutput(out.Finish());
}

// The value of eval's --r or --s; 0 when it is not given.
Result<double> EvalVariable(const ParsedArguments& args, std::string_view name) {
  const auto* values = args.Values(name);
  if (values == nullptr) return 0.0;
  const std::string& text = values->front();
  if (const std::optional<double> value = ReadPlainNumber(text)) return *value;
  return OptionFailure(std::string(name), std::string(name) +
                                              " needs a plain decimal number within the range of "
                                              "a double, not '" +
                                              text + "'");
}

int RunEval(const ParsedArguments& args) {
  const Result<double> r = EvalVariable(args, "--r");
  if (!r) return UsageError(r.failure());
  const Result<double> s = EvalVariable(args, "--s");
  if (!s) return UsageError(s.failure());
  return EvalCommand(args.positional, *r, *s);
}

// Shows a failure met while reading a command's arguments and input: a
// value that cannot be used is a usage error; a surface file that cannot be
// read is a failure.
int ReadingFailure(const Failure& failure) {
  if (failure.kind == FailureKind::kOption) return UsageError(failure);
  std::fprintf(stderr, "parsurf: cannot read %s\n", FailureText(failure).c_str());
  return kExitFailure;
}

// Reads --load or --example, the field options and the settings that view
// takes (plot/settings_table.h) into the view request's scene; a failure is
// shown by ReadingFailure.
Status ReadViewRequest(const ParsedArguments& args, ViewRequest& view) {
  if (Status read = ReadSceneTexts(args, view); !read) return read;
  // The settings that view takes; render reads its own after them.
  return ReadSceneSettings(args, kViewTakes | kEveryOtherTakes, 0, view);
}

// "0.0078125": the shortest decimal text of the width.
std::string PlainWidth(double width) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", width);
  return text;
}

// One line on standard error for each option that the others leave with
// nothing to do; the picture is drawn as without it.
void NoteIdleOptions(const FigureSettings& settings) {
  const bool shaded = settings.shading != Shading::kNone;
  if (!settings.mesh && !shaded)
    std::fputs("parsurf: --no-mesh does nothing without --shade\n", stderr);
  if (settings.meshEvery != 1 && !shaded) {
    std::fputs("parsurf: --mesh-every does nothing without --shade\n", stderr);
  } else if (settings.meshEvery != 1 && !settings.mesh) {
    std::fputs("parsurf: --mesh-every does nothing with --no-mesh: no line is drawn\n", stderr);
  }
  if (!settings.exactHidden) return;
  if (!settings.hidden && !shaded) {
    std::fputs("parsurf: --exact-hidden does nothing without --hidden or --shade\n", stderr);
  } else if (shaded && !settings.mesh) {
    std::fputs("parsurf: --exact-hidden does nothing with --no-mesh: no line is drawn\n", stderr);
  }
}

int RunRender(const ParsedArguments& args) {
  RenderRequest request;
  request.outputPath = args.Values("--output")->front();
  const std::optional<OutputFormat> format = OutputFormatFor(request.outputPath);
  if (!format) {
    return UsageError(OptionFailure(
        "--output", "--output: the file name must end in .png, .ppm, .svg, .pdf or .obj"));
  }
  request.format = *format;
  if (Status read = ReadViewRequest(args, request.view); !read) {
    return ReadingFailure(read.failure());
  }
  // Smooth lines too thin to draw are refused as soon as their width is read.
  const bool raster = request.format == OutputFormat::kPng || request.format == OutputFormat::kPpm;
  const auto thinSmoothLines = [&args, raster](const SettingRow& row, const FigureSettings& read) {
    if (row.option == "--line-width" && raster && (args.Has("--antialias") || read.antialias) &&
        read.lineWidth < kSmallestSmoothLineWidth) {
      return Status(OptionFailure(
          "--line-width", "--line-width " + args.Values("--line-width")->front() +
                              " draws nothing with --antialias in a PNG or PPM file: the smallest "
                              "width that draws is " +
                              PlainWidth(kSmallestSmoothLineWidth)));
    }
    return Ok();
  };
  if (Status read = ReadSceneSettings(args, kRenderTakes, kViewTakes | kEveryOtherTakes,
                                      request.view, thinSmoothLines);
      !read) {
    return UsageError(read.failure());
  }
  request.printCurves = args.Has("--curves");
  request.quiet = args.Has("--quiet");
  NoteIdleOptions(request.view.scene.settings);
  return RenderCommand(request);
}

// The figure's file: the texts after the turn and the fit, which are then
// done, and the settings; nothing is drawn.
int RunSave(const ParsedArguments& args) {
  const std::string& path = args.Values("--output")->front();
  std::string suffix = path.substr(path.size() < 5 ? 0 : path.size() - 5);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (suffix != ".json") {
    return UsageError(OptionFailure("--output", "--output: the file name must end in .json"));
  }
  ViewRequest view;
  if (Status read = ReadViewRequest(args, view); !read) return ReadingFailure(read.failure());
  if (Status read = ReadSceneSettings(args, kRenderTakes, kViewTakes | kEveryOtherTakes, view);
      !read) {
    return UsageError(read.failure());
  }
  Result<Scene> scene = PrepareView(view);
  if (!scene) {
    std::fprintf(stderr, "%s\n", ShownFailure(scene.failure()).c_str());
    return kExitFailure;
  }
  scene->settings.view.reset();
  scene->settings.turn.reset();
  scene->settings.fit = false;
  const Status written = SaveSurfaceScene(path, *scene);
  if (!written) {
    std::fprintf(stderr, "parsurf: cannot write %s\n", FailureText(written.failure()).c_str());
    return kExitFailure;
  }
  return kExitOk;
}

int RunView(const ParsedArguments& args) {
  ViewRequest view;
  if (Status read = ReadViewRequest(args, view); !read) return ReadingFailure(read.failure());
  return ViewCommand(view);
}

// "parsurf 1.0.0" on standard output; an output that failed is a failure.
int PrintVersion() {
  LineOutput out(stdout);
  out.Line("parsurf " + std::string(kVersion));
  return ExitAfterOutput(out.Finish());
}

// The program's own options, given without a command ("parsurf --help"):
// the parser handles the help; an option of kNoCommand is read here.
int RunProgramOptions(const ParsedArguments& args) {
  // Help has been dealt with by RunCommandLine before this is called.
  if (args.Has("--version")) return PrintVersion();
  return PrintHelp(ProgramRow());
}

bool IsLanguageOption(std::string_view arg) {
  return arg == "--lang" || arg.substr(0, 7) == "--lang=";
}

// The end of the --lang options that come first, each with its value
// ("--lang en", "--lang=en"): where the command, or the windows' arguments,
// begin. A --lang without its value ends them, for the parser to name.
std::size_t LeadingLanguageEnd(std::span<const std::string_view> args) {
  std::size_t i = 0;
  while (i < args.size() && IsLanguageOption(args[i])) {
    if (args[i] != "--lang") {
      ++i;
    } else if (i + 1 < args.size() && args[i + 1].substr(0, 2) != "--") {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// Qt's options that take no value; the others take the next argument,
// unless it is joined with "=".
bool IsQtFlag(std::string_view arg) {
  for (std::string_view flag :
       {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-qmljsdebugger"}) {
    if (arg == flag) return true;
  }
  return arg.find('=') != std::string_view::npos;
}

// The usage error of a --lang without its value, as the parser words it.
std::string LanguageWithoutValue() {
  for (const Option& option : OptionsOf(kNoCommand)) {
    if (option.name == "--lang") return CountError(option, 0);
  }
  return {};
}

// The language a --lang value names: true for English.
Result<bool> ReadLanguage(const std::string& value) {
  FigureSettings settings;
  if (Status read = ReadSetting(*SettingOfOption("--lang"), std::span(&value, 1), settings);
      !read) {
    return read.failure();
  }
  return settings.english;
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
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + std::max(argc, 0));
  const std::size_t first = LeadingLanguageEnd(args);
  return first == args.size() || IsQtOption(args[first]);
}

int StartWindows(int argc, char** argv, WindowsOpener open) {
  std::vector<char*> arguments;
  if (argc > 0) arguments.push_back(argv[0]);
  std::optional<bool> english;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!IsLanguageOption(arg)) {
      arguments.push_back(argv[i]);
      // A value of Qt's own is kept as it is, whatever it reads.
      if (IsQtOption(arg) && !IsQtFlag(arg) && i + 1 < argc) arguments.push_back(argv[++i]);
      continue;
    }
    std::string value;
    if (arg != "--lang") {
      value = arg.substr(7);
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
      value = argv[++i];
    } else {
      return UsageError(OptionFailure("--lang", LanguageWithoutValue()));
    }
    const Result<bool> language = ReadLanguage(value);
    if (!language) return UsageError(language.failure());
    english = *language;
  }
  const int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  return open(count, arguments.data(), english);
}

int RunCommandLine(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + std::min(argc, 1), argv + std::max(argc, 0));
  // The --lang options before the command go to it, as if given after it.
  const std::vector<std::string_view> views(args.begin(), args.end());
  const std::size_t leading = LeadingLanguageEnd(views);
  const std::string first = leading < args.size() ? args[leading] : std::string();
  std::optional<CommandRow> command = CommandNamed(first);
  if (command) {
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(leading));
  }
  const bool programOption = !command && (IsProgramOption(first) || (first.empty() && leading > 0));
  if (!command && !programOption) {
    return UsageError(OptionFailure(
        first,
        std::string(first.rfind('-', 0) == 0 ? "Unknown option '" : "Unknown command '") + first +
            "': the commands are eval, compile, render, save, view and examples; without one, or "
            "with one of Qt's options, parsurf opens its windows"));
  }
  if (!command) command = ProgramRow();

  const ParseOutcome outcome = ParseArguments(args, *command);
  if (outcome.help) return PrintHelp(*command);
  if (!outcome.usage) return UsageError(outcome.usage.failure());
  const ParsedArguments& parsed = outcome.parsed;
  if (const auto* language = parsed.Values("--lang")) {
    const Result<bool> english = ReadLanguage(language->front());
    if (!english) return UsageError(english.failure());
    ShowMessagesInEnglish(*english);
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
    case kSave:
      return RunSave(parsed);
    case kView:
      return RunView(parsed);
    case kExamples:
      return ExamplesCommand();
  }
  return kExitUsage;  // not reached: every command is listed
}

}  // namespace parsurf

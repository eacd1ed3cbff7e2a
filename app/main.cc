// parsurf: with no arguments, the two windows; otherwise one command of the
// command line (eval, compile, render). Usage errors exit with 2.
#include <CLI/CLI.hpp>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/image_file.h"
#include "plot/panel_texts.h"
#include "ui/run_windows.h"

namespace {

using parsurf::NumericField;

int UsageError(const std::string& text) {
  std::fprintf(stderr, "%s\nRun with --help for more information.\n", text.c_str());
  return parsurf::kExitUsage;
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

// The numeric texts of the panel, given as options of several values each.
struct FieldGroup {
  const char* option;
  const char* valueNames;
  const char* help;
  std::array<NumericField, 4> fields;  // the first `count` are used
  std::size_t count;
};

// clang-format off
constexpr FieldGroup kFieldGroups[] = {
    {"--r", "FROM TO", "Bounds of r (default 0 6.28)", {NumericField::R1, NumericField::R2}, 2},
    {"--s", "FROM TO", "Bounds of s (default 3.14 6.28)", {NumericField::S1, NumericField::S2}, 2},
    {"--i", "U V", "Image i' of the x axis (default -0.6 -0.6)", {NumericField::I1, NumericField::I2}, 2},
    {"--j", "U V", "Image j' of the y axis (default 1 0)", {NumericField::J1, NumericField::J2}, 2},
    {"--k", "U V", "Image k' of the z axis (default 0 1)", {NumericField::K1, NumericField::K2}, 2},
    {"--window", "LEFT RIGHT BOTTOM TOP", "The 2D window shown (default -8 8 -5 5)",
     {NumericField::X1, NumericField::X2, NumericField::Y1, NumericField::Y2}, 4},
};
// clang-format on
constexpr std::size_t kFieldGroupCount = std::size(kFieldGroups);

// Shows an option of several values by their names ("--r FROM TO") rather
// than CLI11's count ("--r TEXT x 2").
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_expected_min() > 1) return " " + option->get_type_name();
    return CLI::Formatter::make_option_opts(option);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) return parsurf::RunWindows(argc, argv);

  CLI::App app{
      "parsurf draws a parametric surface as a wire mesh. Without a command it opens its "
      "windows.",
      "parsurf"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.require_subcommand(1);

  std::string evalText;
  double r = 0.0;
  double s = 0.0;
  CLI::App* eval = app.add_subcommand("eval", "Evaluate one expression at r and s");
  CLI::Option* evalPositional =
      eval->add_option("EXPR", evalText, "The expression, as typed (it may start with -)");
  eval->add_option("--r", r, "Value of r (default 0)");
  eval->add_option("--s", s, "Value of s (default 0)");
  eval->allow_extras();

  std::string compileText;
  CLI::App* compile =
      app.add_subcommand("compile", "List the compiled program of one expression, one item a line");
  CLI::Option* compilePositional =
      compile->add_option("EXPR", compileText, "The expression, as typed (it may start with -)");
  compile->allow_extras();

  parsurf::RenderRequest request;
  const parsurf::PanelTexts defaults = parsurf::DefaultPanelTexts();
  CLI::App* render = app.add_subcommand(
      "render",
      "Run Start without windows and write the 600 x 500 picture to a PNG or PPM file. Every "
      "value is a text as typed into the control panel; omitted ones keep its defaults.");
  render->add_option("--x", request.texts.x, "x(r,s) (default " + defaults.x + ")");
  render->add_option("--y", request.texts.y, "y(r,s) (default " + defaults.y + ")");
  render->add_option("--z", request.texts.z, "z(r,s) (default " + defaults.z + ")");
  std::array<std::vector<std::string>, kFieldGroupCount> groupValues;
  for (std::size_t g = 0; g < kFieldGroupCount; ++g) {
    const FieldGroup& group = kFieldGroups[g];
    render->add_option(group.option, groupValues[g], group.help)
        ->expected(static_cast<int>(group.count))
        ->type_name(group.valueNames)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  render->add_flag("--curves", request.printCurves,
                   "Print one line per curve drawn: its family (r or s) and its number of points");
  render->add_option("--output", request.outputPath, "The picture file, *.png or *.ppm")
      ->required()
      ->type_name("FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints the help or the error
    return code == 0 ? parsurf::kExitOk : parsurf::kExitUsage;
  }

  std::string error;
  if (eval->parsed()) {
    // The variable slots of a run never hold an infinity or a NaN.
    if (!std::isfinite(r) || !std::isfinite(s)) {
      return UsageError("--r, --s: the value must be a finite number");
    }
    const std::optional<std::string> text = TakeExpression(*eval, *evalPositional, evalText, error);
    return text ? parsurf::EvalCommand(*text, r, s) : UsageError(error);
  }
  if (compile->parsed()) {
    const std::optional<std::string> text =
        TakeExpression(*compile, *compilePositional, compileText, error);
    return text ? parsurf::CompileCommand(*text) : UsageError(error);
  }

  const std::optional<parsurf::ImageFormat> format = parsurf::ImageFormatFor(request.outputPath);
  if (!format) return UsageError("--output: the file name must end in .png or .ppm");
  request.format = *format;
  for (std::size_t g = 0; g < kFieldGroupCount; ++g) {
    const FieldGroup& group = kFieldGroups[g];
    for (std::size_t i = 0; i < groupValues[g].size() && i < group.count; ++i) {
      request.texts[group.fields[i]] = groupValues[g][i];
    }
  }
  return parsurf::RenderCommand(request);
}

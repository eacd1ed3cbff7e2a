// The commands of parsurf's command line, each run to its end without
// windows.
//
// Each returns the process exit code: kExitOk on success, kExitFailure when
// the expression language reports a message, a floating-point fault ends the
// work, a file cannot be read or written or standard output fails (each text
// is printed on stderr in UTF-8, without an added full stop), kExitUsage for
// arguments that cannot be used. Nothing here throws.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/output_format.h"
#include "plot/figure_settings.h"
#include "plot/panel_texts.h"
#include "plot/scene.h"

namespace parsurf {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Compiles the expression as typed and evaluates it with r and s as given;
// prints the value as "%.17g".
int EvalCommand(std::string_view expression, double r, double s);

// Prints the compiled program of the expression, one item a line.
int CompileCommand(std::string_view expression);

// Prints the built-in examples, one "NAME  DESCRIPTION" a line.
int ExamplesCommand();

// The scene a command starts from and what is done to the view before the
// run: the turn first, then the fit.
struct ViewRequest {
  // The view, the settings and each surface's texts and look: the size,
  // steps, turn, fit, axes, title, gaps and, for render, the colours, lines
  // and style of the picture, what the run, the fit and the writer derive
  // their own from (plot/derived_settings.h). A fit leaves room for the
  // axes, the title and a colour bar as the picture has them.
  Scene scene = SceneOf(DefaultPanelTexts(), FigureSettings{});
  // Where the texts came from, to name a field in a message: the file of
  // --load or "--example NAME"; empty for the panel's defaults. A text that
  // an option set is named by that option.
  std::string textsOrigin;
  // For each surface of the scene, which of its seventeen texts (the view's
  // among them, the same for every surface) an option set.
  std::vector<std::array<bool, kPanelFieldCount>> setByOption{{}};

  // The settings of the scene with its first surface's look.
  FigureSettings Settings() const { return SettingsOf(scene, 0); }
};

// Prints the ten view fields after the turn and the fit, one "NAME TEXT" a
// line (I1 I2 J1 J2 K1 K2 X1 X2 Y1 Y2), once the texts of every shown
// surface pass the checks a run makes before it draws (the fields are
// numbers within range, the window has a width and a height, the
// expressions compile) and, without gaps, no expression is one that gives no
// value at any point (empty, or with operands and operators out of turn: its
// first point is then evaluated as the run does); otherwise fails with the
// run's message or fault, as render does, and prints nothing.
int ViewCommand(const ViewRequest& request);

struct RenderRequest {
  ViewRequest view;
  std::string outputPath;
  OutputFormat format = OutputFormat::kPng;
  bool printCurves = false;  // one line "r 40" per curve drawn, on stdout
  // No progress line on a terminal's standard error (app/render_progress.h).
  bool quiet = false;
};

// Performs Start on a fresh view state and a canvas of the request's size,
// after the turn and the fit, then writes the file. A picture (raster or
// vector) is written once the run has begun to draw, also when it ended
// early with a message or a fault; a mesh only when the whole grid was
// evaluated. A run that stops before drawing (a numeric text that is not a
// number or is too large), or a fit that fails, writes no file, and an
// existing file keeps its contents.
int RenderCommand(const RenderRequest& request);

}  // namespace parsurf

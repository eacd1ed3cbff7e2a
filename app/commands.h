// The commands of parsurf's command line, each run to its end without
// windows.
//
// Each returns the process exit code: kExitOk on success, kExitFailure when
// the expression language reports a message, a floating-point fault ends the
// work, the picture cannot be written or standard output fails (each text is
// printed on stderr in UTF-8, without an added full stop), kExitUsage for
// arguments that cannot be used. Nothing here throws.
#pragma once

#include <string>
#include <string_view>

#include "io/image_file.h"
#include "plot/panel_texts.h"

namespace parsurf {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Compiles the expression as typed and evaluates it with r and s as given;
// prints the value as "%.17g".
int EvalCommand(std::string_view expression, double r, double s);

// Prints the compiled program of the expression, one item a line.
int CompileCommand(std::string_view expression);

struct RenderRequest {
  PanelTexts texts = DefaultPanelTexts();
  std::string outputPath;
  ImageFormat format = ImageFormat::kPng;
  bool printCurves = false;  // one line "r 40" per curve drawn, on stdout
};

// Performs Start on a fresh view state and a white 600 x 500 canvas, then
// writes the whole canvas to the file once the run has begun to draw, also
// when it ended early with a message or a fault. A run that stops before
// drawing (a numeric text that is not a number or is too large) writes no
// file, and an existing file keeps its contents.
int RenderCommand(const RenderRequest& request);

}  // namespace parsurf
